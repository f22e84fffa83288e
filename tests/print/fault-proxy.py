#!/usr/bin/python3
"""A loopback proxy in front of a print server that injects network faults, for tests.

    fault-proxy.py UPSTREAM_PORT MODE_FILE

Listens on a free port of 127.0.0.1, prints it on the first line of its output, and hands every
connection it accepts to 127.0.0.1:UPSTREAM_PORT in the mode that MODE_FILE holds when the client
first sends on it (a missing or empty file is "pass"): a connection made ahead of its first
request meets the server as it is at that request:

    pass     forwards both ways, untouched
    silent   reads whatever the client sends and never answers: a server that never replies
    cut      forwards, but a request that sends more than 1000 bytes without an answer in between
             (the upload of a document) is cut there: neither side gets another byte, and both
             connections are closed
    hold     forwards, but a request that sends more than 1000 bytes without an answer in between
             (the upload of a document) is held there: the rest never reaches the server, and
             the connections stay open until the client closes its own; MODE_FILE.held is
             written once a request is held
    late     forwards, but each answer of the server reaches the client 2 seconds late
    lose-answer  forwards, but once a request has sent more than 1000 bytes without an answer
             (the upload of a document), the server's answers on that connection are dropped,
             and every connection after it is silent, until the mode changes: the document
             arrived whole, but the client is never told; MODE_FILE.held is written once an
             answer is dropped

It ends by itself when the process that started it ends.
"""
import os
import selectors
import socket
import sys
import threading
import time

CUT_AFTER = 1000


def mode_of(path):
    try:
        with open(path, encoding="ascii") as file:
            return file.read().strip() or "pass"
    except OSError:
        return "pass"


def close(*sockets):
    for each in sockets:
        try:
            each.close()
        except OSError:
            pass


def stay_silent(client):
    try:
        while client.recv(65536):
            pass
    except OSError:
        pass
    close(client)


class Muted:
    """Set once an answer was lost; cleared when the mode changes."""

    since_upload = False
    lock = threading.Lock()


def note_held(mode_file):
    with open(mode_file + ".held", "w", encoding="ascii"):
        pass


LATE_SECONDS = 2


def forward(client, upstream_port, cut, lose_answer, hold, mode_file, late=False):
    try:
        server = socket.create_connection(("127.0.0.1", upstream_port))
    except OSError:
        close(client)
        return
    peers = {client: server, server: client}
    selector = selectors.DefaultSelector()
    selector.register(client, selectors.EVENT_READ)
    selector.register(server, selectors.EVENT_READ)
    unanswered = 0  # bytes the client sent since the server last sent anything
    held = False
    asked = False  # the client sent a request the server has not begun to answer
    try:
        while True:
            for key, _ in selector.select():
                source = key.fileobj
                data = source.recv(65536)
                if not data:
                    return
                if source is server:
                    if Muted.since_upload and lose_answer:
                        note_held(mode_file)
                        continue
                    unanswered = 0
                    if late and asked:
                        time.sleep(LATE_SECONDS)
                    asked = False
                elif lose_answer and unanswered + len(data) > CUT_AFTER:
                    Muted.since_upload = True
                elif hold:
                    if held:
                        continue
                    if unanswered + len(data) > CUT_AFTER:
                        peers[source].sendall(data[: max(0, CUT_AFTER - unanswered)])
                        held = True
                        note_held(mode_file)
                        continue
                    unanswered += len(data)
                elif cut:
                    if unanswered + len(data) > CUT_AFTER:
                        peers[source].sendall(data[: max(0, CUT_AFTER - unanswered)])
                        return
                    unanswered += len(data)
                if source is client:
                    asked = True
                peers[source].sendall(data)
    except OSError:
        pass
    finally:
        selector.close()
        close(client, server)


def watch_parent(parent):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    upstream_port, mode_file = int(sys.argv[1]), sys.argv[2]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, upstream_port, mode_file),
                         daemon=True).start()


def serve(client, upstream_port, mode_file):
    """The connection in the mode of its first request's moment."""
    try:
        if not client.recv(1, socket.MSG_PEEK):
            client.close()
            return
    except OSError:
        client.close()
        return
    with Muted.lock:
        mode = mode_of(mode_file)
        if mode != "lose-answer":
            Muted.since_upload = False
        silent = mode == "silent" or (mode == "lose-answer" and Muted.since_upload)
    if silent:
        stay_silent(client)
    else:
        forward(client, upstream_port, mode == "cut", mode == "lose-answer", mode == "hold",
                mode_file, mode == "late")


if __name__ == "__main__":
    main()
