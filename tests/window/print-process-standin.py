#!/usr/bin/python3
"""A stand-in for the print process (pelmora-print --window) and the follower
(pelmora-print --follow), run by the window's tests.

It speaks the window's side of the protocol (print/PrintProtocol.h) as a test scripts it, through
files in the folder $PELMORA_STANDIN_DIR:
  print-N          made by the N-th process a Print began (its pid); a process started ahead of
                   a Print claims its number only when the window sends "begin"
  print-N.in       every line the window wrote to it
  outcome          when present at the hand-over, its first line is this process's outcome
                   (taken: the next process hands over well again)
  print-N.say      lines to write to the window while the job of the N-th is followed, appended
                   by the test, the follower putting the job's key in; "finished ..." ends its
                   following
  linger           when present, the process waits that many seconds after its input ends
  takes-draft      when present, the process names its printer only once the window's draft has
                   come, and takes a draft-for its printer's paper as the document
                   (printer-takes-draft)
  version          when present, its first line is the version line every process writes first
  print-N.eof      written once the window closed its end (by the follower, for each job it
                   followed)
  no-follower      when present, a follower ends at once, before its greeting
A process names its protocol's version first, waits for "begin", hands over with "job" (its id the
process's number) and "outcome none", and ends once its input ends. The follower takes each
"follow" as the job of that number, writes its own pid into print-N, and what the window answers
into print-N.in as the Print's process would have it.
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


def read_input():
    """What the window wrote next; empty once its end is closed. A window that closes its end with
    lines of ours still unread resets the connection: that is its end too, as pelmora-print takes
    it."""
    try:
        return os.read(0, 65536)
    except ConnectionResetError:
        return b""


def read_lines(timeout):
    """The lines that came within the timeout; None once the input has ended."""
    global pending
    ready, _, _ = select.select([0], [], [], timeout)
    if not ready:
        return []
    chunk = read_input()
    if not chunk:
        return None
    received.write(chunk)
    pending += chunk
    *lines, pending = pending.split(b"\n")
    return lines


version = b"pelmora-print-protocol 3"
if os.path.exists(path("version")):
    with open(path("version"), "rb") as named:
        version = named.readline().rstrip(b"\n")


def follow():
    """The follower: each job's lines said with its key, until the input ends."""
    keys, said, pending = {}, {}, b""
    while True:
        ready, _, _ = select.select([0], [], [], 0.02)
        if ready:
            chunk = read_input()
            if not chunk:
                for number in keys.values():
                    with open(path("print-%d.eof" % number), "w"):
                        pass
                if os.path.exists(path("linger")):
                    with open(path("linger")) as linger:
                        time.sleep(float(linger.read().strip() or "0"))
                sys.exit(0)
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                fields = line.split(b" ")
                if fields[0] == b"follow":
                    number = int(fields[4])
                    keys[fields[1]] = number
                    said.setdefault(number, 0)
                    with open(path("print-%d" % number), "w") as claimed:
                        claimed.write("%d\n" % os.getpid())
                elif fields[0] in (b"password", b"no-password") and fields[1] in keys:
                    with open(path("print-%d.in" % keys[fields[1]]), "ab") as received:
                        received.write(b" ".join([fields[0]] + fields[2:]) + b"\n")
        for key, number in list(keys.items()):
            try:
                with open(path("print-%d.say" % number), "rb") as script:
                    script.seek(said[number])
                    text = script.read()
            except FileNotFoundError:
                continue
            complete = text[: text.rfind(b"\n") + 1]
            said[number] += len(complete)
            for line in complete.splitlines():
                word, _, rest = line.partition(b" ")
                say(word + b" " + key + b" " + rest)
                if word == b"finished":
                    del keys[key]
                    break


if sys.argv[1:] == ["--follow"]:
    if os.path.exists(path("no-follower")):
        sys.exit(1)
    say(version)
    follow()

say(version)
early = b""
while not any(line.startswith(b"begin ") for line in early.split(b"\n")[:-1]):
    chunk = read_input()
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
# What the window still writes (the document for the printer's page after a draft) is read
# until the window lets the process go.
while read_lines(1.0) is not None:
    pass
sys.exit(0)
