#!/usr/bin/env python3
"""Rewrites an ASCII STL file as a binary STL file.

usage: python3 convertSTLatoSTLb.py SOURCE TARGET

Every facet keeps its stored normal and its three vertices, in file order;
several solids in one file become one binary solid.  Prints what it does;
exits with 0 on success, 1 when the source cannot be read or parsed or the
target cannot be written, 2 on a wrong command line.
"""
import os
import struct
import sys

HEADER = b"binary STL written by Nimbrel's convertSTLatoSTLb.py"


class ParseError(Exception):
    pass


def parse_ascii_stl(text):
    """The facets of an ASCII STL text: (normal, v1, v2, v3) tuples of floats."""
    tokens = text.split()
    facets = []
    i = 0
    n = len(tokens)

    def expect(word):
        nonlocal i
        if i >= n or tokens[i].lower() != word:
            found = tokens[i] if i < n else "the end of the file"
            raise ParseError("expected '%s' but found '%s'" % (word, found))
        i += 1

    def three_floats():
        nonlocal i
        if i + 3 > n:
            raise ParseError("a facet ends early")
        try:
            values = tuple(float(t) for t in tokens[i:i + 3])
        except ValueError:
            raise ParseError("not a number among '%s'" % " ".join(tokens[i:i + 3]))
        i += 3
        return values

    solids = 0
    while i < n:
        expect("solid")
        solids += 1
        # The solid's name runs up to its first facet (or its end).
        while i < n and tokens[i].lower() not in ("facet", "endsolid"):
            i += 1
        while i < n and tokens[i].lower() == "facet":
            i += 1
            expect("normal")
            normal = three_floats()
            expect("outer")
            expect("loop")
            vertices = []
            for _ in range(3):
                expect("vertex")
                vertices.append(three_floats())
            expect("endloop")
            expect("endfacet")
            facets.append((normal,) + tuple(vertices))
        expect("endsolid")
        # The name after "endsolid" is optional; skip it up to the next solid.
        while i < n and tokens[i].lower() != "solid":
            i += 1
    if solids == 0:
        raise ParseError("no solid found")
    return facets


def looks_binary(data):
    """True when the bytes have the exact layout of a binary STL file."""
    if len(data) < 84:
        return False
    (count,) = struct.unpack_from("<I", data, 80)
    return len(data) == 84 + 50 * count


def binary_stl(facets):
    out = bytearray(HEADER.ljust(80, b" "))
    out += struct.pack("<I", len(facets))
    for normal, v1, v2, v3 in facets:
        out += struct.pack("<12fH", *(normal + v1 + v2 + v3), 0)
    return bytes(out)


def main(argv):
    if len(argv) != 3:
        print("usage: python3 convertSTLatoSTLb.py SOURCE TARGET")
        return 2
    source, target = argv[1], argv[2]
    print("reading file: " + source)
    try:
        with open(source, "rb") as f:
            data = f.read()
    except OSError as e:
        print("=== ERROR while reading file: " + source + " ===")
        print(str(e))
        return 1
    try:
        facets = parse_ascii_stl(data.decode("utf-8"))
        content = binary_stl(facets)
        print("  -> ascii stl file: %d triangles converted to binary stl." % len(facets))
    except (UnicodeDecodeError, ParseError) as e:
        if not looks_binary(data):
            print("=== ERROR: not an ascii stl file: " + source + " ===")
            print(str(e))
            return 1
        # A binary file whose header happens to read as text.
        content = data
        print("  -> the file is already a binary stl, no conversion necessary.")
    print("writing file: " + target)
    if os.path.abspath(source) == os.path.abspath(target) and content is data:
        print("  -> the file name is unchanged. No Action necessary.")
        print("End of script.")
        return 0
    try:
        with open(target, "wb") as f:
            f.write(content)
    except OSError as e:
        print("=== ERROR while writing file: " + target + " ===")
        print(str(e))
        return 1
    print("End of script.")
    return 0


if __name__ == "__main__":
    try:
        sys.stdout.reconfigure(encoding="utf-8", errors="replace")
    except AttributeError:
        pass
    sys.exit(main(sys.argv))
