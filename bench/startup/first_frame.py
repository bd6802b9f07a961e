"""First frame: the time from exec to the first picture a program draws,
under X and natively on Wayland, for Quorvand and for the bare Qt window,
in one run.

    first_frame.py FLOOR_BINARY QUORVAND_BINARY [RUNS]

Under X (a private Xvfb): the first DamageNotify inside the program's
window, from a DAMAGE object on the root window that reports every
rectangle drawn. On Wayland (a headless Weston with the pixman renderer):
the first wl_surface.attach of a buffer by the program's connection, as
Weston's protocol log stamps it (to the millisecond). One warm-up of
each, then all four in turn, RUNS times (default 7); medians, minimum and
maximum. Every process is ended by its PID and every wait is bounded.

QUORVAND_FIRST_FRAME_ENV="NAME=VALUE ..." adds variables to the Wayland
launches, to try settings of Qt's Wayland plug-in."""
import datetime
import os
import re
import statistics
import sys
import time

from harness import WAIT, Failure, Session, wait_for
from harness.weston import Weston


class DamageWatcher:
    """Every top-level window created, with a DAMAGE object on it from its
    creation on, so that no drawing goes unseen."""

    def __init__(self, session):
        from Xlib import X, display
        self.X = X
        self.display = display.Display(session.env["DISPLAY"])
        self.display.set_error_handler(lambda *_: None)  # BadMatch from input-only windows
        self.display.damage_query_version()
        self.display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.drain()

    def drain(self):
        while self.display.pending_events():
            self.display.next_event()

    def first_frame(self, deadline):
        """Returns the monotonic time at which the first drawing inside a
        newly mapped top-level window was reported."""
        from Xlib.ext import damage
        mapped = set()
        while time.monotonic() < deadline:
            if not self.display.pending_events():
                time.sleep(0.0002)
                continue
            event = self.display.next_event()
            now = time.monotonic()
            if event.type == self.X.CreateNotify:
                # (An input-only window answers BadMatch, which is harmless.)
                event.window.damage_create(damage.DamageReportRawRectangles)
                self.display.flush()
            elif event.type == self.X.MapNotify:
                mapped.add(event.window.id)
            elif type(event).__name__ == "DamageNotify" and event.drawable.id in mapped:
                return now
        raise Failure("no frame within %d s" % WAIT)

    def close(self):
        self.display.close()


# Weston 10 logs "client 0x... rq", Weston 14 "client 0x... (PID n) rq".
CLIENT = r"client (0x[0-9a-f]+)(?: \(PID \d+\))? rq "
STAMP = re.compile(r"^\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\]\[proto\] " + CLIENT +
                   r"wl_surface@\d+\.attach\(wl_buffer@", re.M)
TOPLEVEL = re.compile(r"\]\[proto\] " + CLIENT + r"xdg_surface@\d+\.get_toplevel\(")


def wayland_first_frame(session, weston, binary, extra_env):
    """The first buffer attached by a client that made a top-level window
    since the launch (client addresses are reused, so only the log written
    since then counts)."""
    offset = len(weston.read_log())
    env = dict(weston.client_env(), **extra_env)
    started = time.time()
    process = session.start([binary], env=env)
    try:
        def stamp():
            written = weston.read_log()[offset:]
            toplevels = set(TOPLEVEL.findall(written))
            for when, client in STAMP.findall(written):
                if client in toplevels:
                    return datetime.datetime.strptime(when, "%Y-%m-%d %H:%M:%S.%f").timestamp()
            return None
        return (wait_for(stamp, "a buffer from " + binary) - started) * 1000
    finally:
        session.stop(process)


def x11_first_frame(session, watcher, binary):
    watcher.drain()
    started = time.monotonic()
    process = session.start([binary], env={"QT_QPA_PLATFORM": "xcb"})
    try:
        return (watcher.first_frame(started + WAIT) - started) * 1000
    finally:
        session.stop(process)


def main():
    floor, quorvand = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    extra_env = dict(item.split("=", 1) for item in os.environ.get("QUORVAND_FIRST_FRAME_ENV", "").split())
    results = {}
    with Session("quorvand-first-frame") as session:
        session.xvfb()
        weston = Weston(session, "headless")
        watcher = DamageWatcher(session)
        try:
            launches = [("X", "floor", lambda: x11_first_frame(session, watcher, floor)),
                        ("X", "quorvand", lambda: x11_first_frame(session, watcher, quorvand)),
                        ("Wayland", "floor", lambda: wayland_first_frame(session, weston, floor, extra_env)),
                        ("Wayland", "quorvand", lambda: wayland_first_frame(session, weston, quorvand, extra_env))]
            for _, _, launch in launches:
                launch()  # warm-up
            for _ in range(runs):
                for where, what, launch in launches:
                    results.setdefault((where, what), []).append(launch())
        finally:
            watcher.close()
    medians = {}
    for (where, what), values in results.items():
        medians[(where, what)] = statistics.median(values)
        print("%-8s %-9s %6.1f ms to first frame median  (min %.1f, max %.1f)" % (
            where, what, statistics.median(values), min(values), max(values)))
    print("ratio    quorvand on Wayland / under X: %.2fx; floor: %.2fx (medians of %d)" % (
        medians[("Wayland", "quorvand")] / medians[("X", "quorvand")],
        medians[("Wayland", "floor")] / medians[("X", "floor")], runs))


if __name__ == "__main__":
    main()
