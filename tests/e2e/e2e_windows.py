"""Quorvand for Windows end to end: the real quorvand.exe under Wine on a
private Xvfb with openbox, driven by real X keys from xdotool, and read
back by win32_probe, a Windows program in the same Wine that reads the
window's controls with WM_GETTEXT and its focus with GetGUIThreadInfo.
Then the same on an Xvfb with no window manager, where Wine manages its
windows itself: the arrow keys, Clear then 5, and the focus across a
minimise and a restore.

    e2e_windows.py QUORVAND_EXE WIN32_PROBE_EXE

Every process it starts it ends by PID, every wait is bounded, the whole
run too, and it leaves nothing behind."""
import os
import subprocess
import sys

from harness import WAIT, Failure, Session, must_end_cleanly, run_within

LIMIT = 240  # seconds for a whole run
CYCLE = ["txtSide1", "txtSide2", "txtAngleA", "cmdCalculate", "cmdClear", "cmdExit"]
OVERFLOW_MESSAGE = ("Overflow: Side 1 is larger than 3.402823E+38, "
                    "the largest value this calculator holds.")


class Flow:
    def __init__(self, session, wine, exe, probe):
        self.session, self.wine, self.exe, self.probe = session, wine, exe, probe
        self.process = None
        self.env = {}

    def expect(self, condition, what):
        state = self.wine.wait_state(self.probe, condition, what, **self.env)
        print("  ok:", what)
        return state

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "40", *keys], env=self.session.env, check=True, timeout=WAIT)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], env=self.session.env, check=True, timeout=WAIT)

    def start(self, activate="windowactivate", **env):
        """Starts the program and gives its window the keyboard: through
        the window manager (windowactivate), or with none (windowfocus)."""
        from harness.x11 import find_window
        self.env = env
        self.process = self.wine.start(self.exe, **env)
        window = find_window(self.session, self.process.pid, "Quorvand", timeout=30)
        subprocess.run(["xdotool", activate, "--sync", str(window)], env=self.session.env, timeout=WAIT)
        self.expect(lambda s: s["window"] and s["focus"] == "txtSide1", "the window is up, focus on Side 1")
        return window

    def must_end_cleanly(self, how):
        must_end_cleanly(self.process, how)

    def window_command(self, command):
        """Minimises or restores the window from outside, as its frame's
        buttons and the taskbar do."""
        self.wine.probe(self.probe, command, **self.env)


# The drawing at 96 DPI, in pixels of the client area: the triangle's
# lines, and each label's top left corner with the colour of its text.
LINES = [((256, 168), (400, 168)), ((328, 56), (256, 168)), ((328, 56), (400, 168))]
LABELS = {"Label1": (8, 16, (0, 192, 192)), "Label2": (8, 56, (192, 0, 0)), "Label3": (8, 96, (192, 0, 192)),
          "Label4": (8, 136, (255, 128, 255)), "Label5": (256, 80, (0, 0, 0)), "Label6": (304, 176, (0, 0, 0)),
          "Label7": (368, 88, (0, 0, 0)), "Label8": (272, 144, (0, 0, 0))}


def the_picture(session, window, state):
    """The window as drawn under Wine's X driver: ink along each of the
    triangle's lines up to its ends, and nothing just past them; each label
    on the window's own face, with text of its colour inside it."""
    from harness.x11 import origin, pixels
    width, height, rows = pixels(session, window)
    x0, y0 = origin(session, window)
    dx, dy = state["origin"][0] - x0, state["origin"][1] - y0

    def rgb(x, y):
        return tuple(rows[y + dy][3 * (x + dx):3 * (x + dx) + 3])
    face = rgb(440, 300)  # a spot of the client area that nothing covers

    def ink(x, y, colour=None, reach=1):
        near = [rgb(x + i, y + j) for i in range(-reach, reach + 1) for j in range(-reach, reach + 1)]
        return any(p != face and (colour is None or max(abs(a - b) for a, b in zip(p, colour)) < 60) for p in near)
    for (x1, y1), (x2, y2) in LINES:
        for t in (0.02, 0.25, 0.5, 0.75, 0.98):
            x, y = round(x1 + t * (x2 - x1)), round(y1 + t * (y2 - y1))
            if not ink(x, y):
                raise Failure("no ink at %d,%d on the line from %d,%d to %d,%d" % (x, y, x1, y1, x2, y2))
    for x, y in ((328, 50), (250, 168), (406, 168), (328, 168 + 6)):
        if ink(x, y):
            raise Failure("ink at %d,%d, past the triangle's lines" % (x, y))
    print("  ok: the triangle's three lines, end to end, and nothing past them")
    for name, (x, y, colour) in LABELS.items():
        if rgb(x, y) != face:
            raise Failure("%s's corner at %d,%d is %r, not the window's face %r" % (name, x, y, rgb(x, y), face))
        if not any(ink(x + i, y + j, colour, 0) for i in range(2, 40) for j in range(2, 14)):
            raise Failure("no text of colour %r in %s at %d,%d" % (colour, name, x, y))
    print("  ok: each label where the table puts it, on the window's face, in its colour")


def texts(state, *names):
    return [state["texts"][name] for name in names]


def run(session, wine, exe, probe):
    from harness.x11 import close_window
    f = Flow(session, wine, exe, probe)

    print("start")
    window = f.start()
    state = f.expect(lambda s: s["client"] == [446, 355], "the client area is 446x355")
    the_picture(session, window, state)
    f.expect(lambda s: texts(s, "txtSide1", "txtSide2", "txtAngleA", "lblLengthOfSide") == ["", "", "", ""],
             "the boxes and the result are empty")

    print("typing 3, Tab, 4, Tab, 90, Tab, Space")
    for text in ("3", "4", "90"):
        f.type(text)
        f.keys("Tab")
    f.expect(lambda s: s["focus"] == "cmdCalculate", "Tab three times reaches Calculate")
    f.keys("space")
    f.expect(lambda s: s["texts"]["lblLengthOfSide"] == "4.999999", "the result reads 4.999999")
    f.expect(lambda s: s["focus"] == "cmdClear", "the focus moves to Clear")

    print("the tab cycle, both ways")
    for name in CYCLE[CYCLE.index("cmdClear") + 1:] + CYCLE[:CYCLE.index("cmdClear") + 1]:
        f.keys("Tab")
        f.expect(lambda s, n=name: s["focus"] == n, "Tab reaches " + name)
    for name in reversed(CYCLE[CYCLE.index("cmdClear"):] + CYCLE[:CYCLE.index("cmdClear")]):
        f.keys("shift+Tab")
        f.expect(lambda s, n=name: s["focus"] == n, "Shift+Tab reaches " + name)

    print("Clear")
    f.keys("Return")
    f.expect(lambda s: texts(s, "txtSide1", "txtSide2", "txtAngleA", "lblLengthOfSide") == [" "] * 4,
             "Return on Clear blanks the boxes and the result")
    f.expect(lambda s: s["focus"] == "txtSide1", "the focus is back on Side 1")

    print("an overflow is reported and the program goes on")
    f.type("1e39")  # beside the blank that Clear left
    f.keys("Tab")
    f.type("4")
    f.keys("Tab")
    f.type("90")
    f.keys("Tab", "space")
    box = f.expect(lambda s: "dialog" in s, "an error box")
    if box["dialog"] != {"title": "Quorvand", "text": OVERFLOW_MESSAGE}:
        raise Failure("the error box is %r" % box["dialog"])
    print("  ok: the box is titled Quorvand and says: " + OVERFLOW_MESSAGE)
    f.keys("Return")
    f.expect(lambda s: "dialog" not in s, "Return closes the box")
    f.expect(lambda s: sorted(s["texts"]["txtSide1"]) == sorted("1e39 ")
             and texts(s, "txtSide2", "txtAngleA") == ["4", "90"], "every text is kept as typed")
    f.expect(lambda s: s["texts"]["lblLengthOfSide"] == " " and s["focus"] == "txtSide1",
             "the result is unchanged, and the focus is on Side 1")
    if f.process.poll() is not None:
        raise Failure("the program ended after the overflow")

    print("Exit")
    f.keys("Tab", "Tab", "Tab", "Tab", "Tab")
    f.expect(lambda s: s["focus"] == "cmdExit", "Tab reaches Exit")
    f.keys("space")
    f.must_end_cleanly("Exit")

    print("a comma locale")
    window = f.start(QUORVAND_WINE_LOCALE="de_DE.UTF-8")
    for text in ("3", "4", "90"):
        f.type(text)
        f.keys("Tab")
    f.keys("space")
    f.expect(lambda s: s["texts"]["lblLengthOfSide"] == "4,999999", "the result reads 4,999999")

    print("closing the window")
    close_window(session, window)
    f.must_end_cleanly("WM_DELETE_WINDOW")


def without_a_window_manager(session, wine, exe, probe):
    import arrows
    f = Flow(session, wine, exe, probe)

    print("with no window manager")
    f.start(activate="windowfocus")

    print("the arrow keys on every button")
    f.keys("Tab", "Tab", "Tab")
    f.expect(lambda s: s["focus"] == "cmdCalculate", "Tab three times reaches Calculate")
    for key, before, after in arrows.walk():
        f.keys(key)
        f.expect(lambda s, a=after: s["focus"] == a, "%s on %s moves the focus to %s" % (key, before, after))

    print("Clear, then 5")
    f.keys("Left")
    f.expect(lambda s: s["focus"] == "cmdClear", "Left on Exit reaches Clear")
    f.keys("space")
    f.expect(lambda s: s["focus"] == "txtSide1", "Clear puts the focus on Side 1")
    f.type("5")
    f.expect(lambda s: s["texts"]["txtSide1"] == " 5", "Side 1 holds ' 5', the caret after the blank")

    print("the focus across a minimise and a restore")
    f.keys("Tab", "Tab")
    f.type("90")
    f.expect(lambda s: s["focus"] == "txtAngleA" and s["texts"]["txtAngleA"] == "90", "Angle A holds 90, with the focus")
    f.window_command("minimise")
    f.window_command("restore")
    f.expect(lambda s: s["focus"] == "txtAngleA", "after a minimise and a restore, the focus is in Angle A")
    f.type("5")
    f.expect(lambda s: s["texts"]["txtAngleA"] == "905", "typing goes on in Angle A: 905")

    print("Exit")
    f.keys("Tab", "Tab", "Tab")
    f.expect(lambda s: s["focus"] == "cmdExit", "Tab reaches Exit")
    f.keys("Return")
    f.must_end_cleanly("Return on Exit")


def main():
    exe, probe = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])

    def flows():
        from harness.wine import Wine
        with Session("quorvand-e2e") as session:
            session.xvfb()
            session.window_manager()
            with Wine(session) as wine:
                run(session, wine, exe, probe)
        with Session("quorvand-e2e") as session:
            session.xvfb()
            with Wine(session) as wine:
                without_a_window_manager(session, wine, exe, probe)
    return run_within(LIMIT, "e2e windows", flows)

if __name__ == "__main__":
    sys.exit(main())
