"""Debian's screen reader in a Session: speech-dispatcher with espeak-ng
speaking to libao's null output, and Orca with default settings writing
what it would say to its debug log.

Orca runs alone in a PID namespace of its own: it refuses to start while it
sees any other process named orca of the same user (a user's own screen
reader, another checkout's test run), and there it sees none."""
import os
import re

from . import WAIT, Failure, wait_for

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?[\[{]")


class ScreenReader:
    def __init__(self, session):
        self.session = session
        self.log = session.path("orca-debug.log")
        config = session.path("config", "speech-dispatcher")
        os.makedirs(config)
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "libao"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\n')
        with open(session.path("home", ".libao"), "w") as f:
            f.write("default_driver=null\n")
        # In the foreground, so that it is ended by its PID with its modules.
        session.start(["speech-dispatcher", "--run-single", "--timeout", "0"])
        alone = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
        if os.geteuid() != 0:
            alone[1:1] = ["--user", "--map-current-user"]
        self.output = session.path("orca-output.log")
        with open(self.output, "w") as output:
            self.orca = session.start(alone + ["/usr/bin/python3", os.path.join(os.path.dirname(__file__),
                                                                                "orca_line_buffered.py"),
                                               "--debug-file=" + self.log], stdout=output, stderr=output)
        self.heard = 0  # how much of the log has been looked at

    def orca_said(self):
        """What Orca wrote to its standard output and error, last lines."""
        try:
            with open(self.output, errors="replace") as f:
                return " | ".join(line.strip() for line in f.readlines()[-5:] if line.strip())
        except FileNotFoundError:
            return ""

    def spoken(self):
        """Everything Orca has said so far, one utterance a line."""
        try:
            with open(self.log, errors="replace") as f:
                return [m.group(1) for m in map(SPOKEN.search, f) if m]
        except FileNotFoundError:
            return []

    def wait_for_speech(self, pattern, what, timeout=WAIT):
        """Waits until Orca says something matching pattern (a regular
        expression) after what was waited for last; returns all it said in
        between, up to and including that."""
        expression = re.compile(pattern)

        def said():
            new = self.spoken()[self.heard:]
            for i, utterance in enumerate(new):
                if expression.search(utterance):
                    return new[:i + 1]
            return None
        try:
            utterances = wait_for(said, what, timeout)
        except Failure:
            message = "%s: Orca said only %r" % (what, self.spoken()[self.heard:])
            if self.orca.poll() is not None:
                message += "; Orca ended with status %d: %s" % (self.orca.returncode, self.orca_said())
            raise Failure(message)
        self.heard += len(utterances)
        return utterances

    def wait_for_speech_all(self, patterns, what, timeout=WAIT):
        """Waits until Orca has said something matching each of patterns,
        in any order; returns all it said up to the last of them."""
        said = []
        remaining = [re.compile(p) for p in patterns]
        while remaining:
            new = self.wait_for_speech("|".join("(?:%s)" % r.pattern for r in remaining), what, timeout)
            said += new
            remaining = [r for r in remaining if not any(r.search(s) for s in new)]
        return said
