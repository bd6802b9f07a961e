"""Windows programs in a Session: a private Wine in the session's scratch
folder, drawn on the session's Xvfb, made by tools/wine.sh and removed
with its wineserver when the session ends."""
import json
import os
import subprocess

from . import WAIT, Failure, wait_for

WINE_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wine.sh")
PREFIX_WAIT = 120  # seconds for wineboot to make a fresh prefix


class Wine:
    """A Wine prefix of the session's own; use it as a context manager,
    inside the session, after session.xvfb()."""

    def __init__(self, session, name="wine", dpi=None):
        self.session = session
        self.env = {"QUORVAND_WINE": session.path(name)}
        self.dpi = dpi

    def _run(self, *args, timeout=WAIT, env=None):
        return subprocess.run([WINE_SH, *args], env=dict(self.session.env, **self.env, **(env or {})),
                              capture_output=True, text=True, timeout=timeout)

    def __enter__(self):
        made = self._run("create", "x11", timeout=PREFIX_WAIT)
        if made.returncode != 0:
            raise Failure("no Wine prefix: " + (made.stderr.strip() or "wine.sh create failed"))
        if self.dpi:  # the display's DPI, as Windows' display settings set it
            done = self._run("run", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                             "REG_DWORD", "/d", str(self.dpi), "/f")
            if done.returncode != 0:
                raise Failure("the DPI was not set: " + done.stderr.strip())
        return self

    def __exit__(self, *exc):
        self._run("remove", timeout=PREFIX_WAIT)
        return False

    def start(self, exe, **extra_env):
        """Starts a Windows program in the prefix, as a process of the
        session."""
        return self.session.start([WINE_SH, "run", exe], env=dict(self.env, **extra_env))

    def probe(self, probe_exe, *args, **extra_env):
        """What probe_exe prints of the running window, as a dict, run with
        args. Wine
        keeps one user locale for all the programs of a prefix, set by the
        one started last: give the probe the program's own
        (QUORVAND_WINE_LOCALE)."""
        done = self._run("run", probe_exe, *args, env=extra_env)
        if done.returncode != 0:
            raise Failure("the probe failed: " + done.stderr.strip())
        try:
            return json.loads(done.stdout.strip().splitlines()[-1])
        except (ValueError, IndexError):
            raise Failure("the probe printed no state: %r" % done.stdout)

    def wait_state(self, probe_exe, condition, what, timeout=WAIT, **extra_env):
        """Probes until condition(state) holds; returns that state."""
        states = []

        def check():
            states.append(self.probe(probe_exe, **extra_env))
            return states[-1] if condition(states[-1]) else None
        try:
            return wait_for(check, what, timeout)
        except Failure:
            raise Failure("timed out waiting for %s; the window last read %s" % (what, states[-1] if states else None))
