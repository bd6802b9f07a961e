"""start_and_close.py BINARY [WM_CLASS]: starts the program (under
QUORVAND_EMULATOR, if set) under a private Xvfb, waits for its window,
expects its WM_CLASS class to be WM_CLASS when given (the StartupWMClass a
launcher matches it by), closes it as a frame's close button does, and
expects the program to end with status 0 (exit status 1 otherwise).
Run with /usr/bin/python3, tools/ on PYTHONPATH."""
import os
import subprocess
import sys

from harness import WAIT, Failure, Session, program_command
from harness.x11 import close_window, find_window, window_class


def main():
    try:
        with Session("quorvand-start") as session:
            session.dbus()
            session.xvfb()
            program = session.start(program_command(os.path.abspath(sys.argv[1])), env={"QT_QPA_PLATFORM": "xcb"})
            window = find_window(session, program.pid, "Quorvand")
            print("window %d shown" % window)
            if len(sys.argv) > 2:
                wm_class = window_class(session, window)
                if wm_class != sys.argv[2]:
                    raise Failure("the window's class is %r, not %r" % (wm_class, sys.argv[2]))
                print("its class is %s" % wm_class)
            close_window(session, window)
            try:
                status = program.wait(WAIT)
            except subprocess.TimeoutExpired:
                raise Failure("still running %d s after its window was closed" % WAIT)
            if status != 0:
                raise Failure("exit status %d" % status)
            print("closed, exit status 0")
        return 0
    except Failure as failure:
        print("start and close: FAILED:", failure)
        return 1


if __name__ == "__main__":
    sys.exit(main())
