#!/usr/bin/python3
"""Asks an X11 window to close, as a window manager's close button does.
Usage: x11_close.py WINDOW_ID"""
import sys

from xserver import close_window

if __name__ == "__main__":
    close_window(int(sys.argv[1], 0))
