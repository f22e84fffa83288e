#!/usr/bin/python3
"""A loopback stand-in for an IPP print server with one printer, for tests: it answers well, or
in one of the broken ways a real server or network may answer.

    ipp-standin.py FOLDER [--listen ADDRESS] [--tls CERTIFICATE KEY]

Listens on a free port of 127.0.0.1 (or of ADDRESS) and prints it on the first line of its output;
with --tls every connection is TLS from its first byte, with the certificate and key of the PEM
files named. Before each
request it reads FOLDER/mode (a missing or empty file is "ok"); after each request it writes
FOLDER/jobs.json: every job it was asked to create, with the bytes of document it holds, its
state and the user it was authenticated as (the Basic credentials' user it was created with, then
the user name of CUPS-Authenticate-Job's auth-info; "" for none); FOLDER/job-N.pdf holds the document of job N as far as the server keeps it; FOLDER/operations holds the operation of every request, in hexadecimal, one a line. With
IPP_STANDIN_TRACE set it also prints each request on its error output. It ends by itself when the process that started it ends.

Modes, each a fault of the answers named:

    ok                a printer on A4 that holds every document it is sent whole
    drip              every answer sent at 10 bytes a second
    drip-check        the job check's answer sent at 10 bytes a second (the job is whole)
    busy-then-drip    the printer's description: server-error-busy once, then sent at 10 bytes
                      a second
    half              the printer's description: half of it, then the connection closed
    garbage           the printer's description: HTTP 200 with 3000 random bytes as its body
    no-attributes     the printer's description: successful-ok without a single attribute
    http-500          every request: HTTP 500 Internal Server Error
    http-426          every request: HTTP 426 Upgrade Required (the server wants encryption)
    ipp-error         the printer's description: server-error-internal-error
    long-message      the printer's description: a 42 KB printer-state-message
    long-name         the printer's description: a 65,535-character printer-name
    close-upload      the upload of a document: the connection reset before its first byte
    job-id-0          Create-Job: successful-ok with job-id 0
    no-job-id         Create-Job: successful-ok without a job-id
    keep-part         the job check: the job holds half of the document it was sent
    keep-all-but-1k   the job check: the job holds all but the last 1,024 bytes of the document
    keep-none         the job check: the job holds no document
    k-octets-missing  the job check: no job-k-octets
    k-octets-text     the job check: job-k-octets as text, not an integer
    k-octets-minus    the job check: job-k-octets -1
    held              the job check: held (job-hold-until-specified)
    held-auth         the job check: held for authentication until CUPS-Authenticate-Job
    password          every request: HTTP 401 until Basic credentials with the password
                      "secret" come
    letter            a printer on US Letter
    format-refused    Send-Document: client-error-document-format-not-supported
    format-unlisted   the printer lists no PDF among its formats, and Send-Document is answered
                      client-error-attributes-or-values-not-supported naming document-format
    printer-deleted   Create-Job: client-error-not-found, the printer deleted after its look-up
    refusing-long-message  the printer refuses jobs, with a printer-state-message of 42 KB of
                      words ("Closed for service; Closed for service; ...")
    refusing-long-word  the printer refuses jobs, with a printer-state-message of one 42 KB word
    tiny-page         a printer on paper of 1 x 1 mm with its usual margins
    stop-after-description  the server stops once it has described the printer: its connections
                      closed, and every new one refused until the mode changes
    silent            every request read and left unanswered while the mode lasts; the
                      connection is then closed
    lose-upload-answer  Send-Document: the job holds the whole document and is completed, but
                      the answer is never sent; nor is any answer to a job check or a cancel:
                      each connection is left silent while the mode lasts, then closed
    silent-after-description  as silent, once the printer has been described
    hold-upload       the upload of a document: the job holds its first kilobyte, and the
                      upload is left unanswered while the mode lasts (the connection is then
                      closed); every other request is answered
    tiny-page-bare    a printer on paper of 1 x 1 mm that it names as its default but lists
                      among no media it describes, and so gives no margins for
    huge-answer       the printer's description: about 50 MB long, an attribute of 1,600
                      values of 32,000 bytes after the usual ones

Modes that give the job a life after its upload (the job check right after it finds it
printing), each a list of the job's states over the seconds since its upload, the printer's
state following it:

    follow-completed  printing for 3 s, then completed
    follow-long       printing for 8 s, then completed
    follow-media-empty
                      printing for 1 s, stopped with the printer out of paper
                      (media-empty-error) until 5 s, printing again, completed at 6 s
    follow-cancelled  printing for 1 s, then cancelled at the server
    follow-aborted    printing for 1 s, then aborted by the server
    follow-auth       printing for 1 s, then held for authentication until
                      CUPS-Authenticate-Job, then printing for 1 s and completed with the
                      password "secret", held for authentication again with another
    connecting-N      printing, its printer connecting to the device (connecting-to-device)
                      for the N looks at the job (Get-Job-Attributes) after the job check, then
                      completed at the next look
    follow-job-media-empty
                      printing for 1 s, then stopped with media-empty-error on the job alone
                      (the printer printing, with no reason and no message) until it is cancelled
    follow-vendor-reason
                      printing for 1 s, then the printer stopped with a reason of its maker's
                      own (com-example-widget-stuck-error) and no message, until it is cancelled
"""
import base64
import json
import os
import random
import socket
import socketserver
import ssl
import struct
import sys
import threading
import time

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."


def listen_options(arguments):
    """The address to listen on and the TLS context (None: plain) the options after FOLDER give."""
    address, context = "127.0.0.1", None
    while arguments:
        option = arguments.pop(0)
        if option == "--listen":
            address = arguments.pop(0)
        elif option == "--tls":
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(arguments.pop(0), arguments.pop(0))
        else:
            sys.exit(f"ipp-standin.py: unknown option {option}")
    return address, context


ADDRESS, TLS = listen_options(sys.argv[2:])
PASSWORD = "secret"

# IPP delimiter and value tags.
OPERATION, JOB, END, PRINTER, UNSUPPORTED = 0x01, 0x02, 0x03, 0x04, 0x05
INTEGER, BOOLEAN, ENUM = 0x21, 0x22, 0x23
BEGIN_COLLECTION, END_COLLECTION, MEMBER_NAME = 0x34, 0x37, 0x4A
TEXT, NAME, KEYWORD, URI, CHARSET, LANGUAGE, MIME = 0x41, 0x42, 0x44, 0x45, 0x47, 0x48, 0x49

GET_PRINTER_ATTRIBUTES, CUPS_GET_DEFAULT = 0x000B, 0x4001
CREATE_JOB, SEND_DOCUMENT, CANCEL_JOB, GET_JOB_ATTRIBUTES = 0x0005, 0x0006, 0x0008, 0x0009
GET_JOBS = 0x000A
CUPS_AUTHENTICATE_JOB = 0x400E

PAGES = {
    "iso_a4_210x297mm": (21000, 29700),
    "na_letter_8.5x11in": (21590, 27940),
}
TINY = "custom_1x1mm_1x1mm"

lock = threading.Lock()
jobs = []

# A phase of a job's life: from `at` seconds after its upload, the job's state, its reasons and
# message, the printer's state and reasons and message.
PRINTING = (5, "job-printing", "", 4, "none", "printing")
COMPLETED = (9, "job-completed-successfully", "", 3, "none", "ready")
LIVES = {
    "follow-completed": [(0, PRINTING), (3, COMPLETED)],
    "follow-long": [(0, PRINTING), (8, COMPLETED)],
    "follow-media-empty": [(0, PRINTING),
                           (1, (6, "printer-stopped", "", 5, "media-empty-error", "Out of paper")),
                           (5, PRINTING), (6, COMPLETED)],
    "follow-cancelled": [(0, PRINTING),
                         (1, (7, "job-canceled-by-operator", "Canceled by the operator", 3, "none",
                              "ready"))],
    "follow-aborted": [(0, PRINTING),
                       (1, (8, "aborted-by-system", "The printer's backend failed", 3, "none",
                            "ready"))],
    "follow-auth": [(0, PRINTING),
                    (1, (4, "cups-held-for-authentication", "", 3, "none", "ready"))],
    "follow-job-media-empty": [(0, PRINTING), (1, (6, "media-empty-error", "", 4, "none", ""))],
    "follow-vendor-reason": [(0, PRINTING),
                             (1, (6, "printer-stopped", "", 5, "com-example-widget-stuck-error",
                                  ""))],
}
AUTHENTICATED = [(0, PRINTING), (1, COMPLETED)]


class Printer:
    """The printer's state, as the job printing last left it."""

    state, reasons, message = 3, "none", "ready"


def live(job):
    """Brings a job with a life after its upload to its phase of now."""
    if not job.get("life"):
        return
    elapsed = time.time() - job["sent_at"]
    phase = [each for at, each in job["life"] if at <= elapsed][-1]
    job["state"], job["reasons"], job["message"] = phase[0], phase[1], phase[2]
    Printer.state, Printer.reasons, Printer.message = phase[3], phase[4], phase[5]


class Busy:
    """Whether the printer's description was answered "busy" once."""

    told = False


class Described:
    """Whether the printer was described in the mode silent-after-description."""

    done = False


def mode():
    try:
        with open(os.path.join(FOLDER, "mode"), encoding="ascii") as file:
            return file.read().strip() or "ok"
    except OSError:
        return "ok"


def save_jobs():
    path = os.path.join(FOLDER, "jobs.json")
    with open(path + ".part", "w", encoding="ascii") as file:
        json.dump(jobs, file)
    os.replace(path + ".part", path)


def value(tag, name, data):
    return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(data)) + data


def encoded(tag, each):
    if tag in (INTEGER, ENUM):
        return struct.pack(">i", each)
    if tag == BOOLEAN:
        return bytes([1 if each else 0])
    return each.encode() if isinstance(each, str) else each


def attribute(tag, name, *values):
    return b"".join(value(tag, name.encode() if index == 0 else b"", encoded(tag, each))
                    for index, each in enumerate(values))


def members(items):
    data = b""
    for member, (tag, member_value) in items:
        data += value(MEMBER_NAME, b"", member.encode())
        if tag == BEGIN_COLLECTION:
            data += (value(BEGIN_COLLECTION, b"", b"") + members(member_value)
                     + value(END_COLLECTION, b"", b""))
        else:
            data += value(tag, b"", encoded(tag, member_value))
    return data


def collection(name, items, first=True):
    return (value(BEGIN_COLLECTION, name.encode() if first else b"", b"") + members(items)
            + value(END_COLLECTION, b"", b""))


def media_col(media, fault="ok"):
    width, height = PAGES.get(media, (100, 100))
    size = [("media-size", (BEGIN_COLLECTION, [("x-dimension", (INTEGER, width)),
                                               ("y-dimension", (INTEGER, height))]))]
    if fault == "tiny-page-bare":
        return size
    return size + [
        ("media-left-margin", (INTEGER, 635)),
        ("media-right-margin", (INTEGER, 635)),
        ("media-top-margin", (INTEGER, 423)),
        ("media-bottom-margin", (INTEGER, 423)),
    ]


def answer(status, request_id, groups=b""):
    return (struct.pack(">BBHI", 2, 0, status, request_id)
            + bytes([OPERATION]) + attribute(CHARSET, "attributes-charset", "utf-8")
            + attribute(LANGUAGE, "attributes-natural-language", "en")
            + groups + bytes([END]))


def status_message(text):
    """The status-message of an answer's operation group, before any other group."""
    return attribute(TEXT, "status-message", text)


def huge_padding():
    """An attribute of 1,600 values of 32,000 bytes: about 50 MB."""
    first = value(TEXT, b"printer-padding", b"P" * 32000)
    return first + value(TEXT, b"", b"P" * 32000) * 1599


def printer_group(port, fault):
    tiny = fault in ("tiny-page", "tiny-page-bare")
    papers = list(PAGES) + ([TINY] if fault == "tiny-page" else [])
    media = TINY if tiny else {"letter": "na_letter_8.5x11in"}.get(fault, "iso_a4_210x297mm")
    name = "S" * 65535 if fault == "long-name" else "Standin"
    message = {"long-message": "M" * 42 * 1024, "refusing-long-word": "M" * 42 * 1024,
               "refusing-long-message": ("Closed for service; " * 2200)[:42 * 1024]
               }.get(fault, Printer.message)
    formats = "image/urf" if fault == "format-unlisted" else "application/pdf"
    return (bytes([PRINTER])
            + attribute(NAME, "printer-name", name)
            + attribute(URI, "printer-uri-supported", f"ipp://127.0.0.1:{port}/printers/Standin")
            + attribute(ENUM, "printer-state", Printer.state)
            + attribute(KEYWORD, "printer-state-reasons", Printer.reasons)
            + attribute(TEXT, "printer-state-message", message)
            + attribute(BOOLEAN, "printer-is-accepting-jobs", not fault.startswith("refusing-"))
            + attribute(ENUM, "printer-type", 0x1004)
            + attribute(MIME, "document-format-supported", formats)
            + attribute(KEYWORD, "media-default", media)
            + attribute(KEYWORD, "media-supported", *papers)
            + collection("media-col-default", media_col(media, fault))
            + b"".join(collection("media-col-database", media_col(each, fault), index == 0)
                       for index, each in enumerate(papers))
            + collection("media-col-ready", media_col(media, fault))
            + (huge_padding() if fault == "huge-answer" else b""))


def job_group(job, fault):
    kilobytes = (job["bytes"] + 1023) // 1024
    group = (bytes([JOB]) + attribute(INTEGER, "job-id", job["id"])
             + attribute(ENUM, "job-state", job["state"])
             + attribute(KEYWORD, "job-state-reasons", job["reasons"]))
    if job.get("message"):
        group += attribute(TEXT, "job-state-message", job["message"])
    if fault == "k-octets-text":
        group += attribute(TEXT, "job-k-octets", str(kilobytes))
    elif fault == "k-octets-minus":
        group += attribute(INTEGER, "job-k-octets", -1)
    elif fault != "k-octets-missing":
        group += attribute(INTEGER, "job-k-octets", kilobytes)
    return group + attribute(INTEGER, "number-of-documents", 1 if job["bytes"] else 0)


def parse_ipp(body):
    """The operation, request id, the attributes by name (first values) and the document."""
    operation, request_id = struct.unpack(">HI", body[2:8])
    attributes, offset, name = {}, 8, None
    while offset < len(body):
        tag = body[offset]
        offset += 1
        if tag == END:
            break
        if tag < 0x10:
            continue
        (name_length,) = struct.unpack(">H", body[offset:offset + 2])
        offset += 2
        if name_length:
            name = body[offset:offset + name_length].decode(errors="replace")
        offset += name_length
        (value_length,) = struct.unpack(">H", body[offset:offset + 2])
        offset += 2
        data = body[offset:offset + value_length]
        offset += value_length
        if name_length and name not in attributes:
            attributes[name] = (struct.unpack(">i", data)[0]
                                if tag in (INTEGER, ENUM) and len(data) == 4 else data)
        if name == "auth-info":
            attributes.setdefault("auth-info-values", []).append(data)
    return operation, request_id, attributes, body[offset:]


def connecting_looks(fault):
    """N of a connecting-N mode; None for any other."""
    prefix, _, looks = fault.partition("-")
    return int(looks) if prefix == "connecting" and looks.isdigit() else None


def look_while_connecting(job):
    """A look at a job whose printer connects for its first looks after the job check."""
    job["looks"] += 1
    if job["looks"] <= 1:
        return
    if job["looks"] <= job["connecting"] + 1:
        Printer.state, Printer.reasons, Printer.message = (4, "connecting-to-device",
                                                           "Connecting to printer.")
        return
    job["state"], job["connecting"] = 9, None
    Printer.state, Printer.reasons, Printer.message = 3, "none", "ready"


def find_job(attributes):
    for job in jobs:
        if job["id"] == attributes.get("job-id"):
            return job
    return None


def respond(operation, request_id, attributes, document, port, fault, user):
    """The IPP answer to one request, with the jobs updated; user: the Basic credentials' user."""
    for each in jobs:
        live(each)
    describes_printer = operation in (GET_PRINTER_ATTRIBUTES, CUPS_GET_DEFAULT)
    if describes_printer and fault == "ipp-error":
        return answer(0x0500, request_id)
    if describes_printer and fault == "no-attributes":
        return answer(0, request_id)
    if operation == GET_PRINTER_ATTRIBUTES and fault == "busy-then-drip" and not Busy.told:
        Busy.told = True
        return answer(0x0507, request_id)  # server-error-busy: the client waits and asks again
    uri = attributes.get("printer-uri", b"")
    if operation == GET_PRINTER_ATTRIBUTES and not uri.endswith(b"/Standin"):
        return answer(0x0406, request_id)  # client-error-not-found: no such printer
    if describes_printer:
        return answer(0, request_id, printer_group(port, fault))
    if operation == CREATE_JOB and fault == "printer-deleted":
        return answer(0x0406, request_id, status_message("The printer or class does not exist."))
    if operation == CREATE_JOB:
        job = {"id": len(jobs) + 1, "bytes": 0, "state": 3, "reasons": "none", "user": user}
        jobs.append(job)
        if fault == "no-job-id":
            return answer(0, request_id)
        group = job_group(job, fault)
        if fault == "job-id-0":
            group = bytes([JOB]) + attribute(INTEGER, "job-id", 0)
        return answer(0, request_id, group)
    if operation == GET_JOBS:
        # The jobs not yet completed, each a look at it as Get-Job-Attributes is.
        for each in jobs:
            if each.get("connecting") is not None:
                look_while_connecting(each)
        return answer(0, request_id, b"".join(job_group(each, fault) for each in jobs
                                              if each["state"] < 7))
    job = find_job(attributes)
    if job is None:
        return answer(0x0406, request_id)  # client-error-not-found
    if operation == SEND_DOCUMENT and fault == "format-refused":
        return answer(0x040A, request_id,
                      status_message('Unsupported document-format "application/pdf".'))
    if operation == SEND_DOCUMENT and fault == "format-unlisted":
        return answer(0x040B, request_id, status_message("Unsupported attributes or values.")
                      + bytes([UNSUPPORTED])
                      + attribute(MIME, "document-format", "application/pdf"))
    if operation == SEND_DOCUMENT:
        kept = {"keep-part": len(document) // 2, "keep-all-but-1k": max(len(document) - 1024, 0),
                "keep-none": 0}.get(fault, len(document))
        job["bytes"] += kept
        with open(os.path.join(FOLDER, f"job-{job['id']}.pdf"), "ab") as file:
            file.write(document[:kept])
        if fault == "held-auth":
            job["state"], job["reasons"] = 4, "cups-held-for-authentication"
        elif fault == "held":
            job["state"], job["reasons"] = 4, "job-hold-until-specified"
        elif fault in ("keep-part", "keep-all-but-1k", "keep-none"):
            job["state"] = 3  # waits for the rest
        elif fault in LIVES:
            job["life"], job["sent_at"] = LIVES[fault], time.time()
            live(job)
        elif connecting_looks(fault) is not None:
            job["state"], job["connecting"], job["looks"] = 5, connecting_looks(fault), 0
        else:
            job["state"] = 9
    elif operation == GET_JOB_ATTRIBUTES and job.get("connecting") is not None:
        look_while_connecting(job)
    elif operation == CANCEL_JOB:
        job["state"], job["life"] = 7, None
    elif operation == CUPS_AUTHENTICATE_JOB:
        job["state"], job["reasons"] = 9, "none"
        if job.get("life"):
            # As the real server does, the job goes on with any password; the printer turns a
            # wrong one down a moment later, and the job is held for it again.
            given = attributes.get("auth-info-values", [])
            right = len(given) > 1 and given[1] == PASSWORD.encode()
            job["life"] = AUTHENTICATED if right else LIVES["follow-auth"]
            job["sent_at"] = time.time()
            live(job)
        job["user"] = attributes.get("auth-info", b"").decode(errors="replace")
    return answer(0, request_id, job_group(job, fault))


def read_line(stream):
    line = stream.readline(65537)
    if not line:
        raise EOFError
    return line.decode("latin-1").rstrip("\r\n")


def read_body(stream, headers):
    if headers.get("transfer-encoding", "").lower() == "chunked":
        body = b""
        while True:
            size = int(read_line(stream).split(";")[0], 16)
            if size == 0:
                while read_line(stream):
                    pass
                return body
            body += stream.read(size)
            read_line(stream)
    return stream.read(int(headers.get("content-length", "0")))


def basic_credentials(headers):
    """The user and password of the request's Basic credentials; None without them."""
    scheme, _, credentials = headers.get("authorization", "").partition(" ")
    if scheme.lower() != "basic":
        return None
    try:
        user, _, password = base64.b64decode(credentials).decode().partition(":")
    except ValueError:
        return None
    return user, password


def authorised(headers):
    credentials = basic_credentials(headers)
    return credentials is not None and credentials[1] == PASSWORD


class Handler(socketserver.StreamRequestHandler):
    def setup(self):
        if TLS:
            # The handshake here, on the connection's own thread, not where connections are taken.
            self.request = TLS.wrap_socket(self.request, server_side=True)
        super().setup()

    def send(self, data, fault):
        if fault == "drip":
            for index in range(len(data)):
                self.wfile.write(data[index:index + 1])
                self.wfile.flush()
                time.sleep(0.1)
        else:
            self.wfile.write(data)
            self.wfile.flush()

    @staticmethod
    def stay_silent(fault):
        """Leaves the connection without an answer while the mode lasts."""
        while mode() == fault:
            time.sleep(0.05)

    def http(self, status, reason, body=b"", extra="", fault="ok"):
        head = (f"HTTP/1.1 {status} {reason}\r\nContent-Length: {len(body)}\r\n"
                f"Content-Type: application/ipp\r\n{extra}\r\n")
        self.send(head.encode() + body, fault)

    def handle(self):
        port = self.server.server_address[1]
        try:
            while True:
                request_line = read_line(self.rfile)
                if not request_line:
                    continue
                headers = {}
                while line := read_line(self.rfile):
                    key, _, header_value = line.partition(":")
                    headers[key.strip().lower()] = header_value.strip()
                fault = mode()
                upload = "chunked" in headers.get("transfer-encoding", "")
                if fault == "silent" or (fault == "silent-after-description" and Described.done):
                    while mode() == fault:
                        time.sleep(0.05)
                    return
                if fault == "hold-upload" and upload:
                    self.hold_upload(headers)
                    return
                if fault == "close-upload" and upload:
                    # Bid the client go on, then reset: its writes find the connection gone.
                    self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
                    self.wfile.flush()
                    self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                               struct.pack("ii", 1, 0))
                    return
                if headers.get("expect", "").startswith("100"):
                    self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
                    self.wfile.flush()
                body = read_body(self.rfile, headers)
                if not self.answer(request_line, headers, body, port, fault):
                    return
        except (EOFError, OSError, ValueError, struct.error):
            return

    def hold_upload(self, headers):
        """Keeps the first kilobyte of the document for the job last made, and answers nothing."""
        if headers.get("expect", "").startswith("100"):
            self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
            self.wfile.flush()
        with lock:
            if jobs:
                jobs[-1]["bytes"] = 1024
                save_jobs()
        # The rest of the document waits in the connection, a few kilobytes.
        while mode() == "hold-upload":
            time.sleep(0.05)

    def answer(self, request_line, headers, body, port, fault):
        """Answers one request; False when the connection is to close."""
        if fault == "http-426":
            self.http(426, "Upgrade Required", extra="Upgrade: TLS/1.2,TLS/1.1,TLS/1.0\r\n")
            return True
        if not request_line.startswith("POST"):
            self.http(400, "Bad Request", fault=fault)
            return True
        if fault == "http-500":
            self.http(500, "Internal Server Error", fault=fault)
            return True
        if fault == "password" and not authorised(headers):
            self.http(401, "Unauthorized", extra='WWW-Authenticate: Basic realm="Stand-in"\r\n')
            return True
        operation, request_id, attributes, document = parse_ipp(body)
        if os.environ.get("IPP_STANDIN_TRACE"):
            print(f"{fault} op {operation:#06x} {attributes.get('job-id')}", file=sys.stderr)
        if fault == "lose-upload-answer" and operation in (GET_JOB_ATTRIBUTES, CANCEL_JOB):
            self.stay_silent(fault)
            return False
        told_busy = Busy.told
        with lock:
            credentials = basic_credentials(headers)
            ipp = respond(operation, request_id, attributes, document, port, fault,
                          credentials[0] if credentials else "")
            save_jobs()
            with open(os.path.join(FOLDER, "operations"), "a", encoding="ascii") as file:
                file.write(f"{operation:#06x}\n")
        describes_printer = operation in (GET_PRINTER_ATTRIBUTES, CUPS_GET_DEFAULT)
        if describes_printer and fault == "garbage":
            noise = random.Random(7).randbytes(3000)
            self.http(200, "OK", noise)
            return True
        if describes_printer and fault == "half":
            head = f"HTTP/1.1 200 OK\r\nContent-Length: {len(ipp)}\r\n"
            head += "Content-Type: application/ipp\r\n\r\n"
            self.wfile.write(head.encode() + ipp[: len(ipp) // 2])
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            return False
        if fault == "lose-upload-answer" and operation == SEND_DOCUMENT:
            self.stay_silent(fault)
            return False
        drip = (fault == "drip"
                or (fault == "drip-check" and operation == GET_JOB_ATTRIBUTES)
                or (fault == "busy-then-drip" and describes_printer and told_busy))
        self.http(200, "OK", ipp, fault="drip" if drip else "ok")
        if fault == "silent-after-description" and operation == GET_PRINTER_ATTRIBUTES:
            Described.done = True
        if fault == "stop-after-description" and operation == GET_PRINTER_ATTRIBUTES:
            # New connections are refused at once, before this one closes.
            self.server.socket.shutdown(socket.SHUT_RDWR)
            threading.Thread(target=self.server.shutdown, daemon=True).start()
            return False
        return True


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        """A client that gave up on the TLS handshake is no error of the stand-in's."""
        if not isinstance(sys.exc_info()[1], (ssl.SSLError, ConnectionError)):
            super().handle_error(request, client_address)


def watch_parent(parent):
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    server = Server((ADDRESS, 0), Handler)
    with lock:
        save_jobs()
    port = server.server_address[1]
    print(port, flush=True)
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    while True:
        server.serve_forever()
        server.server_close()  # stopped: connections are refused
        while mode() == "stop-after-description":
            time.sleep(0.05)
        server = Server((ADDRESS, port), Handler)


if __name__ == "__main__":
    main()
