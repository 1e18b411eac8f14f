#!/usr/bin/env python3
"""silent_display.py TRANSPORT ADDRESS: a display server that takes every connection and never
says a word, as a stopped one does.
  path      a socket file at ADDRESS
  abstract  the abstract socket named ADDRESS
  tcp       127.0.0.1, port ADDRESS
Prints "listening" once it listens; connections are held open until it is killed."""
import socket
import sys

transport, address = sys.argv[1], sys.argv[2]
if transport == "tcp":
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", int(address)))
else:
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind("\0" + address if transport == "abstract" else address)
server.listen(64)
print("listening", flush=True)
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
