"""X11 helpers on a Session's display: find a program's window, close it as
a window manager's close button does, and take its picture."""
import subprocess

from . import WAIT, wait_for
from .png import write_png


def find_window(session, pid, name, timeout=WAIT):
    """The id of the mapped top-level window of process pid titled name."""
    def search():
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                                "^%s$" % name], env=session.env, capture_output=True, text=True,
                               timeout=WAIT).stdout.split()
        return int(found[0]) if found else None
    return wait_for(search, "the window %s of process %d" % (name, pid), timeout)


def find_window_by_class(session, window_class, timeout=WAIT):
    """The id of a top-level window whose WM_CLASS class is window_class."""
    def search():
        d = _display(session)
        try:
            for window in d.screen().root.query_tree().children:
                wm_class = window.get_wm_class()
                if wm_class and wm_class[1] == window_class:
                    return window.id
            return None
        finally:
            d.close()
    return wait_for(search, "a window of class " + window_class, timeout)


def window_class(session, window_id):
    """The class part of a window's WM_CLASS, or None."""
    d = _display(session)
    try:
        wm_class = d.create_resource_object("window", window_id).get_wm_class()
        return wm_class[1] if wm_class else None
    finally:
        d.close()


def _display(session):
    from Xlib import display
    return display.Display(session.env["DISPLAY"])


def close_window(session, window_id):
    """Asks an X11 window to close: a WM_DELETE_WINDOW client message."""
    from Xlib import X, protocol
    d = _display(session)
    try:
        window = d.create_resource_object("window", window_id)
        event = protocol.event.ClientMessage(window=window, client_type=d.intern_atom("WM_PROTOCOLS"),
                                             data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        d.sync()
    finally:
        d.close()


def size(session, window_id):
    """The window's size as the X server has it."""
    d = _display(session)
    try:
        geometry = d.create_resource_object("window", window_id).get_geometry()
        return geometry.width, geometry.height
    finally:
        d.close()


def origin(session, window_id):
    """Where the window's top left corner stands on the screen."""
    d = _display(session)
    try:
        window = d.create_resource_object("window", window_id)
        at = window.translate_coords(d.screen().root, 0, 0)
        return -at.x, -at.y
    finally:
        d.close()


def pixels(session, window_id):
    """The window's contents: (width, height, rows of RGB bytes)."""
    from Xlib import X
    d = _display(session)
    try:
        window = d.create_resource_object("window", window_id)
        geometry = window.get_geometry()
        image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xffffffff)
        data = image.data
        stride = len(data) // geometry.height
        rows = []
        for y in range(geometry.height):
            line = data[y * stride:y * stride + geometry.width * 4]
            rows.append(bytes(b for i in range(0, len(line), 4) for b in (line[i + 2], line[i + 1], line[i])))
        return geometry.width, geometry.height, rows
    finally:
        d.close()


def screenshot(session, window_id, path):
    """Writes the window's contents as a PNG; returns (width, height)."""
    width, height, rows = pixels(session, window_id)
    write_png(path, width, height, rows)
    return width, height
