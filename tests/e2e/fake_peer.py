#!/usr/bin/python3
"""A peer that a program may meet as it starts, misbehaving: it listens on a
Unix socket and, to every connection, says nothing ("silent"), answers with
bytes of no protocol ("garbage"), or reads what comes and hangs up ("hangup").
Usage: fake_peer.py silent|garbage|hangup SOCKET_PATH (an "@" first for
Linux's abstract namespace). Runs until killed."""
import os
import socket
import sys
import time

mode, path = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind("\0" + path[1:] if path.startswith("@") else path)
server.listen(16)
held = []
while True:
    connection, _ = server.accept()
    if mode == "garbage":
        connection.sendall(b"\xff\xfeHTTP/1.1 418 teapot\r\n\r\n" * 4)
    elif mode == "hangup":
        connection.settimeout(0.2)
        try:
            connection.recv(4096)
        except OSError:
            pass
        connection.close()
        continue
    held.append(connection)  # silent, and garbage after its bytes: open, and never a word more
