#!/usr/bin/env python3
"""What Explorer reads of a Windows program: its icon's sizes, its version
information and its manifest, from the resources of the PE file.

  pe_resources.py PROGRAM.exe NAME [DESCRIPTION-WORD]

Checks that the program has an icon with 16, 24, 32, 48 and 256 pixel
images, version information naming NAME.exe as its original file (and
DESCRIPTION-WORD in its description), and a manifest that asks for long
paths and UTF-8 as the ANSI code page. Prints one line per fault; exits 1
when there is any.
"""
import struct
import sys

ICON, GROUP_ICON, VERSION, MANIFEST = 3, 14, 16, 24


def resources(data):
    """{type: [bytes of each resource of that type]}"""
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional = struct.unpack_from("<H12xH", data, pe + 6)
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    directories = pe + 24 + (112 if magic == 0x20B else 96)
    rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]  # the resource directory
    table = pe + 24 + optional
    base = None
    for i in range(sections):
        _, _, address, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if address <= rva < address + raw_size:
            base, delta = raw + (rva - address), address - raw
    if base is None:
        return {}

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", data, base + offset)
        for k in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * k)
            yield ident, target

    found = {}
    for kind, types in entries(0):
        if not types & 0x80000000:
            continue
        for _, names in entries(types & 0x7FFFFFFF):
            for _, leaf in entries(names & 0x7FFFFFFF):
                address, size = struct.unpack_from("<II", data, base + leaf)
                found.setdefault(kind, []).append(data[address - delta:address - delta + size])
    return found


def main():
    path, name = sys.argv[1], sys.argv[2]
    word = sys.argv[3] if len(sys.argv) > 3 else ""
    with open(path, "rb") as f:
        found = resources(f.read())
    faults = []
    sizes = set()
    for group in found.get(GROUP_ICON, []):
        count = struct.unpack_from("<H", group, 4)[0]
        for k in range(count):
            width = group[6 + 14 * k]
            sizes.add(width or 256)
    for size in (16, 24, 32, 48, 256):
        if size not in sizes:
            faults.append(f"{name}: no {size} pixel image in its icon (it has {sorted(sizes)})")
    versions = found.get(VERSION, [])
    text = versions[0].decode("utf-16-le", "replace") if versions else ""
    if f"{name}.exe" not in text:
        faults.append(f"{name}: no version information naming {name}.exe")
    if word and word not in text:
        faults.append(f"{name}: its version information does not describe it as {word}")
    manifests = found.get(MANIFEST, [])
    manifest = manifests[0].decode("utf-8", "replace") if manifests else ""
    for setting in ("<longPathAware", ">UTF-8</activeCodePage>"):
        if setting not in manifest:
            faults.append(f"{name}: its manifest lacks {setting}")
    for fault in faults:
        print("FAIL: " + fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
