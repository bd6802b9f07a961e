"""Quorvand as assistive technology sees it: the running program found on
the accessibility bus by its PID, and its controls by role and name, as a
screen reader finds them. Input goes through xdotool, as a person's would.
Import it after the Session's D-Bus and accessibility bus are up and
use_in_this_process() has pointed this process at them."""
import subprocess

import pyatspi
from gi.repository import GLib

from . import WAIT, Failure, must_end_cleanly, program_command, wait_for

# What the accessibility tree raises while it changes under a query.
TREE_CHANGING = (GLib.GError, LookupError)


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_on_tree(condition, what, timeout=WAIT):
    return wait_for(condition, what, timeout, tolerate=TREE_CHANGING, pump=pump_events)


class Announcements:
    """What a screen reader is told of a new result: the messages announced
    and the new names of labels.

    From Qt 6.8 on, a message is an AT-SPI announcement, recorded from the
    event's own data. Qt 6.4 has no announcement: there the message is a
    notification's name, read as the notification is shown, and a label's
    new name is read as its name change arrives, the moment a screen reader
    reads them too (Qt's name-change events carry the object, not the name)."""

    def __init__(self):
        self.names = []
        self.label_names = []
        pyatspi.Registry.registerEventListener(self._on_showing, "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(self._on_name, "object:property-change:accessible-name")
        pyatspi.Registry.registerEventListener(self._on_announcement, "object:announcement")

    def clear(self):
        del self.names[:]
        del self.label_names[:]

    def _on_announcement(self, event):
        self.names.append(str(event.any_data))

    def _on_showing(self, event):
        if event.detail1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            self.names.append(event.source.name)

    def _on_name(self, event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_LABEL:
            self.label_names.append(event.source.name)


def xdotool(session, *args):
    subprocess.run(["xdotool", *args], check=True, timeout=WAIT, env=session.env,
                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def pointer(session):
    """Where the X pointer is: (x, y)."""
    found = subprocess.run(["xdotool", "getmouselocation", "--shell"], check=True, timeout=WAIT, env=session.env,
                           capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in found.split())
    return int(values["X"]), int(values["Y"])


def type_text(session, text):
    xdotool(session, "type", "--delay", "30", text)


def key(session, *keys):
    xdotool(session, "key", "--delay", "30", *keys)


def type_fields(session, side1, side2, angle):
    """Types the three texts as a person does: each followed by Tab, so
    that the focus ends on Calculate."""
    for text in (side1, side2, angle):
        type_text(session, text)
        key(session, "Tab")


class Program:
    """The program under X in the session's display, or natively on Wayland
    when wayland names a Weston."""

    def __init__(self, session, binary, wayland=None, **extra_env):
        self.session = session
        env = dict(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if wayland is not None:
            env.update(wayland.client_env())
        env.update(extra_env)
        self.process = session.start(program_command(binary), env=env)
        self.app = wait_on_tree(self._find_app, "the program on the accessibility bus")
        self.frame = wait_on_tree(lambda: self.find(role=pyatspi.ROLE_FRAME, name="Quorvand"), "the window Quorvand")
        self.window = None
        if wayland is None:
            from .x11 import find_window
            self.window = find_window(session, self.process.pid, "Quorvand")
            xdotool(session, "windowfocus", "--sync", str(self.window))
        self.side1 = self.find(role=pyatspi.ROLE_TEXT, name="Enter Side 1")
        self.side2 = self.find(role=pyatspi.ROLE_TEXT, name="Enter Side 2")
        self.angle = self.find(role=pyatspi.ROLE_TEXT, name="Enter Angle A")
        self.calculate = self.find(role=pyatspi.ROLE_PUSH_BUTTON, name="Calculate")
        self.clear = self.find(role=pyatspi.ROLE_PUSH_BUTTON, name="Clear")
        self.exit = self.find(role=pyatspi.ROLE_PUSH_BUTTON, name="Exit")
        self.result = self.find(role=pyatspi.ROLE_LABEL, labelled_by="Length of Side")
        for control in ("side1", "side2", "angle", "calculate", "clear", "exit", "result"):
            if getattr(self, control) is None:
                raise Failure("no accessible object for " + control)

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, role, name=None, labelled_by=None, root=None, contains=None):
        """The first descendant of root (the program) with that role, a
        pyatspi.ROLE_* value: compared by value, since the English role
        names differ between AT-SPI releases."""
        def matches(a):
            if a is None or a.getRole() != role:
                return False
            if name is not None and a.name != name:
                return False
            if contains is not None and contains not in a.name:
                return False
            if labelled_by is not None:
                return any(r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                           and any(r.getTarget(i).name == labelled_by for i in range(r.getNTargets()))
                           for r in a.getRelationSet())
            return True
        return pyatspi.utils.findDescendant(root or self.app, matches)

    @staticmethod
    def text(box):
        return box.queryText().getText(0, -1)

    def texts(self):
        """What the three boxes hold."""
        return [self.text(box) for box in (self.side1, self.side2, self.angle)]

    def fill(self, side1, side2, angle):
        """Sets the three boxes through the accessibility interface, as
        assistive technology can (where no keyboard reaches the program)."""
        for box, text in ((self.side1, side1), (self.side2, side2), (self.angle, angle)):
            box.queryEditableText().setTextContents(text)

    @staticmethod
    def press(button):
        """Presses a button through its accessible action."""
        button.queryAction().doAction(0)

    def caption(self):
        """The result field's text, as a screen reader reads it."""
        return self.result.name

    def focused(self):
        return pyatspi.utils.findDescendant(
            self.app, lambda a: a is not None and a.getState().contains(pyatspi.STATE_FOCUSED))

    def focused_is(self, control):
        focused = self.focused()
        return focused is not None and focused.name == control.name and focused.getRole() == control.getRole()

    def click(self, control):
        """A left click in the middle of control. The pointer is moved there
        first and known to be there, also when it was there already (where
        xdotool's own --sync would wait for a motion that never comes)."""
        x, y, w, h = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        target = (x + w // 2, y + h // 2)
        xdotool(self.session, "mousemove", str(target[0]), str(target[1]))
        wait_for(lambda: pointer(self.session) == target, "the pointer at %d,%d" % target)
        xdotool(self.session, "click", "1")

    def alive(self):
        return self.process.poll() is None

    def must_end_cleanly(self, how):
        """Waits for the program to end, which must be with status 0."""
        must_end_cleanly(self.process, how)
