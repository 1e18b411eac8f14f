#!/usr/bin/env python3
"""broken_bus.py MODE SOCKET: a session bus that has gone wrong, listening at SOCKET.
  mute    takes every connection and never says a word
  greets  answers the authentication (OK), then never answers the Hello
Connections are held open until the process is killed."""
import os
import socket
import sys
import threading

mode, path = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(64)
held = []


def serve(connection):
    if mode != "greets":
        return
    data = b""
    while b"\r\n" not in data:
        chunk = connection.recv(4096)
        if not chunk:
            return
        data += chunk
    connection.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
    while connection.recv(4096):  # BEGIN, Hello: read, never answered
        pass


while True:
    connection, _ = server.accept()
    held.append(connection)
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
