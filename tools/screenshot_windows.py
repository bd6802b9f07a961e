"""screenshot_windows.py QUORVAND_EXE [DIR]: pictures of the Windows
program's window under Wine on Xvfb after 3, Tab, 4, Tab, 90, Tab, Space,
at 96 DPI and at 144 DPI (default DIR: build/screenshots).
docs/quorvand-windows.png is the 96 DPI one. Run with /usr/bin/python3."""
import os
import subprocess
import sys
import time

from harness import WAIT, picture_tool


def picture(session, exe, dpi, path):
    from harness.wine import Wine
    from harness.x11 import find_window, screenshot
    with Wine(session, name="wine-%d" % dpi, dpi=dpi) as wine:
        process = wine.start(exe)
        window = find_window(session, process.pid, "Quorvand", timeout=30)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], env=session.env, timeout=WAIT)
        for text in ("3", "4", "90"):
            subprocess.run(["xdotool", "type", "--delay", "40", text], env=session.env, check=True, timeout=WAIT)
            subprocess.run(["xdotool", "key", "Tab"], env=session.env, check=True, timeout=WAIT)
        subprocess.run(["xdotool", "key", "space"], env=session.env, check=True, timeout=WAIT)
        time.sleep(1)  # the frame with the result reaches the server
        width, height = screenshot(session, window, path)
        print("wrote %s (%dx%d, %d bytes)" % (path, width, height, os.path.getsize(path)))
        session.stop(process)


def take(session, exe, directory):
    session.xvfb()
    session.window_manager()
    for dpi in (96, 144):
        picture(session, exe, dpi, os.path.join(directory, "quorvand-windows-%ddpi.png" % dpi))


if __name__ == "__main__":
    sys.exit(picture_tool(take))
