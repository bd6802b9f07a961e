"""A Weston compositor in a Session, for the program on Wayland: headless
(no seat, so driven over AT-SPI alone) or with its X11 backend inside the
Session's Xvfb, which gives it a keyboard and a pointer that xdotool feeds
while the program itself sees no X display. Weston logs the protocol
(scope "proto"), which tells the app_id it was given and every commit."""
import os
import re
import subprocess

from . import WAIT, Failure, wait_for

CONFIG = """[core]
idle-time=0
[shell]
startup-animation=none
panel-position=none
background-color=0xff336699
[input-method]
path=
"""
BACKGROUND = (0x33, 0x66, 0x99)


class Weston:
    def __init__(self, session, backend="headless", scale=1, width=1024, height=768, name="quorvand"):
        self.session = session
        self.socket = "wayland-" + name
        self.log = session.path("weston-%s.log" % name)
        config = session.path("weston-%s.ini" % name)
        with open(config, "w") as f:
            f.write(CONFIG)
        command = ["weston", "--backend=%s-backend.so" % backend, "--socket=" + self.socket,
                   "--config=" + config, "--use-pixman", "--width=%d" % width, "--height=%d" % height,
                   "--scale=%d" % scale, "--debug", "--logger-scopes=log,proto", "--log=" + self.log]
        self.process = session.start(command)
        wait_for(lambda: os.path.exists(session.path("runtime", self.socket + ".lock"))
                 and os.path.exists(session.path("runtime", self.socket)), "Weston's socket")
        wait_for(lambda: "wl_surface" in self.read_log(), "Weston's shell to draw")
        self.x11_window = None
        if backend == "x11":
            from .x11 import find_window_by_class
            self.x11_window = find_window_by_class(session, "Weston Compositor")

    def client_env(self):
        """The environment of a client on this compositor: Wayland only."""
        return {"WAYLAND_DISPLAY": self.socket, "QT_QPA_PLATFORM": "wayland", "DISPLAY": ""}

    def read_log(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def app_ids(self):
        """The app_ids clients gave their top-level windows, as Weston logs them."""
        return re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', self.read_log())

    def window_geometry(self):
        """The size of the last window geometry a client gave Weston (its
        part of the surface, title bar included, shadows excluded), or None."""
        sizes = re.findall(r"xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)", self.read_log())
        return tuple(map(int, sizes[-1])) if sizes else None

    def screenshot(self, path):
        """Weston's own picture of its output (weston-screenshooter), moved to path."""
        folder = self.session.path("shots-" + self.socket)
        os.makedirs(folder, exist_ok=True)
        before = set(os.listdir(folder))
        subprocess.run(["weston-screenshooter"], cwd=folder, env=dict(self.session.env, **self.client_env()),
                       timeout=WAIT, check=True, capture_output=True)
        new = sorted(set(os.listdir(folder)) - before)
        if not new:
            raise Failure("weston-screenshooter wrote no picture")
        os.replace(os.path.join(folder, new[-1]), path)
