"""The arrow keys on the row of buttons, as the form's rule has them, for
the end-to-end flows of every window: Left and Up go to the button before,
Right and Down to the one after, wrapping around within the row."""

BUTTONS = ["cmdCalculate", "cmdClear", "cmdExit"]
KEYS = {"Left": -1, "Up": -1, "Right": 1, "Down": 1}
BACK = {"Left": "Right", "Right": "Left", "Up": "Down", "Down": "Up"}


def walk():
    """(key, focus before, focus after) for every arrow key on every
    button, starting on Calculate: each arrow, then the one that comes back,
    then Right to the next button."""
    for i, button in enumerate(BUTTONS):
        for key, step in KEYS.items():
            target = BUTTONS[(i + step) % len(BUTTONS)]
            yield key, button, target
            yield BACK[key], target, button
        if i + 1 < len(BUTTONS):
            yield "Right", button, BUTTONS[i + 1]
