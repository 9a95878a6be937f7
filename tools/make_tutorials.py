#!/usr/bin/env python3
"""Writes the tutorials of Nimbrel (resources/tutorials/tutoN/): "title.txt",
"description.txt", the first page "tuto.html" and one "nodeN.html" page per
step, in the page layout that the help screen's search reads (a title line
and navigation panels).  The pictures are made by tools/make_tutorial_images.sh.

Run it from anywhere: python3 tools/make_tutorials.py
"""
import html
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, os.pardir))
OUT = os.path.join(ROOT, "resources", "tutorials")

TUTORIALS = []


def tutorial(title, description, intro, steps, files=()):
    TUTORIALS.append({"title": title, "description": description, "intro": intro.strip(),
                      "steps": [(t, b.strip()) for t, b in steps], "files": files})


POLAR_ROWS = [  # AVL 3.40 on this geometry, CD with CD0 = 0.01 added
    (-6, -0.446, 0.0216, 0.0516), (-3, -0.2262, 0.0132, 0.0322), (0, -0.0046, 0.0102, 0.0114),
    (3, 0.2174, 0.0130, -0.0102), (6, 0.4384, 0.0212, -0.0326), (9, 0.6566, 0.0350, -0.0554),
    (12, 0.8708, 0.0538, -0.0784), (15, 1.0798, 0.0772, -0.1014)]

polar_table = "<TABLE BORDER=\"1\" CELLPADDING=\"3\">\n<TR><TH>aoa (&deg;)</TH><TH>CL</TH><TH>CD</TH><TH>Cm</TH><TH>CL/CD</TH></TR>\n"
for a, cl, cd, cm in POLAR_ROWS:
    polar_table += "<TR><TD>%d</TD><TD>%.4f</TD><TD>%.4f</TD><TD>%.4f</TD><TD>%.1f</TD></TR>\n" % (a, cl, cd, cm, cl / cd)
polar_table += "</TABLE>\n"

tutorial(
    "Vortex-lattice polar of a small flying wing\n",
    "Build a 1.5 m span flying wing with elevons as a VLM project, compute its polar with AVL "
    "and read lift, drag, pitching moment and trim from the analysis page. About 30 minutes.\n",
    """
<P>This tutorial takes a small flying wing (span 1.5 m, area 0.3775 m&sup2;, NACA 0012
sections, elevons on the outer panels) from an empty project to its polar, computed by the
vortex-lattice program AVL. You need AVL and Ghostscript installed (see the manual's
<I>Third parties</I> chapter); the airfoil file "af0012.dat" lies in this tutorial's folder.</P>
<P ALIGN="CENTER"><IMG SRC="titleimage.png" ALT="polar of the flying wing"></P>
""",
    [
        ("The VLM project", """
<P>On the <B>Projects</B> screen press the new-project button. Fill the form:</P>
<UL>
<LI>Name: <TT>FlyingWing</TT>; type: <TT>VLM</TT>.</LI>
<LI>Reference surface area: <TT>0.3775</TT> m&sup2; (the area of the whole wing, both halves).</LI>
<LI>Reference pitching length: <TT>0.26</TT> m, the mean aerodynamic chord.</LI>
<LI>Reference yawing length: <TT>1.5</TT> m, the span.</LI>
</UL>
<P ALIGN="CENTER"><IMG SRC="new-project-form.png" ALT="new-project form" WIDTH="640"></P>
<P>Press <B>Create</B>. The project appears in the tree; the values are stored in metres.
The help buttons beside the inputs open the manual's chapters (<I>Project types</I>).</P>
"""),
        ("The airfoil model", """
<P>On the <B>Models</B> screen select the project and add a model of type
<TT>Airfoil model</TT> named <TT>NACA0012</TT>. Import the file "af0012.dat" of this
tutorial's folder: a title line, then one line per point, x and z as fractions of the chord,
from the trailing edge over the upper surface to the leading edge and back:</P>
<PRE>
AF 0012 symmetric section
 1.000000  -0.000000
 0.998459  0.000224
 ...
</PRE>
<P>Press <B>Create</B>. The model page draws the section.</P>
"""),
        ("The wing geometry", """
<P>On the <B>Geometries</B> screen select the project and add a geometry named
<TT>FW-geom</TT>. Choose "m" as unit of the part definitions and add a vortex-lattice part
of type <B>Surface</B> named <TT>FlyingWing</TT>:</P>
<UL>
<LI>10 chordwise vortices with spacing 1.0 (cosine), 20 spanwise with spacing 1.0;</LI>
<LI>symmetry: YDUPLICATE at Y = 0 (you describe the right half, AVL mirrors it);</LI>
<LI>three sections, all with the airfoil NACA0012:</LI>
</UL>
<TABLE BORDER="1" CELLPADDING="3">
<TR><TH>Section</TH><TH>X le (m)</TH><TH>Y le (m)</TH><TH>Z le (m)</TH><TH>chord (m)</TH><TH>incidence (&deg;)</TH></TR>
<TR><TD>root</TD><TD>0.0</TD><TD>0.0</TD><TD>0.0</TD><TD>0.35</TD><TD>1.0</TD></TR>
<TR><TD>kink</TD><TD>0.12</TD><TD>0.35</TD><TD>0.01</TD><TD>0.26</TD><TD>0.0</TD></TR>
<TR><TD>tip</TD><TD>0.30</TD><TD>0.75</TD><TD>0.04</TD><TD>0.15</TD><TD>-3.0</TD></TR>
</TABLE>
<P>The sweep and the 4&deg; of washout (1&deg; at the root, -3&deg; at the tip) make the wing
stable without a tail. On the kink and tip sections add two controls, both hinged at 75&nbsp;%
of the chord: <TT>pitch</TT> with gain 1.0 and the same sign on the mirrored side, and
<TT>roll</TT> with gain 1.0 and the opposite sign on the mirrored side: elevons.</P>
<P>In the section options of the tip section, set the lift-slope factor CLAF to 0.95: the
thin tip section gives a little less lift than the airfoil's theoretical slope. The values of
the last step were computed with it.</P>
<P>Give the centre of gravity X = <TT>0.16</TT> m, Y = 0, Z = 0 and press the preview
button: AVL draws the wing.</P>
<P ALIGN="CENTER"><IMG SRC="avl-2.png" ALT="AVL's view of the wing" WIDTH="560"></P>
<P>Press <B>Create</B>.</P>
"""),
        ("Configuration and analysis", """
<P>Select the geometry and add a configuration named <TT>clean</TT>; a vortex-lattice
configuration needs no build and no masses for a polar (masses are for the dynamic-stability
analysis).</P>
<P>Back on the <B>Projects</B> screen, select <TT>FlyingWing</TT> and add an analysis of type
<B>Aerodynamics-and-sideslip</B> on <TT>FW-geom</TT> / <TT>clean</TT>:</P>
<UL>
<LI>Cd0: <TT>0.01</TT> (AVL computes no friction drag; see <I>Cdmin / Cd0</I>);</LI>
<LI>Mach: <TT>0</TT>;</LI>
<LI>angles of attack: -12 to 24 every 3&deg;; sideslip angles -6, -3, 0, 3, 6.</LI>
</UL>
<P>Press <B>Create</B>: AVL runs at once, one force listing per angle, and the analysis page
shows the completion. It takes a few seconds.</P>
"""),
        ("Reading the polar", """
<P>The results tab of the analysis draws CL against CD, CL and Cm against the angle of attack.
With this geometry AVL 3.40 gives:</P>
""" + polar_table + """
<P ALIGN="CENTER"><IMG SRC="polar-CL-aoa.png" ALT="CL against the angle of attack" WIDTH="560"></P>
<UL>
<LI>The lift slope is about 0.073 per degree (4.2 per radian), as expected for an aspect
ratio of 6 with sweep.</LI>
<LI>Cm falls as the angle grows: the wing is statically stable about X = 0.16 m. Cm = 0 near
1.5&deg;, where CL is about 0.11: this is the trim point without elevon deflection.</LI>
<LI>The best lift-to-drag ratio, about 21, lies near 6&deg;. With a real profile drag the
ratio will be lower: adjust Cd0 to the aircraft.</LI>
<LI>AVL is linear: it does not see the stall. Beyond about 12&deg; on this thin section, the
values only continue the straight line.</LI>
</UL>
<P>AVL's Trefftz-plane picture (on the analysis page, and below for 6&deg;) shows the
spanwise lift: the span efficiency e is 0.98.</P>
<P ALIGN="CENTER"><IMG SRC="avl-1.png" ALT="AVL's Trefftz plane" WIDTH="560"></P>
<P>Export the results as a workbook with the export button; the file goes into the
<TT>Exports</TT> folder of the data directory.</P>
"""),
    ],
    files=("af0012.dat",),
)

tutorial(
    "2-D Navier-Stokes polar of an airfoil, through the queue\n",
    "Compute the polar of a NACA 0012 section with the Spalart-Allmaras model of an OpenFOAM "
    "case template: project, airfoil geometry, built configuration, runs sent to the queue "
    "and started on the local computer or on a cluster computer.\n",
    """
<P>This tutorial computes the polar of an airfoil with a 2-D Navier-Stokes project. You need
OpenFOAM and a case template ("template-v&hellip;.zip" in the program's folder), and the
section as a CAD part: an IGES or STL file of the NACA 0012 profile with a chord of 1 m,
drawn in the X-Z plane and extruded a little along Y ("af0012.dat" in the folder of tutorial 1
holds its coordinates). A 2-D run takes from a few minutes to an hour per angle.</P>
<P ALIGN="CENTER"><IMG SRC="titleimage.png" ALT="NACA 0012"></P>
""",
    [
        ("The 2-D project", """
<P>On the <B>Projects</B> screen make a new project:</P>
<UL>
<LI>Name <TT>NACA0012-2D</TT>, type <TT>NS_2D_SA</TT> (Spalart-Allmaras, steady).</LI>
<LI>Reference pitching length: the chord, <TT>1.0</TT> m.</LI>
<LI>Detail size: <TT>1.0</TT> mm. For a 2-D project it must lie between 0.00048 and 0.00209
chords, here 0.48 mm to 2.09 mm; the form refuses other values.</LI>
<LI>Minimum mesh level <TT>coarse</TT>, prism expansion ratio <TT>1.2</TT>, and the newest
case template.</LI>
</UL>
<P ALIGN="CENTER"><IMG SRC="new-project-form.png" ALT="new-project form" WIDTH="640"></P>
"""),
        ("Geometry and configuration", """
<P>On the <B>Geometries</B> screen add a geometry <TT>naca0012</TT>: add the profile's file,
choose the unit in which it was drawn, type the part <TT>Airtight surface</TT> and name it
<TT>airfoil</TT>. Give a hole-detection point in the air, for example X = -1 m, Z = 0.5 m
(one chord ahead and above the leading edge), and the centre of gravity at the quarter chord,
X = 0.25 m, Z = 0. Press <B>Create</B>: the part is converted to binary STL.</P>
<P>Select the geometry and add a configuration <TT>clean</TT> with all command angles 0.
Leave the solving angles blank. Press <B>Create</B>, then <B>Build</B> on the configuration
page: the status goes from "Unbuilt" through "Building..." to "Built". When it reads
"Failed", the build log says why (most often a hole-detection point inside the part, or a
part that is not closed).</P>
"""),
        ("Analysis and runs", """
<P>On the <B>Projects</B> screen add an analysis of type <B>Aerodynamics</B> on
<TT>naca0012</TT> / <TT>clean</TT>: velocity 30 m/s, altitude 0 m (standard atmosphere),
angles of attack 0, 2, 4, 6, 8, 10. The analysis creates one run per angle, in the state
"Not-yet-queued".</P>
<P>On the analysis page press the queue button: the runs become "Queued".</P>
"""),
        ("The queue", """
<P>Open the <B>Queue</B> screen. The machines table lists "localhost" and the computers of the
<B>Hardware</B> screen. Switch queue processing on for "localhost" (and for every cluster
computer that should take runs). Every few seconds the dispatcher starts the first queued run
on an idle computer: the run's folder is unpacked from the project's case template, its
parameter files are written and the template's "run" script starts. The run goes through
"Starting" and "Processing" to "Finished" (or "Failed").</P>
<P>To use another computer, add it on the hardware screen by its IPv4 address. It must reach
the data directory under <TT>/Nimbrel_datadir</TT>, accept your ssh key without a password,
and have bash, bc, procps and OpenFOAM: see <I>Cluster computers</I> in the manual.</P>
<P>You may close the program while runs are processing: they go on, and their status is read
again at the next start.</P>
"""),
        ("Reading the polar", """
<P>When the runs are finished, the analysis page draws the polar of the section: Cl against
Cd and Cl and Cm against the angle of attack. For the NACA 0012 at a Reynolds number of
2 million (30 m/s, chord 1 m), expect a lift slope near 0.105 per degree and a minimum drag
coefficient near 0.009: the Spalart-Allmaras model treats the boundary layer as turbulent from
the leading edge, so the drag comes out a little above wind-tunnel values with natural
transition.</P>
<P>The run page of each angle shows its convergence, its images and its logs. Add angles
later with the edit button: only the new runs are computed.</P>
"""),
    ],
)

tutorial(
    "A project exported and imported\n",
    "Save a whole project as one .tar.gz archive, move it to another computer or data "
    "directory, and import it back with its geometries, configurations, analyses and runs.\n",
    """
<P>A project can be carried as one file: the export writes the project's whole folder into
an archive, the import reads it back into the data directory. This tutorial exports the
project of tutorial 1 and imports it again.</P>
<P ALIGN="CENTER"><IMG SRC="titleimage.png" ALT="projects screen"></P>
""",
    [
        ("Export", """
<P>On the <B>Projects</B> screen select the project <TT>FlyingWing</TT> and press the export
button. Choose a folder: the program writes <TT>FlyingWing.tar.gz</TT> there, holding the
project's json files, its geometries and configurations, its VLM files and its runs.</P>
<P ALIGN="CENTER"><IMG SRC="project-panel.png" ALT="project panel" WIDTH="640"></P>
<P>Projects with processing runs should be exported once the runs are finished, so that the
archive holds their results.</P>
"""),
        ("Import", """
<P>On the other computer (or after renaming or deleting the project here), press the import
button of the projects screen and choose the archive. The program unpacks it into the
temporary folder "tmp_project_import" of the data directory, checks that every member stays
inside it, reads the project and adds it to the trees. A popup says when the import is done.</P>
<P>An archive whose project name is already used in the data directory is refused: rename or
delete the existing project first. Nothing of your data is overwritten.</P>
"""),
        ("After the import", """
<P>The imported project has its analyses with their results, its runs with their status and
its models. Navier-Stokes projects keep their own copy of the case template. Runs that were
queued at the export are not queued again: send them to the queue from their analysis page.
</P>
"""),
    ],
)


def head(title):
    return ("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n<HEAD>\n"
            "<TITLE>%s</TITLE>\n"
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\n"
            "</HEAD>\n<BODY>\n" % html.escape(title))


def navigation(prev, nxt):
    parts = []
    if nxt:
        parts.append("<B>Next:</B> <A HREF=\"%s\">%s</A>" % nxt)
    if prev:
        parts.append("<B>Previous:</B> <A HREF=\"%s\">%s</A>" % prev)
    parts.append("<A HREF=\"tuto.html\">Start</A>")
    return "<!--Navigation Panel-->\n" + "\n".join(parts) + "\n<BR><BR>\n<!--End of Navigation Panel-->\n"


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    for n, t in enumerate(TUTORIALS, start=1):
        folder = os.path.join(OUT, "tuto%d" % n)
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            if name.endswith(".html"):
                os.remove(os.path.join(folder, name))
        write(os.path.join(folder, "title.txt"), t["title"])
        write(os.path.join(folder, "description.txt"), t["description"])
        title = t["title"].strip()
        pages = [("node%d.html" % (i + 1), step) for i, step in enumerate(t["steps"])]
        first = head(title) + navigation(None, (pages[0][0], pages[0][1][0]))
        first += "<H1>%s</H1>\n%s\n<H3>Steps</H3>\n<OL>\n" % (html.escape(title), t["intro"])
        for name, (step_title, _) in pages:
            first += "<LI><A HREF=\"%s\">%s</A></LI>\n" % (name, html.escape(step_title))
        first += "</OL>\n</BODY>\n</HTML>\n"
        write(os.path.join(folder, "tuto.html"), first)
        for i, (name, (step_title, body)) in enumerate(pages):
            prev = (pages[i - 1][0], pages[i - 1][1][0]) if i > 0 else ("tuto.html", title)
            nxt = (pages[i + 1][0], pages[i + 1][1][0]) if i + 1 < len(pages) else None
            page = head(step_title) + navigation(prev, nxt)
            page += "<H2>%d. %s</H2>\n%s\n<HR>\n" % (i + 1, html.escape(step_title), body)
            page += navigation(prev, nxt) + "</BODY>\n</HTML>\n"
            write(os.path.join(folder, name), page)
        for f in t["files"]:
            shutil.copy(os.path.join(ROOT, "tests", "fixtures", "avl", f), folder)
    print("%d tutorials written to %s" % (len(TUTORIALS), OUT))


if __name__ == "__main__":
    main()
