"""harness_check.py: the harness's own promises, on which every end-to-end
test leans: a wait that times out fails rather than passing; stopping a
process ends its children too; and the Orca flow's heard_once refuses a
result spoken twice as firmly as one never spoken. Run with
/usr/bin/python3, tools/ and tests/e2e/ on PYTHONPATH; prints 'N passed, N failed'."""
import os
import subprocess
import sys
import time

from harness import Failure, Session, wait_for
from e2e import heard_once

results = []


def check(name, ok, detail=""):
    results.append(ok)
    print("%s %s%s" % ("ok:  " if ok else "FAIL:", name, "" if ok else " (%s)" % detail))


def raises_failure(action):
    try:
        action()
    except Failure:
        return True
    return False


def alive(pid):
    """Whether pid is a process that has not ended (a zombie has)."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


started = time.monotonic()
check("a wait that times out fails", raises_failure(lambda: wait_for(lambda: None, "nothing", timeout=0.3)))
check("it fails no sooner than its timeout", time.monotonic() - started >= 0.3)
check("a wait returns what came", wait_for(lambda: "came", "something", timeout=1) == "came")

with Session("quorvand-harness-check") as session:
    # A process whose child runs on in the same process group.
    parent = session.start(["sh", "-c", "sleep 60 & echo $!; wait"], stdout=subprocess.PIPE)
    child = int(parent.stdout.readline())
    parent.stdout.close()
    check("the child runs", alive(child))
    session.stop(parent)
    deadline = time.monotonic() + 5
    while alive(child) and time.monotonic() < deadline:
        time.sleep(0.05)
    check("stopping a process ends its child", not alive(child), "pid %d still runs" % child)
    if alive(child):
        os.kill(child, 9)

said = ["Calculate push button", "Length of Side 4.999999", "Clear push button"]
check("heard_once finds what was said once", heard_once(said, "4.999999", "the result") == "Length of Side 4.999999")
check("heard_once refuses what was said twice",
      raises_failure(lambda: heard_once(said + ["Length of Side 4.999999"], "4.999999", "the result")))
check("heard_once refuses what was never said", raises_failure(lambda: heard_once(said, "9.999998", "the result")))

print("harness: %d passed, %d failed" % (results.count(True), results.count(False)))
sys.exit(0 if all(results) else 1)
