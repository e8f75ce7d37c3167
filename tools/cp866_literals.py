#!/usr/bin/env python3
"""Rewrites narrow C++ literals holding non-ASCII text into the code page 866
literal forms of platform/cp866_literal.h:

    "Подстанции"            ->  "Подстанции"_cp
    'Ё'                     ->  u'Ё'_cp
    char NAME[] = "Текст";  ->  constexpr auto NAME = "Текст"_cpa;  (see below)

Adjacent literals that the compiler joins get the suffix on the last piece
only (the suffix then applies to the whole joined literal). u8"", u"", U"",
L"" literals and literals already carrying a suffix are left alone. Files
that gain a suffix get the header's #include. Idempotent: a second run on
its own output changes nothing.

Char arrays initialised from a literal cannot be initialised from a pointer;
these are reported (file:line) and left for a hand edit unless --arrays is
given, which rewrites the simple one-line declarations.

usage: cp866_literals.py [--check] [--list] [ROOT ...]
  default ROOT: src tests tools bench fuzz of the current directory.
  --check: change nothing, list what would change, exit 1 if anything would.
"""
import os
import re
import sys

EXTS = (".cpp", ".h", ".hpp", ".cc", ".cxx", ".inc")
HEADER = "platform/cp866_literal.h"
INCLUDE_LINE = '#include "%s"' % HEADER
SKIP_FILES = {HEADER}


def lex(text):
    """Yields tokens (kind, start, end, extra) of interest: 'str', 'chr'
    (with prefix and suffix info) and 'other' boundaries. Comments and
    preprocessor #include lines are skipped."""
    i = 0
    n = len(text)
    ident = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            continue
        if c in " \t\r\n\\":
            i += 1
            continue
        if c == "#":
            # #include <...> holds no literal worth converting.
            m = re.match(r"#\s*include\s*[<\"][^\n]*", text[i:])
            if m:
                yield ("other", i, i + m.end(), None)
                i += m.end()
                continue
            yield ("other", i, i + 1, None)
            i += 1
            continue
        if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # pp-number, with digit separators ' inside.
            m = re.match(r"\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*", text[i:])
            yield ("other", i, i + m.end(), None)
            i += m.end()
            continue
        m = ident.match(text, i)
        if m:
            word = m.group(0)
            j = m.end()
            if j < n and text[j] in "\"'" and word in ("u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR"):
                tok = read_literal(text, i, j, word)
                yield tok
                i = tok[2]
                continue
            yield ("other", i, j, word)
            i = j
            continue
        if c in "\"'":
            tok = read_literal(text, i, i, "")
            yield tok
            i = tok[2]
            continue
        yield ("other", i, i + 1, c)
        i += 1


def read_literal(text, start, quote_at, prefix):
    n = len(text)
    q = text[quote_at]
    raw = prefix.endswith("R")
    if raw:
        m = re.match(r'"([^ ()\\\t\n]{0,16})\(', text[quote_at:])
        delim = ")" + m.group(1) + '"'
        body_start = quote_at + m.end()
        j = text.find(delim, body_start)
        body_end = j
        j += len(delim)
    else:
        j = quote_at + 1
        while j < n and text[j] != q:
            if text[j] == "\\":
                j += 1
            elif text[j] == "\n":
                raise SyntaxError("unterminated literal at offset %d" % start)
            j += 1
        body_start, body_end = quote_at + 1, j
        j += 1
    m = re.match(r"[A-Za-z_][A-Za-z_0-9]*", text[j:])
    suffix = m.group(0) if m else ""
    end = j + len(suffix)
    kind = "str" if q == '"' else "chr"
    return (kind, start, end, {"prefix": prefix, "suffix": suffix, "body": text[body_start:body_end],
                               "suffix_at": j})


def non_ascii(s):
    return any(ord(ch) > 127 for ch in s)


def narrow(prefix):
    return prefix in ("", "R")


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


ARRAY_DECL = re.compile(
    r"((?:static\s+|inline\s+|constexpr\s+|const\s+)*)(?:const\s+)?(?:unsigned\s+)?char\s+(\w+)\s*\[\s*\]\s*=\s*$")


CONST_ARRAY = re.compile(
    r"(?P<specifiers>(?:(?:static|inline|constexpr|const)\s+)*)char\s+(?P<name>\w+)\s*\[\s*\]\s*=\s*$")


def const_array_decl(m):
    specifiers = m.group("specifiers").split()
    if "const" not in specifiers and "constexpr" not in specifiers:
        return None
    keep = [w for w in specifiers if w in ("static", "inline", "constexpr")]
    return " ".join(keep + ["const auto&", m.group("name"), "= "])


def plan(text):
    """Returns (edits, arrays): edits are (pos, insert_text) for suffixes and
    prefixes; arrays are (line, start_of_decl) of char arrays initialised
    from a literal needing conversion."""
    toks = list(lex(text))
    edits = []
    arrays = []
    k = 0
    while k < len(toks):
        t = toks[k]
        if t[0] == "chr":
            info = t[3]
            if narrow(info["prefix"]) and not info["suffix"] and non_ascii(info["body"]):
                edits.append((t[1], "u"))
                edits.append((info["suffix_at"], "_cp"))
            k += 1
            continue
        if t[0] != "str":
            k += 1
            continue
        # A run of adjacent string literals is one literal for the compiler.
        run = [t]
        k2 = k + 1
        while k2 < len(toks) and toks[k2][0] == "str":
            run.append(toks[k2])
            k2 += 1
        k = k2
        if not any(narrow(r[3]["prefix"]) for r in run):
            continue
        if not any(non_ascii(r[3]["body"]) for r in run):
            continue
        if any(r[3]["suffix"] for r in run):
            continue  # already converted (or a suffix of its own)
        if any(not narrow(r[3]["prefix"]) for r in run):
            continue  # mixed with a prefixed piece: that piece's type rules
        # sizeof "…" would measure a pointer once converted; static_assert
        # takes no pointer as its message.
        prev = [t for t in toks[max(0, k - len(run) - 4):k - len(run)] if t[0] == "other"]
        words = [t[3] for t in prev]
        if words[-1:] == ["sizeof"] or words[-2:] == ["sizeof", "("] or "static_assert" in words:
            arrays.append((line_of(text, run[0][1]), " ".join(str(w) for w in words[-2:]) + " literal"))
            continue
        # char x[] = "…" cannot take a pointer.
        line_start = text.rfind("\n", 0, run[0][1]) + 1
        before = text[line_start:run[0][1]]
        const_array = CONST_ARRAY.search(before)
        if const_array and const_array_decl(const_array):
            # const char NAME[] = "…": a reference to the converted array,
            # so that sizeof NAME still counts its bytes.
            decl_at = line_start + const_array.start()
            edits.append((decl_at, ("REPLACE", const_array.end() - const_array.start(),
                                    const_array_decl(const_array))))
            edits.append((run[-1][3]["suffix_at"], "_cpa"))
            continue
        if re.search(r"\bchar\s+\w+\s*\[[^\]]*\]\s*=\s*\{?\s*$", before):
            arrays.append((line_of(text, run[0][1]), before.strip()))
            continue
        edits.append((run[-1][3]["suffix_at"], "_cp"))
    return edits, arrays


def add_include(text):
    """Puts the header's #include among the file's quoted includes, in the
    order clang-format keeps them (byte order within a block); a file with
    none gets a block of its own after its last include."""
    if INCLUDE_LINE in text:
        return text
    lines = text.split("\n")
    quoted = re.compile(r'#include "([^"]+)"')
    blocks = []  # (first, last) line numbers of runs of quoted includes
    last_inc = -1
    pragma = -1
    for idx, line in enumerate(lines):
        s = line.strip()
        if quoted.match(s):
            if blocks and blocks[-1][1] == idx - 1:
                blocks[-1][1] = idx
            else:
                blocks.append([idx, idx])
        if re.match(r'#\s*include\s*[<"]', s):
            last_inc = idx
        elif s.startswith("#pragma once") and pragma < 0:
            pragma = idx
    if blocks:
        chosen = blocks[-1]
        for b in blocks:
            if any(quoted.match(lines[i].strip()).group(1).startswith("platform/") for i in range(b[0], b[1] + 1)):
                chosen = b
        at = chosen[1] + 1
        for i in range(chosen[0], chosen[1] + 1):
            if quoted.match(lines[i].strip()).group(1) > HEADER:
                at = i
                break
        lines.insert(at, INCLUDE_LINE)
    elif last_inc >= 0:
        lines[last_inc + 1:last_inc + 1] = ["", INCLUDE_LINE]
    elif pragma >= 0:
        lines[pragma + 1:pragma + 1] = ["", INCLUDE_LINE]
    else:
        lines[0:0] = [INCLUDE_LINE, ""]
    return "\n".join(lines)


def convert(text):
    edits, arrays = plan(text)
    if not edits:
        return text, arrays
    out = text
    for pos, ins in sorted(edits, key=lambda e: e[0], reverse=True):
        if isinstance(ins, tuple):
            _, length, replacement = ins
            out = out[:pos] + replacement + out[pos + length:]
        else:
            out = out[:pos] + ins + out[pos:]
    return add_include(out), arrays


def files(roots):
    for root in roots:
        if os.path.isfile(root):
            yield root
            continue
        for d, dirs, names in os.walk(root):
            dirs[:] = [x for x in dirs if not x.startswith(".") and x != "build"]
            for name in sorted(names):
                if name.endswith(EXTS):
                    yield os.path.join(d, name)


def main(argv):
    check = "--check" in argv
    roots = [a for a in argv if not a.startswith("--")] or [r for r in ("src", "tests", "tools", "bench", "fuzz")
                                                           if os.path.isdir(r)]
    changed = 0
    left = 0
    for path in files(roots):
        if path.replace(os.sep, "/").endswith(HEADER):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            new, arrays = convert(text)
        except SyntaxError as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            left += 1
            continue
        for line, decl in arrays:
            print("%s:%d: convert by hand (a char array, sizeof or static_assert): %s" % (path, line, decl))
            left += 1
        if new != text:
            changed += 1
            if check:
                print("%s: would convert" % path)
            else:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(new)
                print("%s: converted" % path)
    print("%d files %s, %d left for a hand edit" % (changed, "to convert" if check else "converted", left),
          file=sys.stderr)
    return 1 if (check and changed) or left else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
