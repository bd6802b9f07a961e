"""screenshot.py QUORVAND_BINARY [DIR]: pictures of the real window after
3, Tab, 4, Tab, 90, Tab, Space, and after the widest kind of result
(12345678, 0, 90), at scale 1 and at QT_SCALE_FACTOR=2 under Xvfb, and
Weston's own pictures of its output with the program on Wayland after
3, 4, 90, at output scale 1 and 2 (default DIR: build/screenshots).
docs/quorvand.png is the first scale-1 X one. Run with /usr/bin/python3."""
import os
import sys
import time

from harness import picture_tool


PRESSES = [("3", "4", "90", "4.999999", ""), ("12345678", "0", "90", "1.234568E+07", "widest-")]


def x11_pictures(session, binary, directory):
    from harness.quorvand import Program, key, type_fields, wait_on_tree
    from harness.x11 import screenshot
    for (side1, side2, angle, caption, name), scale in [(press, scale) for press in PRESSES for scale in "12"]:
        p = Program(session, binary, QT_SCALE_FACTOR=scale)
        type_fields(session, side1, side2, angle)
        key(session, "space")
        wait_on_tree(lambda: p.caption() == caption, "the result " + caption)
        key(session, "Tab")  # and back, so that the last frame has surely reached the server
        key(session, "shift+Tab")
        path = os.path.join(directory, "quorvand-x11-%sscale%s.png" % (name, scale))
        width, height = screenshot(session, p.window, path)
        print("wrote %s (%dx%d, %d bytes)" % (path, width, height, os.path.getsize(path)))
        session.stop(p.process)


def wayland_pictures(session, binary, directory):
    from harness.quorvand import Program, wait_on_tree
    from harness.weston import Weston
    for scale in (1, 2):
        weston = Weston(session, "headless", scale=scale, width=640 * scale, height=480 * scale,
                        name="pictures%d" % scale)
        p = Program(session, binary, wayland=weston)
        p.fill("3", "4", "90")
        p.press(p.calculate)
        wait_on_tree(lambda: p.caption() == "4.999999", "the result")
        time.sleep(0.5)  # the frame with the result reaches Weston
        path = os.path.join(directory, "quorvand-wayland-scale%d.png" % scale)
        weston.screenshot(path)
        print("wrote %s (%d bytes)" % (path, os.path.getsize(path)))
        session.stop(p.process)
        session.stop(weston.process)


def take(session, binary, directory):
    session.dbus()
    session.xvfb()
    session.accessibility()
    session.use_in_this_process()
    x11_pictures(session, binary, directory)
    wayland_pictures(session, binary, directory)


if __name__ == "__main__":
    sys.exit(picture_tool(take))
