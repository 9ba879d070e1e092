#!/usr/bin/python3
"""Exits 0 once the Wayland compositor at SOCKET answers a wl_display.sync
(a registry round trip's second half), 1 if it does not within 5 s: the
compositor is up, not merely listening.
Usage: wayland_answers.py SOCKET"""
import socket
import struct
import sys

client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
client.settimeout(5)
try:
    client.connect(sys.argv[1])
    client.sendall(struct.pack("<III", 1, 12 << 16 | 0, 2))  # wl_display.sync, callback 2
    data = b""
    while True:
        chunk = client.recv(4096)
        if not chunk:
            sys.exit(1)
        data += chunk
        while len(data) >= 8:
            sender, size_opcode = struct.unpack("<II", data[:8])
            if sender == 2:  # the callback's done
                sys.exit(0)
            data = data[max(size_opcode >> 16, 8):]
except OSError:
    sys.exit(1)
