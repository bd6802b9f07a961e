"""Runs Debian's Orca (/usr/bin/orca, a Python program) with its arguments,
its --debug-file written a line at a time instead of in 8 KiB blocks, so
that a test reads each utterance as Orca says it."""
import builtins
import runpy
import sys

_open = builtins.open
_debug_file = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--debug-file=")), None)


def _open_line_buffered(file, mode="r", *args, **kwargs):
    if file == _debug_file and "w" in mode:
        return _open(file, mode, buffering=1)
    return _open(file, mode, *args, **kwargs)


builtins.open = _open_line_buffered
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
