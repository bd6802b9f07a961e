"""Debian's Chromium in a Session, driven over the DevTools protocol
(Debian's python3-websocket): headless, or as an app window on the
session's X server for a screen reader. Its profile lives in the session's
scratch folder, and the session ends it; the site is served by
tools/serve_web.py, a process of the session too."""
import json
import os
import tempfile
import time
import urllib.request

from . import WAIT, Failure, read_line_from, wait_for

SERVE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "serve_web.py")
# Quiet, and nothing of Google's: no background networking, component
# updates, sync or first-run pages, which this machine's closed network
# refuses anyway.
# --test-type: no infobar about --no-sandbox, which would take the focus
# from the page of an app window.
FLAGS = ["--no-sandbox", "--test-type", "--disable-gpu", "--disable-quic", "--no-first-run", "--no-default-browser-check",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-default-apps", "--disable-extensions", "--password-store=basic", "--use-mock-keychain"]

# windowsVirtualKeyCode and code of the keys the tests press.
KEYS = {"Tab": (9, "Tab"), "Enter": (13, "Enter"), "KeypadEnter": (13, "NumpadEnter"), " ": (32, "Space"),
        "Escape": (27, "Escape"), "ArrowLeft": (37, "ArrowLeft"), "ArrowUp": (38, "ArrowUp"),
        "ArrowRight": (39, "ArrowRight"), "ArrowDown": (40, "ArrowDown"), "v": (86, "KeyV")}
MODIFIERS = {"alt": 1, "ctrl": 2, "meta": 4, "shift": 8}


def serve(session, site, port=0):
    """Serves site (a folder or a zip) on 127.0.0.1; returns (process, the
    site's address)."""
    read_end, write_end = os.pipe()
    process = session.start(["python3", SERVE, site, "--port", str(port)], stdout=write_end)
    os.close(write_end)
    try:
        address = read_line_from(read_end, "the site's server")
    finally:
        os.close(read_end)
    return process, address


class Page:
    """One page of a Chromium of the session, over its DevTools socket."""

    def __init__(self, session, headless=True, app=None, env=None, flags=()):
        import websocket
        self.session = session
        profile = tempfile.mkdtemp(prefix="chromium-", dir=session.scratch)
        # Its own temporary folders too, which it leaves when it is ended:
        # a short path, since its singleton's socket there must fit a
        # socket address (108 bytes).
        env = dict(env or {}, TMPDIR=tempfile.mkdtemp(prefix="t", dir=session.scratch))
        command = ["chromium", *FLAGS, "--user-data-dir=" + profile, "--remote-debugging-port=0",
                   "--remote-allow-origins=*", *flags]
        if headless:
            command += ["--headless", "--window-size=1024,768", "about:blank"]
        else:
            command += ["--force-renderer-accessibility", "--app=" + app]
        log_path = profile + ".log"
        with open(log_path, "wb") as log:
            self.process = session.start(command, env=env, stderr=log)
        port_file = os.path.join(profile, "DevToolsActivePort")
        try:
            wait_for(lambda: os.path.exists(port_file) and open(port_file).read().count("\n") >= 1,
                     "Chromium to start", timeout=30)
        except Failure:
            with open(log_path, errors="replace") as log:
                said = log.read().strip().splitlines()[-8:]
            raise Failure("Chromium did not start (%s); it said: %s" % (
                "ended with status %s" % self.process.poll() if self.process.poll() is not None else "still running",
                " | ".join(said)))
        port = open(port_file).read().split("\n")[0]

        def page_target():
            with urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port, timeout=WAIT) as reply:
                pages = [t for t in json.load(reply) if t["type"] == "page"]
            return pages[0]["webSocketDebuggerUrl"] if pages else None
        url = wait_for(page_target, "Chromium's page", tolerate=(OSError,))
        self.socket = websocket.create_connection(url, timeout=WAIT, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def close(self):
        self.socket.close()
        self.session.stop(self.process)

    def send(self, method, **params):
        """Calls a DevTools method and returns its result; events that come
        meanwhile are kept in self.events."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)
        raise Failure(method + " had no answer")

    def pump(self):
        """Takes the events that have come, without waiting."""
        self.socket.settimeout(0.01)
        try:
            while True:
                message = json.loads(self.socket.recv())
                if "method" in message:
                    self.events.append(message)
        except Exception:
            pass
        finally:
            self.socket.settimeout(WAIT)

    def evaluate(self, expression, wait=False):
        """The value of a JavaScript expression in the page (awaited with
        wait)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=wait)
        if "exceptionDetails" in result:
            raise Failure("the page threw: %s" % result["exceptionDetails"].get("exception", {}).get("description"))
        return result["result"].get("value")

    def ready(self, what="the page to be ready, the focus in Side 1", timeout=30):
        """Waits until Quorvand's page is ready: loaded, the focus in Side 1."""
        self.wait("document.readyState === 'complete' && document.activeElement"
                  " && document.activeElement.id === 'txtSide1'", what, timeout)

    def settle(self):
        """Lets the page run the tasks that the last events queued (a key's
        click comes as a task of its own)."""
        self.evaluate("new Promise((done) => setTimeout(() => setTimeout(done, 0), 0))", wait=True)

    def wait(self, expression, what, timeout=WAIT):
        """Waits until a JavaScript expression is true in the page."""
        return wait_for(lambda: self.evaluate(expression), what, timeout, tolerate=(Failure,))

    def key(self, key, *modifiers, repeat=False):
        """A real key press and release, as the keyboard gives them: key
        is a KEYS name or one character."""
        bits = sum(MODIFIERS[m] for m in modifiers)
        if key in KEYS:
            code, name = KEYS[key]
        else:  # a character: its letter or digit key, or none of its own
            code = ord(key.upper()) if key.isalnum() else 0
            name = ("Key" + key.upper()) if key.isalpha() else ("Digit" + key) if key.isdigit() else ""
        dom_key = "Enter" if key == "KeypadEnter" else key
        text = {"Enter": "\r", "KeypadEnter": "\r", " ": " "}.get(key, key if len(key) == 1 else "")
        if bits & (MODIFIERS["ctrl"] | MODIFIERS["alt"] | MODIFIERS["meta"]):
            text = ""
        common = dict(modifiers=bits, key=dom_key, code=name, windowsVirtualKeyCode=code,
                      nativeVirtualKeyCode=code, location=3 if key == "KeypadEnter" else 0)
        self.send("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", text=text,
                  unmodifiedText=text, autoRepeat=repeat, **common)
        self.send("Input.dispatchKeyEvent", type="keyUp", **common)

    def type(self, text):
        """Typing, one real key a character."""
        for character in text:
            self.key(character)

    def insert(self, text):
        """Text put in at once, as a paste or an input method puts it."""
        self.send("Input.insertText", text=text)

    def click(self, element_id):
        """A real mouse click in the middle of an element."""
        box = self.evaluate("(() => { const r = document.getElementById(%s).getBoundingClientRect();"
                            " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(element_id))
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)
