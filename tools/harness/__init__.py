"""The one test harness: a private desktop for a test, a measurement or a
package check, and everything it starts ended by PID.

A Session gives a scratch folder with a private HOME and XDG folders, and
starts on demand a D-Bus session bus, an Xvfb, the accessibility bus, a
window manager (openbox), a Weston compositor and a screen reader (Orca
with speech-dispatcher and espeak-ng, speaking to libao's null output).
Each process runs in a process group of its own, ended with SIGTERM and
then SIGKILL; leaving the session ends them all, newest first, and removes
the scratch folder. Every wait is bounded."""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT = 15  # seconds for any one thing to happen


def program_command(binary):
    """The command that runs binary: under the emulator that
    QUORVAND_EMULATOR names (qemu-user, for a program built for another
    CPU; it runs in the same process, under the same PID), or alone."""
    emulator = os.environ.get("QUORVAND_EMULATOR")
    return ([emulator] if emulator else []) + [binary]


class Failure(Exception):
    """A check that did not hold, or something that did not happen in time."""


def end(process, grace=3):
    """Ends a process started by Session.start (or any process that leads
    its own process group), and everything in its group."""
    if process.poll() is None:
        for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(wait)
                break
            except subprocess.TimeoutExpired:
                continue
    else:
        try:  # children it left behind in its group
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass


def must_end_cleanly(process, how, timeout=WAIT):
    """Waits for process to end, which must be with status 0; how says
    what ended it, for the messages."""
    try:
        status = process.wait(timeout)
    except subprocess.TimeoutExpired:
        raise Failure("%s: the program is still running %d s later" % (how, timeout))
    if status != 0:
        raise Failure("%s ended the program with status %d" % (how, status))
    print("  ok: %s ends the program with status 0" % how)


def wait_for(condition, what, timeout=WAIT, tolerate=(), pump=None):
    """Polls condition() until it returns something true, for at most
    timeout seconds. Only the exceptions in tolerate count as 'not yet';
    any other one is a fault in the check and goes up at once."""
    deadline = time.monotonic() + timeout
    while True:
        if pump:
            pump()
        try:
            value = condition()
        except tolerate:
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def run_within(limit, name, body):
    """Runs body() as one test run: a Failure, or more than limit seconds
    (or SIGTERM), fails it. Prints '<name>: passed' or '<name>: FAILED: why'
    and returns the exit status, 0 or 1."""
    def too_long(*_):
        raise Failure("the run took longer than %d s" % limit)
    signal.signal(signal.SIGALRM, too_long)
    signal.signal(signal.SIGTERM, too_long)
    signal.alarm(limit)
    try:
        body()
        print("%s: passed" % name)
        return 0
    except Failure as failure:
        print("%s: FAILED: %s" % (name, failure))
        return 1
    finally:
        signal.alarm(0)


def read_line_from(fd, what, timeout=WAIT):
    """Reads one line that a child writes to the pipe fd, within timeout."""
    received = b""
    deadline = time.monotonic() + timeout
    while not received.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
        chunk = os.read(fd, 256) if ready else b""
        if not chunk:
            raise Failure(what + " did not start")
        received += chunk
    return received.decode().strip()


class Session:
    """A private desktop; use it as a context manager."""

    def __init__(self, name="quorvand"):
        self.name = name
        self.processes = []
        self.scratch = None
        self.env = None

    # ---- the scratch folder and the process list

    def __enter__(self):
        self.scratch = tempfile.mkdtemp(prefix=self.name + "-")
        # Nothing of the caller's desktop or locale: every LC_* goes, and
        # LANG is set below (a program started with env may set its own).
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                            "LANG", "LANGUAGE", "SESSION_MANAGER", "XDG_SESSION_TYPE")
               and not k.startswith("LC_")}
        for folder in ("home", "runtime", "config", "cache", "data"):
            os.mkdir(self.path(folder), 0o700)
        env.update(HOME=self.path("home"), XDG_RUNTIME_DIR=self.path("runtime"),
                   XDG_CONFIG_HOME=self.path("config"), XDG_CACHE_HOME=self.path("cache"),
                   XDG_DATA_HOME=self.path("data"), GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1",
                   LANG="C.UTF-8")
        self.env = env
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            end(process)
        self.processes.clear()
        shutil.rmtree(self.scratch, ignore_errors=True)
        return False

    def path(self, *parts):
        return os.path.join(self.scratch, *parts)

    def start(self, command, env=None, **kwargs):
        """Starts a process in a process group of its own, with the
        session's environment plus env (where a value of None unsets the
        variable), and remembers it."""
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        environment = {k: v for k, v in dict(self.env, **(env or {})).items() if v is not None}
        process = subprocess.Popen(command, env=environment, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop(self, process):
        end(process)
        if process in self.processes:
            self.processes.remove(process)

    def use_in_this_process(self):
        """Points this process's own environment at the session, for
        libraries that read it (pyatspi, python-xlib)."""
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
            if key in self.env:
                os.environ[key] = self.env[key]
            else:
                os.environ.pop(key, None)

    # ---- the services

    def dbus(self):
        """A private session bus; sets DBUS_SESSION_BUS_ADDRESS."""
        read_end, write_end = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end,
                    "--address=unix:path=" + self.path("runtime", "bus")], pass_fds=(write_end,))
        os.close(write_end)
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(read_end, "dbus-daemon")
        finally:
            os.close(read_end)

    def xvfb(self, size="1280x1024x24"):
        """A private X server on a free display; sets DISPLAY once it
        accepts clients."""
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
                   pass_fds=(write_end,))
        os.close(write_end)
        try:
            # Xvfb writes the number, then the newline: the pipe stays open until both are in.
            display = ":" + read_line_from(read_end, "Xvfb")
        finally:
            os.close(read_end)
        self.env["DISPLAY"] = display
        from Xlib import display as xdisplay, error as xerror
        wait_for(lambda: xdisplay.Display(display).close() or True, "Xvfb on %s to accept clients" % display,
                 tolerate=(xerror.DisplayError, ConnectionError, OSError))

    def accessibility(self):
        """The accessibility bus on the session bus; the registry comes by
        D-Bus activation."""
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

    def window_manager(self):
        """openbox, so that focus comes back after a dialog closes."""
        self.start(["openbox", "--sm-disable"])
        wait_for(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                        capture_output=True, text=True, timeout=WAIT).stdout.count("window id"),
                 "openbox to manage the screen")


def picture_tool(take):
    """The main of a tool that takes pictures of a window: sys.argv[1] is
    the program, sys.argv[2] the folder for the pictures (build/screenshots
    by default, made if missing). take(session, program, folder) takes them
    in a session of its own. Returns the exit status: 0, or 1 after printing
    the Failure that stopped it."""
    program = os.path.abspath(sys.argv[1])
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(top, "build", "screenshots"))
    os.makedirs(folder, exist_ok=True)
    try:
        with Session("quorvand-pictures") as session:
            take(session, program, folder)
    except Failure as failure:
        print("screenshot: FAILED:", failure)
        return 1
    return 0
