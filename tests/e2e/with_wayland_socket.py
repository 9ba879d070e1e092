#!/usr/bin/python3
"""Runs a command with a Wayland connection handed over to it, as a
compositor hands one to a client it starts: connected to SOCKET, passed as
an inherited descriptor named by WAYLAND_SOCKET.
Usage: with_wayland_socket.py SOCKET COMMAND [ARGUMENT]..."""
import os
import socket
import sys

connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
connection.connect(sys.argv[1])
descriptor = connection.detach()
os.set_inheritable(descriptor, True)
os.environ["WAYLAND_SOCKET"] = str(descriptor)
os.execvp(sys.argv[2], sys.argv[2:])
