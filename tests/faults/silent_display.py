#!/usr/bin/env python3
"""silent_display.py TRANSPORT ADDRESS [first]: a display server that takes every connection and
never says a word, as a stopped one does; with "first", one that refuses the first X client in
the protocol's words, then goes silent on every later connection (a server that stopped between
one client's check and the next client's use).
  path      a socket file at ADDRESS
  abstract  the abstract socket named ADDRESS
  tcp       127.0.0.1, port ADDRESS
Prints "listening" once it listens; connections are held open until it is killed."""
import socket
import struct
import sys

transport, address = sys.argv[1], sys.argv[2]
answer_first = sys.argv[3:] == ["first"]
if transport == "tcp":
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", int(address)))
else:
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind("\0" + address if transport == "abstract" else address)
server.listen(64)
print("listening", flush=True)


def refuse(connection):
    """Reads the client's setup head and answers that the connection is refused."""
    head = b""
    while len(head) < 12:
        got = connection.recv(12 - len(head))
        if not got:
            return
        head += got
    order = "<" if head[0:1] == b"l" else ">"
    reason = b"stopped"
    padded = reason + b"\0" * (-len(reason) % 4)
    connection.sendall(struct.pack(order + "BBHHH", 0, len(reason), 11, 0, len(padded) // 4) + padded)


held = []
while True:
    connection, _ = server.accept()
    if answer_first:
        refuse(connection)
        answer_first = False
    held.append(connection)
