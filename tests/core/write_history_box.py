#!/usr/bin/env python3
"""Writes an unencrypted history box from the byte format alone (store/FORMAT.md), without
the program's store: N text entries with ids 1..N, then their order (newest first), the id
counter and the schema version, one frame each. Flips one bit when asked, in the frame of
the entry with that id or in the order's frame, and prints the offset of the flipped byte; or
writes an order that is not a list of ids (its last element a text), with sound frames.

Usage: write_history_box.py <box file> <entries> [<entry id> | order | unreadable-order]
"""
import struct
import sys
import zlib


def f64(x):
    return struct.pack("<d", float(x))


def string(text):
    data = text.encode("utf-8")
    return b"\x04" + struct.pack("<I", len(data)) + data


def int_key(n):
    return b"\x00" + struct.pack("<I", n)


def string_key(text):
    data = text.encode("utf-8")
    return b"\x01" + bytes([len(data)]) + data


def entry(n):
    """A ClipboardEntry record (application type 0, stored as 32) with its nine fields."""
    fields = [
        b"\x01" + f64(n),                                   # 0 id
        string("entry %d" % n),                             # 1 text
        b"\x00",                                            # 2 html: null
        b"\x00",                                            # 3 image file: null
        b"\x0a" + struct.pack("<I", 0),                     # 4 files: empty list
        b"\x11" + bytes([len(str(n * 7919))]) + str(n * 7919).encode(),  # 5 hash
        string("Editor"),                                   # 6 app name
        b"\x03\x00",                                        # 7 not a favourite
        b"\x12" + f64(1700000000000 + n * 1000) + b"\x01",  # 8 timestamp, UTC
    ]
    return b"\x20" + bytes([len(fields)]) + b"".join(bytes([i]) + f for i, f in enumerate(fields))


def frame(key, value):
    body = key + value
    length = 4 + len(body) + 4
    head = struct.pack("<I", length) + body
    return head + struct.pack("<I", zlib.crc32(head) & 0xFFFFFFFF)


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    flip = sys.argv[3] if len(sys.argv) > 3 else None
    frames = []  # (name, bytes)
    for n in range(1, count + 1):
        frames.append((str(n), frame(int_key(n), entry(n))))
    order = b"\x06" + struct.pack("<I", count) + b"".join(f64(n) for n in range(count, 0, -1))
    if flip == "unreadable-order":
        # A list of values: the ids as integers, then a text.
        order = (b"\x0a" + struct.pack("<I", count)
                 + b"".join(b"\x01" + f64(n) for n in range(count, 1, -1)) + string("1"))
        flip = None
    frames.append(("order", frame(string_key("__order__"), order)))
    frames.append(("next", frame(string_key("__next_id__"), b"\x01" + f64(count))))
    frames.append(("schema", frame(string_key("__schema_version__"), b"\x01" + f64(4))))
    data = bytearray(b"".join(f for _, f in frames))
    if flip is not None:
        offset = 0
        for name, f in frames:
            if name == flip:
                at = offset + len(f) // 2
                data[at] ^= 0x10
                print(at)
                break
            offset += len(f)
        else:
            sys.exit("no frame " + flip)
    with open(path, "wb") as out:
        out.write(data)


main()
