#!/usr/bin/env python3
"""The zip's README.txt, in Russian, is a block of README.md (the text between
the lines "<!-- README.txt begins -->" and "<!-- README.txt ends -->", in a
fenced block of its own), so that the guide and the note for Windows users
are written and changed in one place.

  readme_txt.py README.md OUT         writes README.txt as Notepad reads it:
                                      UTF-8 with a byte-order mark, CR LF
  readme_txt.py --check SOURCE-DIR    every message the block quotes in
                                      «…» must be one the program shows: a
                                      text of its sources, where a %s or %d
                                      stands for any words
"""
import pathlib
import re
import sys

BEGIN = "<!-- README.txt begins -->"
END = "<!-- README.txt ends -->"


def block(readme):
    lines = readme.split("\n")
    try:
        start, end = lines.index(BEGIN), lines.index(END)
    except ValueError:
        sys.exit(f"README.md has no block between {BEGIN} and {END}")
    inner = lines[start + 1:end]
    # The fence's own lines are not the note's.
    while inner and not inner[0].startswith("```"):
        inner.pop(0)
    while inner and not inner[-1].startswith("```"):
        inner.pop()
    if len(inner) < 2:
        sys.exit("the README.txt block of README.md is not a fenced block")
    return "\n".join(inner[1:-1]) + "\n"


def words(text):
    return " ".join(text.split())


# A C++ string literal (plain, u8 or with the code page suffix) and the
# literals written next to it, which the compiler joins into one.
LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"(?:_cpa|_cp)?')


def program_texts(source):
    texts = []
    for path in sorted(pathlib.Path(source, "src").rglob("*.cpp")):
        code = path.read_text(encoding="utf-8")
        joined, last_end = None, None
        for m in LITERAL.finditer(code):
            part = m.group(1).replace("\\n", " ").replace('\\"', '"')
            if joined is not None and code[last_end:m.start()].strip() == "":
                joined += part
            else:
                if joined is not None:
                    texts.append(words(joined))
                joined = part
            last_end = m.end()
        if joined is not None:
            texts.append(words(joined))
    return texts


VARIABLE = re.compile(r"%-?[0-9]*[sd]")


def shown(quote, texts):
    """A part of a text, or a whole text with its variables filled in."""
    for text in texts:
        if quote in text:
            return True
        fixed = VARIABLE.split(text)
        if len(fixed) > 1 and len("".join(fixed).strip()) >= 10:
            pattern = ".+?".join(re.escape(part) for part in fixed)
            if re.fullmatch(pattern, quote):
                return True
    return False


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        source = sys.argv[2]
        note = block(pathlib.Path(source, "README.md").read_text(encoding="utf-8"))
        texts = program_texts(source)
        missing = [q for q in (words(q) for q in re.findall("«([^»]*)»", note)) if not shown(q, texts)]
        for quote in missing:
            print(f"README.txt quotes «{quote}», which the program never shows")
        sys.exit(1 if missing else 0)
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    note = block(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8"))
    with open(sys.argv[2], "wb") as out:
        out.write(b"\xef\xbb\xbf" + note.replace("\n", "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
