#!/usr/bin/env python3
"""A loopback HTTP peer that misbehaves, for the tests of the program's waits
and sizes (URL images, the asset store, SOAP).

Usage: hostile_server.py PORTFILE LOGFILE [LIFETIME]. Listens on 127.0.0.1
only (a free port, written to PORTFILE once the socket listens) and appends
one line per request to LOGFILE: METHOD PATH, after the line "accepted" of
its connection (written as the connection is taken, before anything is
read: a client of another protocol shows as that line alone). The first
part of the path chooses the behaviour, for every method (HEAD answers with
the head alone):
  /silent/...   reads the request and never answers
  /endless/...  200 without a length, then bytes without end
  /huge/...     200 with "Content-Length: 10737418240" (10 GiB), then bytes
  /trickle/...  200 with a text/xml head, then one byte of a SOAP answer
                every TRICKLE seconds (2 unless the path is
                /trickle/<seconds>/...)
  /tofile/PATH  302 to "file://PATH"
  anything else 404

Bounded: the server accepts at most 64 connections, a connection lives at
most LIFETIME seconds (default 600), and the server itself ends after
LIFETIME + 30 seconds, whatever the client does. It stops sending as soon as
the client closes its end.
"""
import os
import socket
import sys
import threading
import time

LIFETIME = float(sys.argv[3]) if len(sys.argv) > 3 else 600.0
MAX_CONNECTIONS = 64
LOCK = threading.Lock()
CHUNK = bytes(range(256)) * 256  # 64 KiB
SOAP = (b'<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV='
        b'"http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body>' + b" " * 100000)


def note(line):
    with LOCK, open(sys.argv[2], "a") as log:
        log.write(line + "\n")


def read_request(conn, end):
    data = b""
    while b"\r\n\r\n" not in data:
        conn.settimeout(max(0.1, end - time.monotonic()))
        got = conn.recv(65536)
        if not got:
            return None, None
        data += got
        if len(data) > 1 << 20:
            return None, None
    head = data.split(b"\r\n", 1)[0].decode("latin-1").split(" ")
    return (head[0], head[1]) if len(head) >= 2 else (None, None)


def send_all(conn, data, end):
    if time.monotonic() >= end:
        return False
    conn.settimeout(max(0.1, end - time.monotonic()))
    conn.sendall(data)
    return True


def handle(conn):
    end = time.monotonic() + LIFETIME
    try:
        method, path = read_request(conn, end)
        if method is None:
            return
        note(f"{method} {path}")
        kind = path.split("/")[1] if path.count("/") >= 2 else ""
        body = method != "HEAD"
        if kind == "silent":
            # Wait until the client gives up (or the lifetime ends).
            while time.monotonic() < end:
                conn.settimeout(max(0.1, end - time.monotonic()))
                if not conn.recv(65536):
                    return
        elif kind in ("endless", "huge"):
            length = "" if kind == "endless" else "Content-Length: 10737418240\r\n"
            send_all(conn, ("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n" + length +
                            "Last-Modified: Wed, 05 Jun 2024 10:20:30 GMT\r\nETag: \"h1\"\r\n"
                            "Connection: close\r\n\r\n").encode(), end)
            while body and send_all(conn, CHUNK, end):
                pass
        elif kind == "trickle":
            parts = path.split("/")
            pause = float(parts[2]) if len(parts) > 3 and parts[2].replace(".", "").isdigit() else 2.0
            send_all(conn, b"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n"
                           b"Connection: close\r\n\r\n", end)
            for i in range(len(SOAP)):
                if not body or not send_all(conn, SOAP[i:i + 1], end):
                    break
                time.sleep(pause)
        elif kind == "tofile":
            send_all(conn, ("HTTP/1.1 302 Found\r\nLocation: file://" + path[len("/tofile"):] +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n").encode(), end)
        else:
            send_all(conn, b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", end)
    except OSError:
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    tmp = sys.argv[1] + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.getsockname()[1]))
    os.rename(tmp, sys.argv[1])
    stop = time.monotonic() + LIFETIME + 30
    accepted = 0
    while accepted < MAX_CONNECTIONS and time.monotonic() < stop:
        server.settimeout(max(0.1, stop - time.monotonic()))
        try:
            conn, _ = server.accept()
        except socket.timeout:
            break
        except OSError:
            break
        accepted += 1
        note("accepted")
        threading.Thread(target=handle, args=(conn,), daemon=True).start()
    server.close()
    # The connections still open end within their lifetime.
    deadline = time.monotonic() + LIFETIME
    for t in threading.enumerate():
        if t is not threading.current_thread():
            t.join(max(0, deadline - time.monotonic()))


if __name__ == "__main__":
    main()
