"""A private Xvfb for the end-to-end tests and the start-up measurement,
closing a window as its frame would, and ending processes by PID. Every
wait is bounded."""
import os
import select
import subprocess
import time


def end(process, grace=3):
    """Ends a process started with subprocess: SIGTERM, then SIGKILL."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(grace)


def start_xvfb(timeout=15, stderr=subprocess.DEVNULL):
    """Starts Xvfb on a free display, sets DISPLAY, and returns the process
    once the server accepts clients. Raises RuntimeError otherwise."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=stderr)
    os.close(write_end)
    try:
        # Xvfb writes the number and then a newline; the pipe stays open until both are in.
        received = b""
        deadline = time.monotonic() + timeout
        while not received.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read_end, 32) if ready else b""
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            received += chunk
        display = ":" + received.decode().strip()
        os.environ["DISPLAY"] = display

        from Xlib import display as xdisplay
        while True:
            try:
                xdisplay.Display(display).close()
                return xvfb
            except Exception:
                if time.monotonic() > deadline:
                    raise RuntimeError("Xvfb on %s does not accept clients" % display)
                time.sleep(0.05)
    except BaseException:
        end(xvfb)
        raise
    finally:
        os.close(read_end)


def close_window(window_id):
    """Asks an X11 window to close, as a window manager's close button does:
    a WM_DELETE_WINDOW client message on the display in DISPLAY."""
    from Xlib import X, display, protocol
    d = display.Display()
    try:
        window = d.create_resource_object("window", window_id)
        event = protocol.event.ClientMessage(window=window, client_type=d.intern_atom("WM_PROTOCOLS"),
                                             data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        d.sync()
    finally:
        d.close()
