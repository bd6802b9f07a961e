"""Quorvand in the browser end to end: the site served on 127.0.0.1 (a
folder, or the zip that package.sh --web writes), in Debian's Chromium,
driven by real key and mouse events over the DevTools protocol.

    e2e_web.py headless SITE ROWS_COMMAND...   the page in headless Chromium
    e2e_web.py orca SITE                       Orca with Chromium as an app window

In headless Chromium: the behaviour rows that a browser can express
(ROWS_COMMAND prints them as JSON), the typical road and its digits, the
page's own dialog, a German browser, the accessibility tree, the policy in
force with no violation, no request to another origin, a phone's width,
offline use after the server stops, and Exit. With Orca: what it says of a
result. Every process it starts it ends, every wait is bounded, the whole
run too, and it leaves nothing behind."""
import json
import os
import subprocess
import sys

from harness import WAIT, Failure, Session, run_within

LIMIT = 280  # seconds for a whole run
FIELDS = ["txtSide1", "txtSide2", "txtAngleA", "lblLengthOfSide"]
KEY_NAMES = {"Tab": "Tab", "Return": "Enter", "KeypadEnter": "KeypadEnter", "Space": " ", "Escape": "Escape",
             "Left": "ArrowLeft", "Right": "ArrowRight", "Up": "ArrowUp", "Down": "ArrowDown"}
# Window events, which a page cannot be put through: a browser keeps the
# focus of a page's document across them by itself.
WINDOW_EVENTS = {"deactivate", "activate", "minimise", "restore", "modal"}
OVERFLOW_MESSAGE = ("Overflow: Side 1 is larger than 3.402823E+38, "
                    "the largest value this calculator holds.")

STATE = """(() => {
    const active = document.activeElement;
    const box = active && active.tagName === "INPUT" ? active : null;
    const result = document.getElementById("lblLengthOfSide");
    const shown = result.querySelector("[aria-hidden]");
    return {focus: active ? active.id : null,
            texts: ["txtSide1", "txtSide2", "txtAngleA"].map((id) => document.getElementById(id).value)
                   .concat([shown ? shown.textContent : result.textContent]),
            selection: box ? [box.selectionStart, box.selectionEnd] : null,
            dialog: document.getElementById("errorBox").open
                    ? document.getElementById("errorMessage").textContent : null};
})()"""


def expect(page, condition, what, timeout=WAIT):
    states = []

    def check():
        states.append(page.evaluate(STATE))
        return condition(states[-1])
    try:
        from harness import wait_for
        wait_for(check, what, timeout)
    except Failure:
        raise Failure("timed out waiting for %s; the page last read %r" % (what, states[-1] if states else None))
    print("  ok:", what)
    return states[-1]


def open_page(page, address):
    page.send("Page.navigate", url=address)
    page.ready("the page to be ready, the focus in Side 1")


def set_start(page, row):
    page.evaluate("""(() => {
        const texts = %s;
        ["txtSide1", "txtSide2", "txtAngleA"].forEach((id, i) => { document.getElementById(id).value = texts[i]; });
        globalThis.quorvandView.setResult(texts[3], "");
        document.getElementById("lblLengthOfSide").querySelector(".visually-hidden").textContent = "";
        const start = document.getElementById(%s);
        start.focus();
        if (start.tagName === "INPUT") start.setSelectionRange(start.value.length, start.value.length);
    })()""" % (json.dumps(row["startTexts"]), json.dumps(row["startFocus"])))


def play(page, row):
    """Plays a row's steps with real events; a dialog that opens is read
    and dismissed with Enter, as a user does. Returns the messages read."""
    messages = []
    for step in row["steps"]:
        kind = step["kind"]
        if kind == "key":
            modifiers = [m for m, on in (("shift", step["shift"]), ("ctrl", step["control"]),
                                         ("alt", step["alt"])) if on]
            page.key(KEY_NAMES[step["key"]], *modifiers, repeat=step["held"])
        elif kind == "type":
            for character in step["text"]:
                if ord(character) < 0x80:
                    page.key(character)
                else:
                    page.insert(character)
        elif kind == "paste":
            page.insert(step["text"])
        elif kind == "click":
            page.click(step["control"])
        page.settle()
        state = page.evaluate(STATE)
        if state["dialog"] is not None:
            messages.append(state["dialog"])
            page.key("Enter")
            page.wait("!document.getElementById('errorBox').open", "the dialog to close")
    return messages


def behaviour_rows(page, rows):
    print("the behaviour rows that a page can express")
    played = 0
    for row in rows:
        if "web" in row["notOn"] or any(step["kind"] in WINDOW_EVENTS for step in row["steps"]):
            continue
        set_start(page, row)
        messages = play(page, row)
        state = page.evaluate(STATE)
        where = "%s (line %d)" % (row["name"], row["line"])
        if state["focus"] != row["focus"]:
            raise Failure("%s: the focus is on %s, not %s" % (where, state["focus"], row["focus"]))
        for name, got, wanted in zip(FIELDS, state["texts"], row["texts"]):
            if got != wanted:
                raise Failure("%s: %s holds %r, not %r" % (where, name, got[:60], wanted[:60]))
        if state["selection"] is not None:
            start, end = state["selection"]
            whole = start == 0 and end == len(state["texts"][FIELDS.index(row["focus"])])
            if (whole if row["selected"] else start == end) is False:
                raise Failure("%s: the selection is %d-%d" % (where, start, end))
        if messages != ([row["error"]] if row["error"] else []):
            raise Failure("%s: the dialog said %r" % (where, messages))
        played += 1
    print("  ok: %d rows, as on the desktop" % played)


def accessibility_tree(page):
    print("the accessibility tree")
    page.send("Accessibility.enable")
    nodes = page.send("Accessibility.getFullAXTree")["nodes"]

    def value(node, key):
        return (node.get(key) or {}).get("value")

    def properties(node):
        return {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
    named = {value(n, "name"): n for n in nodes
             if not n.get("ignored") and value(n, "role") in ("textbox", "status", "button")}
    for label in ("Enter Side 1", "Enter Side 2", "Enter Angle A"):
        if label not in named or value(named[label], "role") != "textbox":
            raise Failure("no text box named %r" % label)
    result = named.get("Length of Side")
    if not result or value(result, "role") != "status":
        raise Failure("no status named 'Length of Side': %r" % result)
    live = properties(result)
    if live.get("live") != "polite" or live.get("atomic") is not True:
        raise Failure("the result is not a polite, atomic live region: %r" % live)
    for button in ("Calculate", "Clear", "Exit"):
        if button not in named or value(named[button], "role") != "button":
            raise Failure("no button named %r" % button)
    order = [value(n, "name") for n in nodes if not n.get("ignored") and value(n, "role") in ("textbox", "status", "button")]
    if order != ["Enter Side 1", "Enter Side 2", "Enter Angle A", "Length of Side", "Calculate", "Clear", "Exit"]:
        raise Failure("the fields and buttons read in the order %r" % order)
    print("  ok: the boxes named by their labels, the result a polite atomic status named 'Length of Side',"
          " three buttons, all in reading order")
    page.send("Accessibility.disable")


def the_dialog(page):
    print("the page's own dialog")
    set_start(page, {"startTexts": ["1e39", "4", "90", ""], "startFocus": "cmdCalculate"})
    page.key(" ")
    page.wait("document.getElementById('errorBox').open", "the dialog to open")
    page.send("Accessibility.enable")
    nodes = page.send("Accessibility.getFullAXTree")["nodes"]
    page.send("Accessibility.disable")
    dialogs = [n for n in nodes if (n.get("role") or {}).get("value") == "alertdialog"]
    if len(dialogs) != 1 or (dialogs[0].get("name") or {}).get("value") != "Quorvand":
        raise Failure("no alert dialog named Quorvand: %r" % dialogs)
    description = (dialogs[0].get("description") or {}).get("value")
    if description != OVERFLOW_MESSAGE:
        raise Failure("the dialog's description is %r" % description)
    expect(page, lambda s: s["focus"] == "errorOk", "an alert dialog named Quorvand, described by its message,"
           " the focus on OK")
    page.key("Escape")
    expect(page, lambda s: s["dialog"] is None and s["focus"] == "txtSide1" and s["selection"] == [0, 4],
           "Escape dismisses it; the focus on Side 1, its text selected")
    set_start(page, {"startTexts": ["1e39", "4", "90", ""], "startFocus": "cmdCalculate"})
    page.key(" ")
    page.wait("document.getElementById('errorBox').open", "the dialog to open")
    page.key(" ")
    expect(page, lambda s: s["dialog"] is None and s["focus"] == "txtSide1", "Space on OK dismisses it too")


def typical_road(page):
    print("typing 3, Tab, 4, Tab, 90, Tab, Space")
    page.type("3")
    page.key("Tab")
    page.type("4")
    page.key("Tab")
    page.type("90")
    page.key("Tab")
    expect(page, lambda s: s["focus"] == "cmdCalculate", "Tab three times reaches Calculate")
    page.key(" ")
    expect(page, lambda s: s["texts"][3] == "4.999999" and s["focus"] == "cmdClear",
           "the result reads 4.999999, the focus on Clear")
    page.key("Tab")
    page.key("Tab")
    state = page.evaluate(STATE)
    if state["focus"] in FIELDS + ["cmdCalculate", "cmdClear", "cmdExit"]:
        raise Failure("Tab after Exit stays in the form (on %s): a keyboard trap" % state["focus"])
    print("  ok: Tab after Exit leaves the form, where the browser sends it")


def digits(page, rows_of_digits):
    print("the core's digits through the page")
    for side1, side2, angle, caption in rows_of_digits:
        set_start(page, {"startTexts": [side1, side2, angle, ""], "startFocus": "cmdCalculate"})
        page.key(" ")
        expect(page, lambda s, c=caption: s["texts"][3] == c, "%s, %s, %s give %s" % (side1, side2, angle, caption))


def policy_and_origins(page, address):
    print("the policy in force, and nothing from another origin")
    page.pump()
    requests = [e["params"]["request"]["url"] for e in page.events if e["method"] == "Network.requestWillBeSent"]
    foreign = [u for u in requests if not u.startswith(address)]
    if foreign or not requests:
        raise Failure("requests to another origin: %r (of %d)" % (foreign, len(requests)))
    print("  ok: %d requests, all to %s" % (len(requests), address))
    console = [e for e in page.events if e["method"] == "Runtime.exceptionThrown"
               or (e["method"] == "Log.entryAdded" and e["params"]["entry"]["level"] == "error")]
    violations = page.evaluate("globalThis.violations")
    if console or violations:
        raise Failure("errors in the console: %r; violations of the policy: %r" % (console, violations))
    print("  ok: no error in the console, and no violation of the policy")
    page.evaluate("(() => { const s = document.createElement('script'); s.textContent = 'globalThis.ran = 1';"
                  " document.head.append(s); })()")
    # Refused by each of the two policies: the page's <meta> and the server's header.
    page.wait("globalThis.violations.length > 0", "an inline script to be refused")
    page.settle()
    refused = page.evaluate("globalThis.violations")
    if page.evaluate("globalThis.ran === 1") or set(refused) != {"script-src-elem inline"}:
        raise Failure("an inline script ran, or was refused as %r" % refused)
    print("  ok: an inline script is refused")


def phone_width(page, address):
    print("a phone's width")
    page.send("Emulation.setDeviceMetricsOverride", width=360, height=740, deviceScaleFactor=2, mobile=True)
    open_page(page, address)
    width = page.evaluate("document.documentElement.scrollWidth")
    right = page.evaluate("document.getElementById('cmdExit').getBoundingClientRect().right")
    if width > 360 or right > 360:
        raise Failure("the page is %d pixels wide, Exit ends at %d, on a 360-pixel screen" % (width, right))
    print("  ok: the whole form fits 360 pixels, with no sideways scrolling")
    page.send("Emulation.clearDeviceMetricsOverride")


def german(page, address):
    print("a German browser")
    page.send("Emulation.setLocaleOverride", locale="de-DE")
    open_page(page, address)
    set_start(page, {"startTexts": ["3", "4", "90", ""], "startFocus": "cmdCalculate"})
    page.key(" ")
    expect(page, lambda s: s["texts"][3] == "4,999999", "the result reads 4,999999")
    page.send("Emulation.setLocaleOverride")


def offline(session, page, server):
    print("offline, after the server stops")
    page.wait("navigator.serviceWorker.controller !== null", "the service worker to take the page", timeout=30)
    session.stop(server)
    page.send("Page.reload")
    page.ready("the page to be ready again, offline")
    set_start(page, {"startTexts": ["3", "4", "90", ""], "startFocus": "cmdCalculate"})
    page.key(" ")
    expect(page, lambda s: s["texts"][3] == "4.999999", "offline, 3 4 90 still give 4.999999")


def exit_in_a_tab(page):
    print("Exit in a tab")
    set_start(page, {"startTexts": ["3", "4", "90", ""], "startFocus": "cmdExit"})
    page.key(" ")
    page.wait("!document.getElementById('ended').hidden && document.getElementById('stage').hidden"
              " && document.activeElement.id === 'restart'", "the page to say that Quorvand has ended")
    print("  ok: the form gives way to 'Quorvand has ended', the focus on Start again")
    page.key(" ")
    page.ready("Start again to open the form again")
    print("  ok: Start again opens the form again")


def headless(site, rows_command):
    from harness.chromium import Page, serve
    rows = json.loads(subprocess.run(rows_command, check=True, capture_output=True, text=True,
                                     timeout=WAIT).stdout)
    with Session("qweb") as session:
        server, address = serve(session, site)
        page = Page(session)
        page.send("Network.enable")
        page.send("Log.enable")
        page.send("Runtime.enable")
        page.send("Page.enable")
        page.send("Page.addScriptToEvaluateOnNewDocument", source="globalThis.violations = [];"
                  " document.addEventListener('securitypolicyviolation', (e) =>"
                  " globalThis.violations.push(e.violatedDirective + ' ' + e.blockedURI));")
        open_page(page, address)
        typical_road(page)
        open_page(page, address)
        behaviour_rows(page, rows)
        digits(page, [("3", "4", "90", "4.999999"), ("1", "1", "60", "0.9999998"), ("12345678", "0", "90",
                       "1.234568E+07"), ("0.00001", "0", "0", "1E-05"), ("-3", "4", "90", "5.000001")])
        the_dialog(page)
        accessibility_tree(page)
        policy_and_origins(page, address)
        phone_width(page, address)
        german(page, address)
        open_page(page, address)
        offline(session, page, server)
        exit_in_a_tab(page)
        page.close()


def orca(site):
    from harness.chromium import Page, serve
    from harness.quorvand import key, type_text
    from harness.screen_reader import ScreenReader
    with Session("qweb") as session:
        session.dbus()
        session.xvfb()
        session.accessibility()
        session.window_manager()
        session.use_in_this_process()
        reader = ScreenReader(session)
        reader.wait_for_speech(r"^Screen reader on", "Orca to start", timeout=30)
        _, address = serve(session, site)
        page = Page(session, headless=False, app=address)
        page.ready("the page to be ready")
        # Orca reads the page once it has taken it in, whenever that is (Orca
        # 43 says "Finished loading", Orca 48 nothing): until then a focus
        # change goes unsaid, so Tab is tried again until Orca reads.
        for attempt in range(6):
            key(session, "Tab")
            try:
                reader.wait_for_speech(r"Enter Side 2", "Orca to announce the second box, by its label", timeout=5)
                break
            except Failure:
                if attempt == 5:
                    raise
                key(session, "shift+Tab")
        key(session, "shift+Tab")
        reader.wait_for_speech(r"Enter Side 1", "Orca to announce the first box, by its label")
        print("Orca: 3, Tab, 4, Tab, 90, Tab, Space")
        for text, heard in (("3", "Enter Side 2"), ("4", "Enter Angle A"), ("90", "Calculate")):
            type_text(session, text)
            key(session, "Tab")
            reader.wait_for_speech(heard, "Orca to announce %s as the focus comes to it" % heard)
        print("  ok: Orca announces each box by its label, and Calculate")
        key(session, "space")
        said = reader.wait_for_speech(r"4\.999999", "the result")
        key(session, "Tab")
        said += reader.wait_for_speech(r"Exit", "Tab to Exit announced")
        heard = [s for s in said if "4.999999" in s]
        if len(heard) != 1:
            raise Failure("expected 4.999999 once; Orca said %r" % said)
        print("  ok: Orca says %r once; in all: %r" % (heard[0], said))
        page.close()


def main():
    suite, site = sys.argv[1], os.path.abspath(sys.argv[2])
    if suite == "headless":
        return run_within(LIMIT, "e2e web", lambda: headless(site, sys.argv[3:]))
    return run_within(LIMIT, "e2e web orca", lambda: orca(site))


if __name__ == "__main__":
    sys.exit(main())
