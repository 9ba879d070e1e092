#!/usr/bin/python3
"""Prints the names of the running program's labels, one a line, as the
accessibility bus has them now. Status 1 where the program is not on it."""
import sys

import pyatspi

from atspi_support import find_app, walk

app = find_app("turlikon", timeout=1)
if app is None:
    sys.exit(1)
for node, _ in walk(app):
    if node.getRole() == pyatspi.ROLE_LABEL:
        print(node.name)
