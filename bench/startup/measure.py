"""Time to window and resident memory: Quorvand against a bare Qt Widgets
window (the toolkit's floor), under a private Xvfb.

    measure.py FLOOR_BINARY QUORVAND_BINARY [RUNS]

For each launch: the time from the launch to the MapNotify of its window, as
xev listening on the root window reports it, and VmRSS from
/proc/PID/status 300 ms after the map. One warm-up of each, then the two in
turn, RUNS times each (default 7). Every process is ended by its PID and
every wait is bounded."""
import os
import select
import statistics
import subprocess
import sys
import time

from harness import WAIT, Session


class MapWatcher:
    """xev on the root window: a line for every MapNotify of a top-level window."""

    def __init__(self, session):
        self.xev = session.start(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                 stdout=subprocess.PIPE)
        self.buffer = b""
        time.sleep(0.5)  # xev selects its events before the first launch
        self.drain()

    def drain(self):
        while select.select([self.xev.stdout], [], [], 0)[0]:
            if not os.read(self.xev.stdout.fileno(), 65536):
                break
        self.buffer = b""

    def wait_map(self, deadline):
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.xev.stdout], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                break
            now = time.monotonic()
            chunk = os.read(self.xev.stdout.fileno(), 65536)
            if not chunk:
                break
            self.buffer += chunk
            if b"MapNotify event" in self.buffer:
                return now
        return None


def launch(session, binary, watcher, start=None):
    """(ms to map, MB VmRSS 300 ms later) of one launch of binary, started
    by start(binary) (default: under X, as a process of the session)."""
    watcher.drain()
    started = time.monotonic()
    process = start(binary) if start else session.start([binary], env={"QT_QPA_PLATFORM": "xcb"})
    try:
        mapped = watcher.wait_map(started + WAIT)
        if mapped is None:
            raise SystemExit("%s: no window within %d s" % (binary, WAIT))
        time.sleep(0.3)
        with open("/proc/%d/status" % process.pid) as status:
            rss = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))
        return (mapped - started) * 1000, rss / 1024
    finally:
        session.stop(process)


def summary(name, values, unit):
    return "%-9s %8.1f %s median  (min %.1f, max %.1f)" % (name, statistics.median(values), unit, min(values), max(values))


def main():
    floor, quorvand = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    with Session("quorvand-bench") as session:
        session.xvfb()
        watcher = MapWatcher(session)
        launch(session, floor, watcher)
        launch(session, quorvand, watcher)
        results = {floor: [], quorvand: []}
        for _ in range(runs):
            for binary in (floor, quorvand):
                results[binary].append(launch(session, binary, watcher))
    report(floor, quorvand, results, runs)


def report(floor, quorvand, results, runs, sizes=False):
    """Prints the medians of each, and their ratio."""
    medians = {}
    for label, binary in (("floor", floor), ("quorvand", quorvand)):
        times = [t for t, _ in results[binary]]
        rss = [r for _, r in results[binary]]
        medians[label] = (statistics.median(times), statistics.median(rss))
        print(summary(label, times, "ms to map"))
        print(summary("", rss, "MB VmRSS"))
        if sizes:
            print("%-9s %8d bytes on disk" % ("", os.path.getsize(binary)))
    print("ratio     %.2fx time to map, %.2fx resident memory (quorvand / floor, medians of %d)" % (
        medians["quorvand"][0] / medians["floor"][0], medians["quorvand"][1] / medians["floor"][1], runs))

if __name__ == "__main__":
    main()
