#!/usr/bin/env python3
"""Meshes the surfaces of an IGES file and writes them as a binary STL file.

usage: python3 convertIGStoSTL.py SOURCE TARGET SIZE

SIZE is the longest wanted mesh edge, in the file's own unit.  The meshing is
FreeCAD's (Debian's freecad-python3 package); its library folder is taken
from NIMBREL_FREECAD_LIB when FreeCAD is not on Python's path already.
Prints what it does; exits with 0 on success, 1 when the file cannot be read,
meshed or written, 2 on a wrong command line, 3 when FreeCAD is missing.
"""
import os
import sys

FREECAD_FOLDERS = ["/usr/lib/freecad-python3/lib", "/usr/lib/freecad/lib"]


def import_freecad():
    """FreeCAD's modules, or the ImportError that names the missing one."""
    folders = []
    if os.environ.get("NIMBREL_FREECAD_LIB"):
        folders.append(os.environ["NIMBREL_FREECAD_LIB"])
    folders += FREECAD_FOLDERS
    try:
        import FreeCAD  # noqa: F401
    except ImportError:
        for folder in folders:
            if os.path.isdir(folder) and folder not in sys.path:
                sys.path.append(folder)
    import FreeCAD  # noqa: F401,F811
    import Part
    import MeshPart
    return Part, MeshPart


def main(argv):
    if len(argv) != 4:
        print("usage: python3 convertIGStoSTL.py SOURCE TARGET SIZE")
        return 2
    source, target, size_text = argv[1], argv[2], argv[3]
    try:
        size = float(size_text)
    except ValueError:
        size = -1.0
    if not size > 0:
        print("=== ERROR: the mesh size must be a number above 0, not '" + size_text + "' ===")
        return 2
    print("reading file: " + source)
    try:
        Part, MeshPart = import_freecad()
    except ImportError as e:
        name = getattr(e, "name", None) or "FreeCAD"
        print("=== ERROR: FreeCAD's Python module '" + name + "' is not installed "
              "(Debian package freecad-python3): IGES files cannot be converted. ===")
        return 3
    try:
        shape = Part.Shape()
        shape.read(source)
    except Exception as e:  # FreeCAD raises its own error types
        print("=== ERROR while reading file: " + source + " ===")
        print(str(e))
        return 1
    print("  -> %d faces read, meshing with a maximum edge length of %s" % (len(shape.Faces), size_text))
    try:
        mesh = MeshPart.meshFromShape(Shape=shape, MaxLength=size)
    except Exception as e:
        print("=== ERROR while meshing file: " + source + " ===")
        print(str(e))
        return 1
    if mesh.CountFacets == 0:
        print("=== ERROR: no surface to mesh in file: " + source + " ===")
        return 1
    print("  -> %d triangles" % mesh.CountFacets)
    print("writing file: " + target)
    try:
        mesh.write(target, "STL")  # "STL" is FreeCAD's binary form; "AST" the ASCII one
    except Exception as e:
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
