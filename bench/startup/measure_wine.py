"""Time to window and resident memory under Wine: quorvand.exe against a
bare Win32 window with controls of the same kinds and number (the floor),
on a private Xvfb in a private Wine prefix.

    measure_wine.py FLOOR_EXE QUORVAND_EXE [RUNS]

As measure.py does for the Qt program: from the launch to the MapNotify of
the window, and VmRSS of the Windows process 300 ms after it. One warm-up
of each, so that Wine's own services are up, then the two in turn, RUNS
times each (default 7)."""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from harness import WAIT, Session  # noqa: E402
from harness.wine import Wine  # noqa: E402
from measure import MapWatcher, summary  # noqa: E402


def launch(session, wine, exe, watcher):
    watcher.drain()
    started = time.monotonic()
    process = wine.start(exe)
    try:
        mapped = watcher.wait_map(started + WAIT)
        if mapped is None:
            raise SystemExit("%s: no window within %d s" % (exe, WAIT))
        time.sleep(0.3)
        with open("/proc/%d/status" % process.pid) as status:
            rss = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))
        return (mapped - started) * 1000, rss / 1024
    finally:
        session.stop(process)


def main():
    floor, quorvand = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    with Session("quorvand-bench") as session:
        session.xvfb()
        with Wine(session) as wine:
            watcher = MapWatcher(session)
            launch(session, wine, floor, watcher)
            launch(session, wine, quorvand, watcher)
            results = {floor: [], quorvand: []}
            for _ in range(runs):
                for exe in (floor, quorvand):
                    results[exe].append(launch(session, wine, exe, watcher))
    medians = {}
    for label, exe in (("floor", floor), ("quorvand", quorvand)):
        times = [t for t, _ in results[exe]]
        rss = [r for _, r in results[exe]]
        medians[label] = (statistics.median(times), statistics.median(rss))
        print(summary(label, times, "ms to map"))
        print(summary("", rss, "MB VmRSS"))
        print("%-9s %8d bytes on disk" % ("", os.path.getsize(exe)))
    print("ratio     %.2fx time to map, %.2fx resident memory (quorvand / floor, medians of %d)" % (
        medians["quorvand"][0] / medians["floor"][0], medians["quorvand"][1] / medians["floor"][1], runs))


if __name__ == "__main__":
    main()
