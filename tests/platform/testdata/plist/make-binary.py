#!/usr/bin/env python3
"""Assembles every-type.bplist byte by byte. Run it from this folder.

The binary form: "bplist00", the objects, a table of big-endian object
offsets, then a 32-byte trailer (6 unused bytes, the offset width, the object
reference width, the object count, the top object, the table's offset).
"""
import datetime
import struct

objects = []


def add(encoded):
    objects.append(encoded)
    return len(objects) - 1


def integer(value, width):
    codes = {1: 0, 2: 1, 4: 2, 8: 3, 16: 4}
    if width == 16:
        body = (value % (1 << 128)).to_bytes(16, "big")
    else:
        body = (value % (1 << (8 * width))).to_bytes(width, "big")
    return bytes([0x10 | codes[width]]) + body


def header(kind, count):
    if count < 15:
        return bytes([kind << 4 | count])
    return bytes([kind << 4 | 0x0F]) + integer(count, 1 if count < 256 else 2)


def ascii(text):
    return header(0x5, len(text)) + text.encode("ascii")


def utf16(text):
    body = text.encode("utf-16-be")
    return header(0x6, len(body) // 2) + body


def refs(kind, indexes):
    return header(kind, len(indexes)) + bytes(indexes)


def dictionary(pairs):
    keys = [add(ascii(k)) for k, _ in pairs]
    values = [v for _, v in pairs]
    return header(0xD, len(pairs)) + bytes(keys) + bytes(values)


ints = add(refs(0xA, [
    add(integer(1, 1)),
    add(integer(300, 2)),
    add(integer(70000, 4)),
    add(integer(-1, 8)),
    add(integer((1 << 64) - 1, 16)),
]))
when = datetime.datetime(2024, 3, 5, 7, 8, 9, tzinfo=datetime.timezone.utc)
since = (when - datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)).total_seconds()
nested = add(dictionary([("empty array", add(refs(0xA, []))), ("empty dict", add(dictionary([])))]))
top = add(dictionary([
    ("alias", ints),
    ("ascii", add(ascii("Wake"))),
    ("data", add(header(0x4, 20) + bytes(range(20)))),
    ("date", add(b"\x33" + struct.pack(">d", since))),
    ("double", add(b"\x23" + struct.pack(">d", 0.1))),
    ("false", add(b"\x08")),
    ("float", add(b"\x22" + struct.pack(">f", 1.5))),
    ("ints", ints),
    ("long", add(ascii("twenty characters!!!"))),
    ("nested", nested),
    ("set", add(refs(0xC, [add(ascii("a")), add(ascii("b"))]))),
    ("true", add(b"\x09")),
    ("unicode", add(utf16("Zürich 東京 😀"))),
]))

out = bytearray(b"bplist00")
offsets = []
for encoded in objects:
    offsets.append(len(out))
    out += encoded
table = len(out)
for offset in offsets:
    out += offset.to_bytes(2, "big")
out += bytes(6) + bytes([2, 1]) + struct.pack(">QQQ", len(objects), top, table)
assert len(objects) < 256

with open("every-type.bplist", "wb") as f:
    f.write(out)
