"""Quorvand in the browser, measured in headless Chromium (Debian's):

    bench/web/measure.py SITE BARE RUNS

- ready: from the start of the navigation to the page's mark
  "quorvand-ready" (the focus in Side 1), for Quorvand's site and for a
  bare page with the same 15 controls and no WebAssembly; a first visit
  each time, in a Chromium of its own; medians of RUNS;
- a press: Space on Calculate, from the key's keydown to the new caption
  in the result field, median of 5 * RUNS presses;
- the bytes of a first visit: the page, its style and script, the glue and
  the wasm, each gzip -9."""
import gzip
import os
import statistics
import sys

from harness import Session
from harness.chromium import Page, serve

READY = ("document.readyState === 'complete' && performance.getEntriesByName('quorvand-ready').length > 0")


def ready_time(site, runs):
    times = []
    with Session("quorvand-bench-web") as session:
        server, address = serve(session, site)
        for _ in range(runs + 1):  # the first one warms the disk cache
            page = Page(session)
            page.send("Page.navigate", url=address)
            page.wait(READY, "the page to be ready", timeout=30)
            times.append(page.evaluate("performance.getEntriesByName('quorvand-ready')[0].startTime"))
            page.close()
        session.stop(server)
    return times[1:]


def press_time(site, presses):
    with Session("quorvand-bench-web") as session:
        server, address = serve(session, site)
        page = Page(session)
        page.send("Page.navigate", url=address)
        page.wait(READY, "the page to be ready", timeout=30)
        page.evaluate("""(() => {
            globalThis.pressTimes = [];
            let down = 0;
            document.addEventListener("keydown", () => { down = performance.now(); }, true);
            new MutationObserver(() => { if (down) { pressTimes.push(performance.now() - down); down = 0; } })
                .observe(document.getElementById("lblLengthOfSide"), {childList: true, subtree: true,
                                                                       characterData: true});
        })()""")
        for i in range(presses):
            angle = "90" if i % 2 else "60"  # every press a new caption
            page.evaluate("document.getElementById('txtSide1').value = '3';"
                          "document.getElementById('txtSide2').value = '4';"
                          "document.getElementById('txtAngleA').value = '%s';"
                          "document.getElementById('cmdCalculate').focus()" % angle)
            page.key(" ")
            page.wait("pressTimes.length === %d" % (i + 1), "the caption")
        times = page.evaluate("pressTimes")
        page.close()
    return times


def describe(name, values):
    return "%s: median %.1f ms (min %.1f, max %.1f, %d runs)" % (
        name, statistics.median(values), min(values), max(values), len(values))


def main():
    site, bare, runs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
    quorvand = ready_time(site, runs)
    floor = ready_time(bare, runs)
    print(describe("ready, Quorvand", quorvand))
    print(describe("ready, the bare page", floor))
    print("ready: Quorvand / bare page = %.2f" % (statistics.median(quorvand) / statistics.median(floor)))
    print(describe("a press, keydown to caption", press_time(site, 5 * runs)))
    total = 0
    for name in ("index.html", "style.css", "app.js", "quorvand.js", "quorvand.wasm"):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        size = len(gzip.compress(data, 9))
        total += size
        print("first visit: %s %d bytes, %d gzipped" % (name, len(data), size))
    print("first visit: %d bytes gzipped in all" % total)
    return 0


if __name__ == "__main__":
    sys.exit(main())
