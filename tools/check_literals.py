#!/usr/bin/env python3
"""Fails when a narrow C++ literal holds non-ASCII text without the code page
866 suffix (_cp, _cpa) of platform/cp866_literal.h: such a literal would put
UTF-8 bytes on the screen and into the data files. Prints file:line of each.

usage: check_literals.py SOURCE_ROOT [FILE ...]
  Without FILEs it scans src, tests, tools, bench and fuzz under SOURCE_ROOT.
"""
import os
import re
import sys

EXTS = (".cpp", ".h", ".hpp", ".cc", ".cxx", ".inc")
PREFIXES = ("u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR")
IDENT = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
PP_NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*")


def literals(text):
    """Yields (offset, kind, prefix, body, suffix, end) of every string and
    char literal outside comments; kind is '"' or "'"."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c.isdigit() or (c == "." and text[i + 1:i + 2].isdigit()):
            i = PP_NUMBER.match(text, i).end()
        elif IDENT.match(text, i):
            m = IDENT.match(text, i)
            j = m.end()
            if j < n and text[j] in "\"'" and m.group(0) in PREFIXES:
                lit = read(text, i, j, m.group(0))
                yield lit
                i = lit[5]
            else:
                i = j
        elif c in "\"'":
            lit = read(text, i, i, "")
            yield lit
            i = lit[5]
        else:
            i += 1


def read(text, start, quote_at, prefix):
    q = text[quote_at]
    if prefix.endswith("R"):
        m = re.compile(r'"([^ ()\\\t\n]{0,16})\(').match(text, quote_at)
        close = ")" + m.group(1) + '"'
        end = text.find(close, m.end())
        body = text[m.end():end]
        j = end + len(close)
    else:
        j = quote_at + 1
        while j < len(text) and text[j] != q and text[j] != "\n":
            j += 2 if text[j] == "\\" else 1
        body = text[quote_at + 1:j]
        j += 1
    m = IDENT.match(text, j)
    suffix = m.group(0) if m else ""
    return (start, q, prefix, body, suffix, j + len(suffix))


def problems(text):
    """Offsets of the literals that would reach the program as UTF-8."""
    found = []
    pending = []  # a run of adjacent narrow string literals, joined by the compiler
    last_end = None

    def flush():
        if pending and not any(p[4] for p in pending) and any(re.search(r"[^\x00-\x7f]", p[3]) for p in pending):
            found.append(pending[0][0])
        pending.clear()

    for lit in literals(text):
        offset, kind, prefix, body, suffix, end = lit
        narrow = prefix in ("", "R")
        if kind == "'":
            flush()
            if narrow and re.search(r"[^\x00-\x7f]", body):
                found.append(offset)
            continue
        between = text[last_end:offset] if last_end is not None else "x"
        if not re.fullmatch(r"(?:\s|//[^\n]*\n|/\*.*?\*/)*", between, re.S):
            flush()
        if narrow:
            pending.append(lit)
        else:
            flush()
        last_end = end
    flush()
    return found


def scan(root, paths):
    bad = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for offset in problems(text):
            line = text.count("\n", 0, offset) + 1
            column = offset - text.rfind("\n", 0, offset)
            snippet = text[offset:text.find("\n", offset)].strip()[:60]
            print("%s:%d:%d: non-ASCII narrow literal without _cp: %s"
                  % (os.path.relpath(path, root), line, column, snippet))
            bad += 1
    return bad


def main(argv):
    if not argv:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[0]
    paths = argv[1:]
    if not paths:
        for top in ("src", "tests", "tools", "bench", "fuzz"):
            for d, dirs, names in os.walk(os.path.join(root, top)):
                dirs.sort()
                for name in sorted(names):
                    if name.endswith(EXTS):
                        paths.append(os.path.join(d, name))
    bad = scan(root, paths)
    if bad:
        print("%d literal(s) would show UTF-8 bytes; add the _cp suffix "
              "(platform/cp866_literal.h)" % bad)
        return 1
    print("%d files, every non-ASCII narrow literal converted" % len(paths))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
