"""Quorvand end to end: the real program under a private Xvfb, driven by real
X input (xdotool) and read back over AT-SPI as a screen reader reads it.

Run it inside its own D-Bus session (run_e2e.sh does that):
    e2e.py QUORVAND_BINARY                 the flows
    e2e.py QUORVAND_BINARY --screenshots DIR
                                           pictures after the first flow's road,
                                           at scale 1 and at scale 2

Every process it starts it ends by PID, and every wait is bounded."""
import os
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xserver import close_window, end as stop, start_xvfb  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
WAIT = 15  # seconds for any one thing to happen
processes = []


class Failure(Exception):
    pass


def start(command, env=None, **kwargs):
    process = subprocess.Popen(command, env=env, **kwargs)
    processes.append(process)
    return process


announcements = []  # accessible-name changes, as a screen reader is told of them


def on_name_change(event):
    announcements.append(event.source.name if event.source else None)


def pump_events():
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(condition, what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        pump_events()
        try:
            value = condition()
        except Exception:  # the accessibility tree may change under us
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=WAIT,
                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


# ---- the program, as AT-SPI sees it

class Program:
    def __init__(self, **extra_env):
        env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LANG", "LANGUAGE")}
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8")
        env.update(extra_env)
        self.process = start([BINARY], env=env)
        self.app = wait_for(self._find_app, "the program on the accessibility bus")
        self.frame = wait_for(lambda: self.find(role="frame", name="Quorvand"), "the window Quorvand")
        self.window = wait_for(self._x_window, "the X window Quorvand")
        xdotool("windowfocus", "--sync", self.window)
        self.side1 = self.find(role="text", name="Enter Side 1")
        self.side2 = self.find(role="text", name="Enter Side 2")
        self.angle = self.find(role="text", name="Enter Angle A")
        self.calculate = self.find(role="push button", name="Calculate")
        self.clear = self.find(role="push button", name="Clear")
        self.exit = self.find(role="push button", name="Exit")
        self.result = self.find(role="label", labelled_by="Length of Side")
        for control in ("side1", "side2", "angle", "calculate", "clear", "exit", "result"):
            if getattr(self, control) is None:
                raise Failure("no accessible object for " + control)

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _x_window(self):
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                "--name", "^Quorvand$"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, timeout=WAIT, text=True).stdout.split()
        return found[0] if found else None

    def find(self, role, name=None, labelled_by=None, root=None, contains=None):
        def matches(a):
            if a is None or a.getRoleName() != role:
                return False
            if name is not None and a.name != name:
                return False
            if contains is not None and contains not in a.name:
                return False
            if labelled_by is not None:
                return any(r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                           and any(r.getTarget(i).name == labelled_by for i in range(r.getNTargets()))
                           for r in a.getRelationSet())
            return True
        return pyatspi.utils.findDescendant(root or self.app, matches)

    def text(self, box):
        return box.queryText().getText(0, -1)

    def caption(self):
        """What a screen reader hears of the result field, without its label."""
        name = self.result.name
        prefix = "Length of Side: "
        return name[len(prefix):] if name.startswith(prefix) else ""

    def focused(self):
        def is_focused(a):
            return a is not None and a.getState().contains(pyatspi.STATE_FOCUSED)
        return pyatspi.utils.findDescendant(self.app, is_focused)

    def focused_is(self, control):
        focused = self.focused()
        return focused is not None and focused.name == control.name and focused.getRole() == control.getRole()

    def click(self, control):
        x, y, w, h = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2))
        xdotool("click", "1")

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self):
        try:
            return self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("the program is still running %d s later" % WAIT)


def type_text(text):
    xdotool("type", "--delay", "30", text)


def key(*keys):
    xdotool("key", "--delay", "30", *keys)


def expect(condition, what, program=None):
    try:
        wait_for(condition, what)
    except Failure:
        if program is not None:
            focused = program.focused()
            raise Failure("%s (the result reads %r, focus on %r)" % (
                what, program.caption(), focused.name if focused else None))
        raise
    print("  ok:", what)


def road_of_flow1(p):
    expect(lambda: p.focused_is(p.side1), "focus starts on the Side 1 box")
    type_text("3"); key("Tab"); type_text("4"); key("Tab"); type_text("90"); key("Tab")
    expect(lambda: p.focused_is(p.calculate), "Tab three times reaches Calculate")
    del announcements[:]
    key("space")
    expect(lambda: p.caption() == "4.999999", "the result reads 4.999999")
    expect(lambda: "Length of Side: 4.999999" in announcements, "the new caption is announced")
    expect(lambda: p.focused_is(p.clear), "focus is on Clear")


# ---- the flows

def flow1_to_3():
    print("flow 1: the keyboard road")
    p = Program()
    road_of_flow1(p)

    print("flow 2: Clear by mouse, Return on the focused button")
    p.click(p.clear)
    expect(lambda: [p.text(b) for b in (p.side1, p.side2, p.angle)] == [" "] * 3 and p.caption() == " ",
           "all four fields hold a single blank")
    expect(lambda: p.focused_is(p.side1), "focus is back on Side 1")
    type_text("5"); key("Tab", "Tab", "Tab")
    expect(lambda: p.focused_is(p.calculate), "focus on Calculate")
    key("Return")
    expect(lambda: p.caption() == "5", "the result reads 5")

    print("flow 3: an overflow is reported and the program goes on")
    p.click(p.side1)
    key("ctrl+a"); type_text("1e39")
    expect(lambda: p.text(p.side1) == "1e39", "Side 1 holds 1e39")
    p.click(p.calculate)
    alert = wait_for(lambda: p.find(role="alert"), "an alert")
    wait_for(lambda: p.find(role="label", contains="Overflow", root=alert), "the alert names the overflow")
    print("  ok: an alert names the overflow")
    key("Return")
    expect(lambda: p.find(role="alert") is None, "the alert is dismissed from the keyboard")
    expect(p.alive, "the program is still running")
    expect(lambda: p.text(p.side1) == "1e39", "Side 1 still holds 1e39")
    expect(lambda: p.caption() == "5", "the result is unchanged")
    return p


def flow4():
    print("flow 4: a comma locale from LANG")
    p = Program(LANG="de_DE.UTF-8")
    expect(lambda: p.focused_is(p.side1), "focus starts on the Side 1 box", p)
    type_text("3"); key("Tab"); type_text("4"); key("Tab"); type_text("90"); key("Tab", "space")
    expect(lambda: p.caption() == "4,999999", "the result reads 4,999999", p)
    return p


def flow5(p):
    print("flow 5: Exit and closing the window end the program")
    p.click(p.exit)
    status = p.wait_exit()
    if status != 0:
        raise Failure("Exit ended the program with status %d" % status)
    print("  ok: Exit ends the program with status 0")

    q = Program()
    close_window(int(q.window))
    status = q.wait_exit()
    if status != 0:
        raise Failure("closing the window ended the program with status %d" % status)
    print("  ok: WM_DELETE_WINDOW ends the program with status 0")


# ---- pictures

def write_png(path, width, height, rgb_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    raw = b"".join(b"\x00" + row for row in rgb_rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def screenshot(window_id, path):
    from Xlib import X, display
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    geometry = window.get_geometry()
    image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xffffffff)
    data = image.data
    stride = len(data) // geometry.height
    rows = []
    for y in range(geometry.height):
        line = data[y * stride:y * stride + geometry.width * 4]
        rows.append(bytes(b for i in range(0, len(line), 4) for b in (line[i + 2], line[i + 1], line[i])))
    write_png(path, geometry.width, geometry.height, rows)
    d.close()
    print("  wrote %s (%dx%d, %d bytes)" % (path, geometry.width, geometry.height, os.path.getsize(path)))


def pictures(directory):
    os.makedirs(directory, exist_ok=True)
    for scale in ("1", "2"):
        print("picture at scale", scale)
        p = Program(QT_SCALE_FACTOR=scale)
        road_of_flow1(p)
        time.sleep(0.3)  # let the last frame reach the X server
        screenshot(int(p.window), os.path.join(directory, "quorvand-scale%s.png" % scale))
        stop(p.process)


def main():
    global pyatspi
    try:
        xvfb = start_xvfb(WAIT)
    except RuntimeError as error:
        print("e2e: FAILED:", error)
        return 1
    processes.append(xvfb)
    launcher = start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        import pyatspi as module
        pyatspi = module
        wait_for(lambda: pyatspi.Registry.getDesktop(0) is not None, "the accessibility registry")
        pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
        if len(sys.argv) > 3 and sys.argv[2] == "--screenshots":
            pictures(sys.argv[3])
        else:
            p = flow1_to_3()
            stop(flow4().process)  # its window lies over the first one's
            flow5(p)
        print("e2e: passed")
        return 0
    except Failure as failure:
        print("e2e: FAILED:", failure)
        return 1
    finally:
        for process in reversed(processes):
            stop(process)
        del launcher, xvfb


if __name__ == "__main__":
    sys.exit(main())
