"""Quorvand end to end: the real program in a private desktop (the harness
in tools/harness), driven by real X input and read back over AT-SPI as a
screen reader reads it, or heard through a real screen reader.

    e2e.py x11 QUORVAND_BINARY APP_ID                the flows under Xvfb
    e2e.py orca QUORVAND_BINARY APP_ID               what Orca says, under Xvfb with openbox
    e2e.py wayland QUORVAND_BINARY APP_ID            natively on a headless Weston, over AT-SPI alone
    e2e.py wayland-keyboard QUORVAND_BINARY APP_ID   on Weston's X11 backend, with its keyboard and pointer

APP_ID is the app id the build gave the program and its desktop entry.

Every process it starts it ends by PID, every wait is bounded, the whole
run too, and it leaves nothing behind."""
import os
import re
import sys

from harness import Failure, Session, run_within

LIMIT = 240  # seconds for a whole run
OVERFLOW_MESSAGE = ("Overflow: Side 1 is larger than 3.402823E+38, "
                    "the largest value this calculator holds.")


def expect(condition, what, program=None):
    from harness.quorvand import wait_on_tree
    try:
        value = wait_on_tree(condition, what)
    except Failure:
        if program is not None:
            focused = program.focused()
            raise Failure("%s (the result reads %r, focus on %r)" % (
                what, program.caption(), focused.name if focused else None))
        raise
    print("  ok:", what)
    return value


# ---- under Xvfb, read back over AT-SPI

def error_box(p):
    """The overflow's error box, titled Quorvand, with its whole message."""
    import pyatspi
    alert = expect(lambda: p.find(role=pyatspi.ROLE_ALERT), "an error box")
    expect(lambda: alert.name == "Quorvand", "the box is titled Quorvand")
    expect(lambda: p.find(role=pyatspi.ROLE_LABEL, name=OVERFLOW_MESSAGE, root=alert),
           "the box says: " + OVERFLOW_MESSAGE)
    return alert


def typing_then_calculate(session, p, announcements):
    from harness.quorvand import key, type_fields
    print("typing 3, Tab, 4, Tab, 90, Tab, Space")
    expect(lambda: p.focused_is(p.side1), "focus starts on the Side 1 box")
    type_fields(session, "3", "4", "90")
    expect(lambda: p.focused_is(p.calculate), "Tab three times reaches Calculate")
    announcements.clear()
    key(session, "space")
    expect(lambda: p.caption() == "4.999999", "the result reads 4.999999")
    expect(lambda: announcements.names == ["Length of Side 4.999999"], "the new result is announced once")
    expect(lambda: announcements.label_names == ["4.999999"], "the result field's name changes once")
    expect(lambda: p.focused_is(p.clear), "focus is on Clear")


def clear_and_return(session, p, announcements):
    from harness.quorvand import key, type_text
    print("Clear by mouse, then Return on the focused button")
    announcements.clear()
    p.click(p.clear)
    expect(lambda: p.texts() == [" "] * 3 and p.caption() == " ", "all four fields hold a single blank")
    expect(lambda: announcements.names == ["Length of Side blank"], "the blank result is announced")
    expect(lambda: p.focused_is(p.side1), "focus is back on Side 1")
    type_text(session, "5")
    expect(lambda: p.text(p.side1) == " 5", "Clear, then 5: Side 1 holds ' 5', the caret after the blank")
    key(session, "Tab", "Tab", "Tab")
    expect(lambda: p.focused_is(p.calculate), "focus on Calculate")
    key(session, "Return")
    expect(lambda: p.caption() == "5", "the result reads 5")


def arrows_on_the_buttons(session, p):
    import arrows
    from harness.quorvand import key
    print("the arrow keys on every button")
    buttons = {"cmdCalculate": p.calculate, "cmdClear": p.clear, "cmdExit": p.exit}
    key(session, "shift+Tab")
    expect(lambda: p.focused_is(p.calculate), "Shift+Tab from Clear reaches Calculate")
    for name, before, after in arrows.walk():
        key(session, name)
        expect(lambda: p.focused_is(buttons[after]), "%s on %s moves the focus to %s" % (name, before, after))


def overflow_is_reported_and_the_program_goes_on(session, p):
    import pyatspi
    from harness.quorvand import key, type_text
    print("an overflow is reported in an error box, and the program goes on")
    p.click(p.side1)
    key(session, "ctrl+a"); type_text(session, "1e39")
    expect(lambda: p.text(p.side1) == "1e39", "Side 1 holds 1e39")
    p.click(p.calculate)
    error_box(p)
    key(session, "Return")
    expect(lambda: p.find(role=pyatspi.ROLE_ALERT) is None, "the box is dismissed from the keyboard")
    expect(p.alive, "the program is still running")
    expect(lambda: p.text(p.side1) == "1e39", "Side 1 still holds 1e39")
    expect(lambda: p.caption() == "5", "the result is unchanged")


def comma_locale(session, binary):
    from harness.quorvand import Program, key, type_fields
    print("a comma locale from LANG")
    p = Program(session, binary, LANG="de_DE.UTF-8")
    expect(lambda: p.focused_is(p.side1), "focus starts on the Side 1 box", p)
    type_fields(session, "3", "4", "90")
    key(session, "space")
    expect(lambda: p.caption() == "4,999999", "the result reads 4,999999", p)
    session.stop(p.process)


def exit_and_close_end_the_program(session, binary, p):
    from harness.quorvand import Program
    from harness.x11 import close_window
    print("Exit, and closing the window, end the program")
    p.click(p.exit)
    p.must_end_cleanly("Exit")

    q = Program(session, binary)
    close_window(session, q.window)
    q.must_end_cleanly("WM_DELETE_WINDOW")


def x11_flows(session, binary):
    from harness.quorvand import Announcements, Program
    from harness.x11 import size
    announcements = Announcements()
    p = Program(session, binary)
    expect(lambda: size(session, p.window) == (446, 355), "the X server has a 446x355 window")
    typing_then_calculate(session, p, announcements)
    clear_and_return(session, p, announcements)
    arrows_on_the_buttons(session, p)
    overflow_is_reported_and_the_program_goes_on(session, p)
    comma_locale(session, binary)  # its window lies over the first one's until it ends
    exit_and_close_end_the_program(session, binary, p)


# ---- what Orca says
#
# Only the words a user hears are asserted, not Orca's word for a role
# ("push button" in Orca 43, "button" in Orca 48), nor whether the result
# comes before or after the focus move, which is Orca's choice.

def heard_once(said, words, what):
    """Of what Orca said, exactly one utterance holds words."""
    found = [s for s in said if words in s]
    if len(found) != 1:
        raise Failure("expected %s once; Orca said %r" % (what, said))
    return found[0]


def orca_flow(session, binary):
    from harness.quorvand import Program, key, type_fields, type_text
    from harness.screen_reader import ScreenReader
    reader = ScreenReader(session)
    reader.wait_for_speech(r"^Screen reader on", "Orca to start", timeout=30)
    p = Program(session, binary)
    reader.wait_for_speech(r"^Enter Side 1\b", "Orca to announce the first box", timeout=30)
    print("  ok: the window and its first box are announced")

    print("Orca: 3, Tab, 4, Tab, 90, Tab, Space")
    type_fields(session, "3", "4", "90")
    reader.wait_for_speech(r"^Calculate\b", "Calculate announced")
    key(session, "space")
    said = reader.wait_for_speech_all([r"Length of Side 4\.999999", r"^Clear\b"], "the result and the focus on Clear")
    key(session, "Tab")  # anything more about this press comes before Exit
    said += reader.wait_for_speech(r"^Exit\b", "Tab to Exit announced")
    result = heard_once([s for s in said if "Length of Side" in s], "4.999999", "the result")
    print("  ok: Orca says %r once, and the focus on Clear; in all: %r" % (result, said))
    key(session, "shift+Tab")
    reader.wait_for_speech(r"^Clear\b", "Shift+Tab back to Clear announced")

    print("Orca: flat review, line by line up from the buttons")
    for _ in range(5):
        key(session, "KP_Home")  # flat review: the previous line
        said = reader.wait_for_speech(r".", "flat review to read a line")
        if any("Length of Side" in s for s in said):
            break
    line = [s for s in said if "Length of Side" in s]
    if line != ["Length of Side 4.999999"]:
        raise Failure("expected flat review to read 'Length of Side 4.999999'; it read %r" % line)
    print("  ok: flat review reads %r" % line[0])

    print("Orca: Space on Clear")
    key(session, "space")
    said = reader.wait_for_speech_all([r"Length of Side blank", r"^Enter Side 1\b"], "the blank result and the focus on Side 1")
    key(session, "Tab")
    said += reader.wait_for_speech(r"^Enter Side 2\b", "Tab to Side 2 announced")
    result = heard_once(said, "Length of Side", "the blank result")
    if "blank" not in result or any("4.999999" in s for s in said):
        raise Failure("expected the blank result and no stale value; Orca said %r" % said)
    print("  ok: Orca says %r once, and nothing stale; in all: %r" % (result, said))
    key(session, "shift+Tab")
    reader.wait_for_speech(r"^Enter Side 1\b", "Shift+Tab back to Side 1 announced")

    print("Orca: 1e39 and Calculate")
    type_text(session, "1e39"); key(session, "Tab", "Tab", "Tab")
    reader.wait_for_speech(r"^Calculate\b", "Calculate announced")
    key(session, "space")
    said = reader.wait_for_speech_all([r"\bOK\b", re.escape(OVERFLOW_MESSAGE)], "the error box's message and its button")
    if not any(re.search(r"\bQuorvand\b", s) for s in said):
        raise Failure("expected the error box's title, Quorvand; Orca said %r" % said)
    print("  ok: Orca reads the error box: %r" % [s for s in said if s.strip() not in ("space",)])
    key(session, "Return")
    reader.wait_for_speech(r"^Enter Side 1\b", "focus back on Side 1 after the box")
    session.stop(p.process)


# ---- natively on Wayland

def wayland_flow(session, binary):
    import pyatspi
    from harness.quorvand import Program, wait_on_tree
    from harness.weston import Weston
    # The compositor on the default socket, wayland-0, and no WAYLAND_DISPLAY:
    # a Wayland client connects there, and so must Quorvand.
    weston = Weston(session, "headless", name="0")
    p = Program(session, binary, wayland=weston, WAYLAND_DISPLAY=None)

    print("natively on a headless Weston, through wayland-0 with WAYLAND_DISPLAY unset")
    app_id = sys.argv[3]
    expect(lambda: weston.app_ids() == [app_id], "Weston reports the app_id %s, the desktop entry's name" % app_id)
    size = tuple(p.frame.queryComponent().getSize())
    if size != (446, 355):
        raise Failure("the client area is %dx%d, not 446x355" % size)
    print("  ok: the client area is 446x355")
    width, height = expect(weston.window_geometry, "the window's geometry, as Weston has it")
    if not (446 <= width <= 446 + 24 and 355 + 16 <= height <= 355 + 64):
        raise Failure("Weston has a %dx%d window, not the 446x355 client with Qt's title bar" % (width, height))
    print("  ok: Weston has a %dx%d window: the client and Qt's title bar" % (width, height))

    print("3, 4 and 90 through the accessibility interfaces")
    p.fill("3", "4", "90")
    expect(lambda: p.texts() == ["3", "4", "90"], "the boxes hold 3, 4, 90")
    p.press(p.calculate)
    expect(lambda: p.caption() == "4.999999", "the result reads 4.999999")
    p.press(p.clear)
    expect(lambda: p.texts() == [" "] * 3 and p.caption() == " ", "Clear leaves a single blank in all four fields")

    print("an overflow on Wayland")
    p.fill("1e39", "4", "90")
    p.press(p.calculate)
    alert = error_box(p)
    p.press(wait_on_tree(lambda: p.find(role=pyatspi.ROLE_PUSH_BUTTON, name="OK", root=alert), "the box's OK button"))
    expect(lambda: p.find(role=pyatspi.ROLE_ALERT) is None, "the box is dismissed")
    expect(lambda: p.texts() == ["1e39", "4", "90"], "the texts are kept")
    expect(lambda: p.caption() == " ", "the result is unchanged")

    p.press(p.exit)
    p.must_end_cleanly("Exit")


def title_bar_close_button(session, weston):
    """Where Qt's close button is drawn: the dark strokes at the right end
    of the title bar of the one window on Weston's background."""
    from harness.weston import BACKGROUND
    from harness.x11 import pixels
    width, height, rows = pixels(session, weston.x11_window)

    def rgb(x, y):
        return tuple(rows[y][3 * x:3 * x + 3])
    top = next((y for y in range(height) if any(rgb(x, y) != BACKGROUND for x in range(width))), None)
    if top is None:
        raise Failure("no window on Weston's output")
    right = max(x for y in range(top, top + 30) for x in range(width) if rgb(x, y) != BACKGROUND)
    dark = [(x, y) for y in range(top + 4, top + 28) for x in range(right - 24, right - 4)
            if sum(rgb(x, y)) < 3 * 110]
    if not dark:
        raise Failure("no close button at the right of the title bar")
    return (sum(x for x, _ in dark) // len(dark), sum(y for _, y in dark) // len(dark))


def wayland_keyboard_flow(session, binary):
    from harness.quorvand import Program, key, type_fields, wait_on_tree, xdotool
    from harness.weston import Weston
    weston = Weston(session, "x11", width=800, height=600)
    window = str(weston.x11_window)
    xdotool(session, "windowfocus", "--sync", window)
    xdotool(session, "mousemove", "--window", window, "5", "5")  # the pointer enters Weston's window
    p = Program(session, binary, wayland=weston)

    print("typing on Wayland, through Weston's keyboard")
    expect(lambda: p.focused_is(p.side1), "focus starts on the Side 1 box")
    type_fields(session, "3", "4", "90")
    expect(lambda: p.focused_is(p.calculate), "Tab three times reaches Calculate")
    key(session, "space")
    expect(lambda: p.caption() == "4.999999", "Space on Calculate: the result reads 4.999999")
    expect(lambda: p.focused_is(p.clear), "focus is on Clear")
    key(session, "Return")
    expect(lambda: p.texts() == [" "] * 3 and p.caption() == " ",
           "Return on Clear leaves a single blank in all four fields")
    expect(lambda: p.focused_is(p.side1), "focus is back on Side 1")

    print("closing from Qt's title bar")
    # The button where two pictures in a row show it: the window placed and
    # its title bar drawn, however slowly a busy machine gets there.
    seen = []

    def settled():
        seen.append(title_bar_close_button(session, weston))
        return seen[-1] if len(seen) > 1 and seen[-1] == seen[-2] else None
    x, y = wait_on_tree(settled, "Qt's title bar, drawn and in place")
    xdotool(session, "mousemove", "--window", window, str(x), str(y))
    xdotool(session, "click", "1")
    p.must_end_cleanly("the title bar's close button")


def main():
    suite, binary = sys.argv[1], os.path.abspath(sys.argv[2])

    def run():
        with Session("quorvand-e2e") as session:
            session.dbus()
            if suite != "wayland":
                session.xvfb()
            session.accessibility()
            if suite == "orca":
                session.window_manager()
            session.use_in_this_process()
            flows = {"x11": x11_flows, "orca": orca_flow, "wayland": wayland_flow,
                     "wayland-keyboard": wayland_keyboard_flow}
            flows[suite](session, binary)
    return run_within(LIMIT, "e2e " + suite, run)

if __name__ == "__main__":
    sys.exit(main())
