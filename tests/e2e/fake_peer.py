#!/usr/bin/python3
"""A peer that a program may meet as it starts, misbehaving: it listens on a
Unix socket and, to every connection, says nothing ("silent"), answers with
bytes of no protocol ("garbage"), or reads what comes and hangs up
("hangup"). "wayland-once" is a Wayland compositor for one round trip:
its first client's wl_display.sync is answered (a registry with nothing in
it), and every later client is hung up on once it has spoken. "full" never
accepts, and fills its queue of connections waiting to be accepted with
clients of its own, as a frozen peer's fills: a connect() to it then
blocks, or fails at once with EAGAIN where it does not block. "ice-once" is
a session manager that answers ICE's byte-order message, and then never a
word more; "ice-setup-once" one that also accepts the connection's setup,
and then never answers XSMP's protocol setup. "tcp-full" is "full" on TCP, at HOST:PORT: a host that drops
every connection's first packet, as one behind a black hole. "udp-silent"
reads datagrams at HOST:PORT and answers none: a name server that does not
answer. "x-once" is an X server that answers its first client's connection
setup (with a refusal, which is an answer all the same) and never says a
word to a later one. "x-setup" is an X server that accepts every client's
connection setup, with a screen, and then answers no request. "bus-once" is
a D-Bus bus that authenticates its clients and answers their Hello, and then
never a word more.
Usage: fake_peer.py MODE SOCKET_PATH (an "@" first for Linux's abstract
namespace). Runs until killed."""
import socket
import struct
import sys

mode, path = sys.argv[1], sys.argv[2]
if mode in ("tcp-full", "udp-silent"):
    host, port = path.rsplit(":", 1)
    if mode == "udp-silent":
        datagrams = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        datagrams.bind((host, int(port)))
        while True:
            datagrams.recv(4096)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind((host, int(port)))
    listener.listen(0)
    queued = []
    for _ in range(4):  # the queue holds one or two; the rest wait in SYN_SENT
        client = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        client.setblocking(False)
        try:
            client.connect((host, int(port)))
        except BlockingIOError:
            pass
        queued.append(client)
    __import__("signal").pause()
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind("\0" + path[1:] if path.startswith("@") else path)
held = []
answered = False
if mode == "full":
    server.listen(0)
    address = "\0" + path[1:] if path.startswith("@") else path
    while True:
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        client.setblocking(False)
        try:
            client.connect(address)
        except BlockingIOError:
            break
        held.append(client)
    signal_pause = __import__("signal").pause
    while True:
        signal_pause()
server.listen(16)


def answer_sync(connection):
    """Reads requests until wl_display.sync (object 1, opcode 0) and sends
    its callback's done event, and the display's delete_id of the callback,
    as libwayland's compositors do."""
    data = b""
    while True:
        chunk = connection.recv(4096)
        if not chunk:
            return
        data += chunk
        while len(data) >= 8:
            sender, size_opcode = struct.unpack("<II", data[:8])
            size, opcode = size_opcode >> 16, size_opcode & 0xFFFF
            if len(data) < size:
                break
            if sender == 1 and opcode == 0:
                callback = struct.unpack("<I", data[8:12])[0]
                connection.sendall(struct.pack("<III", callback, 12 << 16 | 0, 1) +
                                   struct.pack("<III", 1, 12 << 16 | 1, callback))
                return
            data = data[size:]


def x_setup():
    """An X server's acceptance of a connection setup, little-endian: one
    screen of 640 x 480, 24 bits deep, in one TrueColor visual."""
    vendor = b"fake"
    formats = struct.pack("<BBB5x", 1, 1, 32) + struct.pack("<BBB5x", 24, 32, 32)
    visual = struct.pack("<IBBHIII4x", 0x21, 4, 8, 256, 0xFF0000, 0xFF00, 0xFF)
    depth = struct.pack("<BxH4x", 24, 1) + visual
    screen = struct.pack("<IIIIIHHHHHHIBBBB", 0x100, 0x20, 0xFFFFFF, 0, 0, 640, 480, 169, 127, 1, 1, 0x21, 0, 0,
                         24, 1) + depth
    body = struct.pack("<IIIIHHBBBBBBBB4x", 1, 0x200000, 0x1FFFFF, 0, len(vendor), 65535, 1, 2, 0, 0, 32, 32, 8,
                       255) + vendor + b"\0" * (-len(vendor) % 4) + formats + screen
    return struct.pack("<BxHHH", 1, 11, 0, len(body) // 4) + body


def bus_hello(connection):
    """The bus's side of authentication and Hello."""
    connection.settimeout(5)
    data = b""
    begun = False
    while not begun:
        chunk = connection.recv(4096)
        if not chunk:
            return
        data += chunk
        while not begun and b"\r\n" in data:
            line, data = data.split(b"\r\n", 1)
            if line.lstrip(b"\0").startswith(b"AUTH"):
                connection.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
            elif line.startswith(b"NEGOTIATE_UNIX_FD"):
                connection.sendall(b"AGREE_UNIX_FD\r\n")
            elif line.startswith(b"BEGIN"):
                begun = True
    while len(data) < 16:
        data += connection.recv(4096)
    serial = struct.unpack("<I", data[8:12])[0]
    body = struct.pack("<I", 4) + b":1.1\0"
    fields = bytes([5, 1]) + b"u\0" + struct.pack("<I", serial) + bytes([8, 1]) + b"g\0" + bytes([1]) + b"s\0"
    header = struct.pack("<cBBBIII", b"l", 2, 0, 1, len(body), 1, len(fields)) + fields
    connection.sendall(header + b"\0" * (-len(header) % 8) + body)


while True:
    connection, _ = server.accept()
    if mode == "x-once" and not answered:
        answered = True
        connection.settimeout(2)
        try:
            connection.recv(12)
            connection.sendall(bytes([0, 0, 11, 0, 0, 0, 0, 0]))  # Failed, no reason, protocol 11.0
        except OSError:
            pass
    if mode == "x-setup":
        connection.settimeout(2)
        try:
            connection.recv(4096)
            connection.sendall(x_setup())
        except OSError:
            pass
    if mode == "bus-once":
        try:
            bus_hello(connection)
        except OSError:
            pass
        held.append(connection)
        continue
    if mode == "wayland-once" and not answered:
        answered = True
        answer_sync(connection)
        held.append(connection)
        continue
    if mode in ("hangup", "wayland-once"):
        connection.settimeout(0.2)
        try:
            connection.recv(4096)
        except OSError:
            pass
        connection.close()
        continue
    if mode == "ice-setup-once":
        connection.settimeout(2)
        try:
            connection.recv(8)
            connection.sendall(bytes([0, 1, 0, 0, 0, 0, 0, 0]))
            header = connection.recv(8)  # ConnectionSetup's header, then its body
            left = struct.unpack("<I", header[4:8])[0] * 8
            while left > 0:
                left -= len(connection.recv(left))
            # ConnectionReply (6): version 0, an empty vendor and release.
            connection.sendall(bytes([0, 6, 0, 0, 1, 0, 0, 0]) + bytes(8))
        except OSError:
            pass
    if mode == "ice-once":
        connection.settimeout(2)
        try:
            connection.recv(8)
            connection.sendall(bytes([0, 1, 0, 0, 0, 0, 0, 0]))  # major opcode 0, ICE_ByteOrder 1, little-endian
        except OSError:
            pass
    if mode == "garbage":
        connection.sendall(b"\xff\xfeHTTP/1.1 418 teapot\r\n\r\n" * 4)
    held.append(connection)  # silent, and garbage after its bytes: open, and never a word more
