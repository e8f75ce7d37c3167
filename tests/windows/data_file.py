#!/usr/bin/env python3
"""Writes a register or a scheme file byte for byte from a list of its rows,
for the Windows tests to compare what the programs write with, and to hand
the exporter a scheme it did not make.

  data_file.py register FILE CURSOR NAME...
      stations.x with the substations NAME..., numbered 1, 2, ... in that
      order, the bar on row CURSOR: 2,308 bytes, little-endian, the view
      fields (first row 0, cursor, 36 rows) before 100 slots of 23 bytes, the
      slots after the last zero.
  data_file.py scheme FILE RECORD...
      N.emp of the records, each table a 16-bit count and its records, in
      the order elements, lines, labels, cards:
        element TYPE ORIENTATION COLOUR COLUMN ROW   (5 bytes)
        line KIND COLOUR COLUMN1 ROW1 COLUMN2 ROW2   (6 bytes)
        label DIRECTION COLOUR COLUMN ROW TEXT       (4 bytes, 21 of text)
        card COLUMN ROW LINE|LINE|...                (2 bytes, 20 lines of 21)
Texts are code page 866, zero after the text.
"""
import struct
import sys


def text(s):
    raw = s.encode("cp866")
    if len(raw) > 20:
        sys.exit(f"more than 20 characters: {s!r}")
    return raw + bytes(21 - len(raw))


def register(cursor, names):
    image = struct.pack("<hhhh", len(names), 0, cursor, 36)
    for number, name in enumerate(names, 1):
        image += struct.pack("<h", number) + text(name)
    return image + bytes(23 * (100 - len(names)))


def scheme(records):
    tables = {"element": [], "line": [], "label": [], "card": []}
    for record in records:
        kind = record.split(" ", 1)[0]
        if kind in ("element", "line"):
            tables[kind].append(bytes(int(f) for f in record.split(" ")[1:]))
        elif kind == "label":
            fields = record.split(" ", 5)
            tables[kind].append(bytes(int(f) for f in fields[1:5]) + text(fields[5]))
        elif kind == "card":
            fields = record.split(" ", 3)
            lines = fields[3].split("|")
            lines += [""] * (20 - len(lines))
            tables[kind].append(bytes(int(f) for f in fields[1:3]) + b"".join(text(s) for s in lines))
        else:
            sys.exit(f"no such record: {record!r}")
    image = b""
    for kind in ("element", "line", "label", "card"):
        image += struct.pack("<h", len(tables[kind])) + b"".join(tables[kind])
    return image


if __name__ == "__main__":
    what, path, *rest = sys.argv[1:]
    image = register(int(rest[0]), rest[1:]) if what == "register" else scheme(rest)
    with open(path, "wb") as f:
        f.write(image)
