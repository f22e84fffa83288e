#!/usr/bin/python3
"""A loopback proxy in front of a print server that notes when the server asks for a password.

    question-proxy.py UPSTREAM_PORT QUESTIONS_FILE

Listens on a free port of 127.0.0.1, prints it on the first line of its output, and forwards
every connection it accepts to 127.0.0.1:UPSTREAM_PORT both ways, untouched. Each time an answer
of the server that asks for credentials (HTTP 401) passes to the client, it appends the moment
it did, in seconds of the monotonic clock (CLOCK_MONOTONIC, the clock std::chrono::steady_clock
reads), as a line of QUESTIONS_FILE. It ends by itself when the process that started it ends.
"""
import os
import socket
import sys
import threading
import time

QUESTION = b"HTTP/1.1 401 "


def pump(source, sink, questions):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
            if questions and QUESTION in data:
                asked = time.monotonic()
                with open(questions, "a", encoding="ascii") as file:
                    file.write(f"{asked:.6f}\n")
    except OSError:
        pass
    for each in (source, sink):
        try:
            each.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client, upstream_port, questions):
    try:
        server = socket.create_connection(("127.0.0.1", upstream_port))
    except OSError:
        client.close()
        return
    for each in (client, server):
        each.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    threading.Thread(target=pump, args=(client, server, None), daemon=True).start()
    pump(server, client, questions)


def end_with_the_parent(parent):
    while os.getppid() == parent:
        time.sleep(1)
    os._exit(0)


def main():
    upstream_port, questions = int(sys.argv[1]), sys.argv[2]
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    threading.Thread(target=end_with_the_parent, args=(os.getppid(),), daemon=True).start()
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, upstream_port, questions), daemon=True).start()


if __name__ == "__main__":
    main()
