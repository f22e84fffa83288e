#!/usr/bin/python3
"""A stand-in for the print process (pelmora-print --window), run by the window's tests.

It speaks the window's side of the protocol (print/PrintProtocol.h) as a test scripts it, through
files in the folder $PELMORA_STANDIN_DIR:
  print-N          made by the N-th process a Print began (its pid); a process started ahead of
                   a Print claims its number only when the window sends "begin"
  print-N.in       every line the window wrote to it
  outcome          when present at the hand-over, its first line is this process's outcome
                   (taken: the next process hands over well again)
  print-N.say      lines to write to the window while the job is followed, appended by the test;
                   "finished ..." ends the process
  linger           when present, the process waits that many seconds after its input ends
  takes-draft      when present, the process names its printer only once the window's draft has
                   come, and takes a draft-for its printer's paper as the document
                   (printer-takes-draft)
  version          when present, its first line is the version line every process writes first
  print-N.eof      written once the window closed its end
A process names its protocol's version first, waits for "begin", hands over with "job" and
"outcome none" and then follows until it says "finished" or its input ends.
"""
import os
import select
import sys
import time

folder = os.environ["PELMORA_STANDIN_DIR"]


def path(name):
    return os.path.join(folder, name)


def claim_number():
    number = 1
    while True:
        try:
            handle = os.open(path("print-%d" % number), os.O_CREAT | os.O_EXCL | os.O_WRONLY)
        except FileExistsError:
            number += 1
            continue
        os.write(handle, b"%d\n" % os.getpid())
        os.close(handle)
        return number


def say(line):
    os.write(1, line.rstrip(b"\n") + b"\n")


def read_lines(timeout):
    """The lines that came within the timeout; None once the input has ended."""
    global pending
    ready, _, _ = select.select([0], [], [], timeout)
    if not ready:
        return []
    chunk = os.read(0, 65536)
    if not chunk:
        return None
    received.write(chunk)
    pending += chunk
    *lines, pending = pending.split(b"\n")
    return lines


def input_ended():
    with open(path("print-%d.eof" % number), "w"):
        pass
    if os.path.exists(path("linger")):
        with open(path("linger")) as linger:
            time.sleep(float(linger.read().strip() or "0"))
    sys.exit(0)


version = b"pelmora-print-protocol 2"
if os.path.exists(path("version")):
    with open(path("version"), "rb") as named:
        version = named.readline().rstrip(b"\n")
say(version)
early = b""
while not any(line.startswith(b"begin ") for line in early.split(b"\n")[:-1]):
    chunk = os.read(0, 65536)
    if not chunk:
        sys.exit(0)  # the window went before a Print began
    early += chunk
number = claim_number()
received = open(path("print-%d.in" % number), "ab", buffering=0)
received.write(early)
*lines, pending = early.split(b"\n")


def ends_a_document(line):
    return line in (b"end", b"draft") or line.startswith(b"draft-for ")


def read_until(ends):
    global lines
    while not any(ends(line) for line in lines):
        lines = read_lines(1.0)
        if lines is None:
            sys.exit(0)


paper = b"595.28 841.89 18 18 18 18 1"
say(b"server localhost 631")
if os.path.exists(path("takes-draft")):
    read_until(ends_a_document)
    if b"draft-for " + paper in lines:
        say(b"printer-takes-draft Front A4 " + paper)
    else:
        say(b"printer Front A4 " + paper)
        lines = []
        read_until(lambda line: line == b"end")
else:
    say(b"printer Front A4 " + paper)
    read_until(ends_a_document)

outcome = b"outcome none"
try:
    with open(path("outcome"), "rb") as planned:
        outcome = planned.readline().strip()
    os.remove(path("outcome"))
except FileNotFoundError:
    pass
if outcome == b"outcome none":
    say(b"job Front ipp://localhost/printers/Front %d 4096" % number)
say(outcome)
if outcome != b"outcome none":
    sys.exit(0)

said = 0
while True:
    if read_lines(0.02) is None:
        input_ended()
    try:
        with open(path("print-%d.say" % number), "rb") as script:
            script.seek(said)
            text = script.read()
    except FileNotFoundError:
        continue
    complete = text[: text.rfind(b"\n") + 1]
    said += len(complete)
    for line in complete.splitlines():
        say(line)
        if line.startswith(b"finished"):
            sys.exit(0)
