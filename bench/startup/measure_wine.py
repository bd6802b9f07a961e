"""Time to window and resident memory under Wine: quorvand.exe against a
bare Win32 window with controls of the same kinds and number (the floor),
on a private Xvfb in a private Wine prefix.

    measure_wine.py FLOOR_EXE QUORVAND_EXE [RUNS]

As measure.py does for the Qt program: from the launch to the MapNotify of
the window, and VmRSS of the Windows process 300 ms after it. One warm-up
of each, so that Wine's own services are up, then the two in turn, RUNS
times each (default 7)."""
import os
import sys

from harness import Session
from harness.wine import Wine
from measure import MapWatcher, launch, report


def main():
    floor, quorvand = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    with Session("quorvand-bench") as session:
        session.xvfb()
        with Wine(session) as wine:
            watcher = MapWatcher(session)
            launch(session, floor, watcher, wine.start)
            launch(session, quorvand, watcher, wine.start)
            results = {floor: [], quorvand: []}
            for _ in range(runs):
                for exe in (floor, quorvand):
                    results[exe].append(launch(session, exe, watcher, wine.start))
    report(floor, quorvand, results, runs, sizes=True)


if __name__ == "__main__":
    main()
