#!/usr/bin/env python3
"""Writes the user manual of Nimbrel (resources/user_manual/) in the shape of
latex2html's output, which the help screen and the help popups read:
"Manuel.html" (start page), "node1.html" (table of contents, one link per
chapter whose text without the section number is a help key) and one
"nodeN.html" page per chapter, each with a top and a bottom navigation panel.

Run it from anywhere: python3 tools/make_user_manual.py
"""
import html
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, os.pardir, "resources", "user_manual")

# (level, title, body).  Level 1 = chapter, 2 = section.  The title of each
# entry is the help key of its page; keep them exactly as the screens ask.
CHAPTERS = []


def chapter(level, title, body):
    CHAPTERS.append((level, title, body.strip()))


# ---------------------------------------------------------------------------
chapter(1, "Introduction", """
<P>Nimbrel is a program for the conceptual aerodynamic analysis of aircraft. You describe an
aircraft once, as a <I>geometry</I> (its CAD parts, or its vortex-lattice surfaces), turn the
geometry into one or more <I>configurations</I> (command angles, rotors, exchangers, masses),
define <I>analyses</I> on a configuration (polars, derivatives, custom flight conditions), let
the program compute them, and read the results as tables, curves, 3-D views and spreadsheet
workbooks. <I>Models</I> (airfoils, aerodynamic tables, propeller power, consumption, heat
exchangers, command mixing) and <I>objectives</I> (missions, decision matrices) turn the
aerodynamic results into aircraft performance.</P>

<P>Everything belongs to a <I>project</I>. The project's type decides how its analyses are
computed:</P>
<UL>
<LI><B>Draft</B>: no computation; you give the wing area, the mean aerodynamic chord, the
minimum drag coefficient, the Oswald factor and an airfoil lift curve, and the program builds a
parabolic polar.</LI>
<LI><B>VLM</B>: vortex-lattice analyses computed by the outside program AVL, on the computer
that runs Nimbrel, in a few seconds per analysis.</LI>
<LI><B>NS_2D_&hellip; and NS_3D_&hellip;</B>: Navier-Stokes analyses computed by the scripts of an
OpenFOAM <I>case template</I>. Each flight condition is one <I>run</I>; runs wait in the
<I>queue</I> and are started on the local computer or on other computers of a small cluster
reached with ssh. These computations take from minutes to many hours.</LI>
</UL>

<H3>A first session</H3>
<OL>
<LI>Open the <B>Projects</B> screen, press the add button of the navigation tree and fill the
new-project form (name, type, reference values). Press <B>Create</B>.</LI>
<LI>Open the <B>Geometries</B> screen, select the project and add a geometry: for a VLM project
define at least one surface with the vortex-lattice part editor; for a Navier-Stokes project
add the CAD part files (IGES or STL) and give each a part type.</LI>
<LI>Still on the geometries screen, select the geometry and add a configuration. A
Navier-Stokes configuration must be <I>built</I> (the case template's "buildSTL" script
prepares the parts) before it can be analysed; a VLM configuration is built at once.</LI>
<LI>Back on the <B>Projects</B> screen, select the project and add an analysis on the
configuration. A VLM analysis computes at once; a Navier-Stokes analysis creates runs which
you send to the queue from the analysis page.</LI>
<LI>Read the results on the analysis page; export them as a workbook (.xlsx) or as images.</LI>
</OL>

<P>Each form of the program has small help buttons beside its inputs: they open the chapter
of this manual about that input in a <I>Help</I> window. The three tutorials of the help screen
walk through complete examples.</P>
""")

chapter(2, "Navigation bar", """
<P>The bar on the left of the main window holds one button per screen: <B>Projects</B>,
<B>Geometries</B>, <B>Models</B>, <B>Visualisations</B>, <B>Charts</B>, <B>Objectives</B>,
<B>Queue</B>, <B>Hardware</B>, <B>Settings</B> and <B>Help</B>. A click shows that screen; the
screen you leave keeps its state. The queue button's icon tells whether the queue dispatcher is
inactive, de-activating or active.</P>

<P>The projects, geometries, models and objectives screens share one layout: a
<I>navigation tree</I> on the left and, on the right, the page of the item selected in the tree
(a project, an analysis, a run, a geometry, a configuration, a model, an objective) or a form
to create a new item.</P>
<UL>
<LI>Click an item to show its page. Projects are the top-level items; below a project the
tree lists its analyses (with their runs) on the projects screen, its geometries (with their
configurations) on the geometries screen, its models by kind on the models screen.</LI>
<LI>The add button above the tree opens the form of a new item for the selected project.</LI>
<LI><B>Ctrl+C</B> copies the selected project, analysis, geometry, configuration, model or
objective; <B>Ctrl+V</B> pastes it into the selected project (or geometry). A pasted item takes
the name of the original followed by "-copy" when the name is already used there. A geometry
can only be pasted into a project of a compatible type (2-D into 2-D, 3-D into 3-D, VLM into
VLM); the airfoil models that a vortex-lattice geometry uses are copied with it.</LI>
<LI>Items are renamed from their edit dialogs; the tree follows at once.</LI>
<LI>The <B>Enter</B> key starts the search while the help screen is shown.</LI>
</UL>
<P>A locked item (a project, analysis or configuration with computations running or
finished) cannot be edited; its page says so.</P>
""")

chapter(2, "User data folder", """
<P>All your data live in one folder, the <I>data directory</I>. The settings screen shows its
path. It is the folder named by the environment variable <TT>NIMBREL_DATA_DIR</TT> when that is
set, otherwise <TT>~/.local/share/Nimbrel</TT>. To move your data, close the program, move the
folder, and start the program with <TT>NIMBREL_DATA_DIR</TT> set to the new place.</P>
<P>What the folder holds:</P>
<UL>
<LI>One folder per project, named after the project. It holds "project-data.json" (the
project with its analyses, geometries, configurations and models) and "runs-data.json" (its
runs), each with a recovery copy ("project-recovery.json", "runs-recovery.json") from which
the program reads when the main file is missing or damaged. A VLM project has a "VLM" folder
(AVL input files, listings, pictures); geometry-based projects have a "Geometries" folder (one
folder per geometry with its copied and converted parts and its configurations); a
Navier-Stokes project also holds its copy of the case template and one folder
"run_<I>ID</I>" per run.</LI>
<LI><TT>userdata/</TT>: "settings.json" (your settings), "queue.json" (the queue),
"cluster.json" (the computers of the cluster), "objectives.json" (missions and decision
matrices) and the folder <TT>logs</TT> with the program's log files
("nimbrel-release.log" holds the errors; "nimbrel-debug.log" more detail when debug logging
is on, with <TT>NIMBREL_DEBUG_LOGGING=1</TT>).</LI>
<LI><TT>Exports</TT>: workbooks and images that you export from analysis and objective
pages.</LI>
</UL>
<P>The files are written to a temporary file and renamed over the old one, so a crash or a
power cut never leaves a half-written file. Keep a copy of the data directory (or export your
projects) as you would for any valuable data. Never edit the json files while the program
runs.</P>
""")

chapter(2, "Third parties", """
<P>Nimbrel is built on, and drives, the following programs and libraries. Each keeps its own
licence; the licence texts are installed with the Debian packages under
<TT>/usr/share/doc/</TT><I>package</I><TT>/copyright</TT>.</P>
<TABLE BORDER="1" CELLPADDING="3">
<TR><TH>Component</TH><TH>Use in Nimbrel</TH><TH>Licence</TH></TR>
<TR><TD>Qt 6</TD><TD>windows, widgets, files, processes</TD><TD>LGPL-3 or GPL-2 (some parts GPL-3 with the Qt exception)</TD></TR>
<TR><TD>VTK 9</TD><TD>3-D views of geometries, configurations and solutions</TD><TD>BSD-3-Clause</TD></TR>
<TR><TD>QCustomPlot</TD><TD>2-D plots</TD><TD>GPL-3+</TD></TR>
<TR><TD>libxlsxwriter</TD><TD>result workbooks (.xlsx)</TD><TD>BSD-2-Clause</TD></TR>
<TR><TD>libarchive</TD><TD>project export and import (.tar.gz), case templates (.zip)</TD><TD>BSD-2-Clause</TD></TR>
<TR><TD>nlohmann json</TD><TD>json files</TD><TD>MIT (Expat)</TD></TR>
<TR><TD>spdlog</TD><TD>log files</TD><TD>MIT (Expat)</TD></TR>
<TR><TD>AVL (M. Drela, H. Youngren)</TD><TD>vortex-lattice computations</TD><TD>GPL-2</TD></TR>
<TR><TD>Ghostscript</TD><TD>AVL's PostScript pictures to PNG</TD><TD>AGPL-3+</TD></TR>
<TR><TD>OpenFOAM</TD><TD>Navier-Stokes computations of the case templates</TD><TD>GPL-3</TD></TR>
<TR><TD>ParaView (pvbatch)</TD><TD>export of solution fields to CSV</TD><TD>BSD-3-Clause</TD></TR>
<TR><TD>FreeCAD</TD><TD>IGES to STL conversion of CAD parts</TD><TD>LGPL-2+</TD></TR>
<TR><TD>OpenSSH</TD><TD>runs, loads and stops on cluster computers</TD><TD>BSD-style (the OpenSSH licence)</TD></TR>
</TABLE>
<P>The outside programs are found through paths shown on the settings screen. Each comes from
an environment variable when it is set, otherwise from the program found on <TT>PATH</TT> or
its usual Debian place:</P>
<TABLE BORDER="1" CELLPADDING="3">
<TR><TH>Program</TH><TH>Variable</TH><TH>Default</TH></TR>
<TR><TD>AVL</TD><TD><TT>NIMBREL_AVL_PATH</TT></TD><TD><TT>avl</TT> on PATH, else /usr/local/bin/avl</TD></TR>
<TR><TD>Ghostscript</TD><TD><TT>NIMBREL_GS_PATH</TT></TD><TD><TT>gs</TT> on PATH, else /usr/bin/gs</TD></TR>
<TR><TD>OpenFOAM</TD><TD><TT>NIMBREL_OF_PATH</TT></TD><TD>/usr/lib/openfoam</TD></TR>
<TR><TD>ParaView's pvbatch</TD><TD><TT>NIMBREL_PB_PATH</TT></TD><TD><TT>pvbatch</TT> on PATH, else /usr/bin/pvbatch</TD></TR>
<TR><TD>FreeCAD library folder</TD><TD><TT>NIMBREL_FREECAD_LIB</TT></TD><TD>/usr/lib/freecad-python3/lib</TD></TR>
</TABLE>
<P>The conversion scripts "convertIGStoSTL.py" and "convertSTLatoSTLb.py" and the export
script "ExtractSolutionFieldstoCSV.py" are part of Nimbrel; they are run by python3 (or
pvbatch) from the program's <TT>scripts</TT> folder.</P>
""")

chapter(2, "Cluster computers", """
<P>Navier-Stokes runs can be started on other Linux computers as well as on the computer that
runs Nimbrel. The program copies nothing to those computers: it prepares each run's folder in
the data directory and then, through ssh, runs in that folder, as seen from the cluster
computer, the command <TT>cd /Nimbrel_datadir/</TT><I>project</I><TT>/run_</TT><I>ID</I><TT>;nohup
bash run </TT><I>address</I><TT>:</TT><I>cores</I> &hellip;. A cluster computer therefore needs:</P>
<UL>
<LI><B>The data directory under <TT>/Nimbrel_datadir</TT></B>: the project folders of your data
directory must be reachable at that fixed path (for example an NFS mount), read and write.</LI>
<LI><B>Key-based ssh login</B> for your user name (the environment variable <TT>USER</TT> of
the Nimbrel session), without a password prompt: the program calls ssh with
<TT>BatchMode=yes</TT>, so a login that asks for a password or a passphrase fails at once.
Install your public key with <TT>ssh-copy-id</TT> <I>address</I>, and load a key with a
passphrase into <TT>ssh-agent</TT> before starting Nimbrel. A new computer's host key is
accepted at the first contact (<TT>StrictHostKeyChecking=accept-new</TT>); a changed host key
is refused.</LI>
<LI><B>bash</B>: the case template's scripts "run", "buildSTL" and "cleanChecker" are bash
scripts.</LI>
<LI><B>bc</B> and <B>procps</B> (the programs <TT>free</TT>, <TT>top</TT>, <TT>ps</TT> and
<TT>kill</TT>): the hardware screen reads each computer's memory and processor load with
<TT>free</TT>, <TT>top</TT> and <TT>bc</TT>; a forced stop finds the run's processes with
<TT>ps</TT> and ends them with <TT>kill</TT>. On Debian or Ubuntu:
<TT>sudo apt-get install bash bc procps</TT>.</LI>
<LI><B>What the case template needs</B>: OpenFOAM itself, installed where the template's
scripts look for it, and whatever else the template's scripts call.</LI>
</UL>
<P>A computer that cannot be reached is shown "Unreachable" on the hardware screen and gets no
run. A run that is already running keeps running when Nimbrel closes; its status is read again
from its marker files at the next start.</P>
""")

# ---------------------------------------------------------------------------
chapter(1, "Projects", """
<P>The projects screen lists your projects in its navigation tree, with their analyses and,
under each Navier-Stokes analysis, its runs. Selecting a project shows its information panel:
its type, reference values, comments, and buttons to add an analysis, edit, export or delete
the project. An analysis needs at least one configuration of the project; the panel says so
when there is none.</P>
<P>A new project is made with the new-project form. Its inputs:</P>
<UL>
<LI><B>Name</B>: fewer than 30 characters, only ASCII letters, digits and the signs
&deg; % = + - _ @ &sup2; (no blank, no accent). The name is also the name of the project's
folder in the data directory, so it must be unique.</LI>
<LI><B>Type</B>: see <I>Project types</I>.</LI>
<LI><B>Comments</B>: free text, fewer than 1000 characters.</LI>
<LI><B>Reference values</B>, each a number written with "." as decimal separator, strictly
greater than 0, in the unit chosen beside it (the defaults come from the settings): the
reference surface area (VLM and 3-D Navier-Stokes projects), the reference pitching length,
that is the mean aerodynamic chord (VLM and all Navier-Stokes projects), and the reference
yawing length, the span (VLM and 3-D Navier-Stokes). They make the forces and moments
dimensionless. Values are stored in metres and square metres.</LI>
<LI>For Navier-Stokes projects: the <I>Detail size</I>, the minimum mesh level
(<I>Low curvature surfaces refinement</I>), the <I>Prism expansion ratio</I> and the case
template (<I>Template NS</I>).</LI>
</UL>
<P>Every refused input is listed at once under the form, as its label followed by the reason,
for example "reference surface input Error : input must be decimal number with . as the
decimal separator.". Nothing is created until the form is accepted.</P>
<P>Deleting a project removes its folder from the data directory, with all its runs, after a
confirmation. While one of its runs is processing on a computer, the project cannot be
deleted.</P>
""")

chapter(2, "Project types", """
<P>The type is chosen once, when the project is made; it fixes which geometries, analyses and
models the project can have.</P>
<TABLE BORDER="1" CELLPADDING="3">
<TR><TH>Type</TH><TH>Computation</TH><TH>Inputs of the form</TH></TR>
<TR><TD>Draft</TD><TD>none: a parabolic polar from hand-entered wing data</TD><TD>name, comments</TD></TR>
<TR><TD>VLM</TD><TD>AVL (vortex lattice), local, seconds</TD><TD>surface area, pitching length, yawing length</TD></TR>
<TR><TD>NS_2D_SA, NS_2D_KW</TD><TD>2-D Navier-Stokes (airfoil), Spalart-Allmaras or k-omega turbulence model</TD><TD>pitching length (chord), detail size, mesh level, prism ratio, case template</TD></TR>
<TR><TD>NS_3D_SA, NS_3D_KW</TD><TD>3-D Navier-Stokes (whole aircraft)</TD><TD>surface area, pitching length, yawing length, detail size, mesh level, prism ratio, case template</TD></TR>
<TR><TD>&hellip;-unsteady</TD><TD>the same, solved in time</TD><TD>as its steady type</TD></TR>
</TABLE>
<P>SA stands for the Spalart-Allmaras turbulence model, KW for the k-omega SST model. The
steady types suit attached and mildly separated flows; the unsteady types are for strongly
separated flows (beyond stall, bluff bodies), at a much higher cost.</P>
<P>A 2-D project computes per unit span: its geometry is one airfoil section and its results
are section coefficients referred to the chord. A 3-D project computes the whole aircraft (or
half of it, with the symmetry plane).</P>
""")

chapter(2, "Detail size", """
<P>The detail size is the size of the smallest cells of the mesh on the surfaces of the parts
(before the custom refinements). Give it in the unit chosen beside it; it is stored in
metres.</P>
<UL>
<LI>2-D projects: the detail size must lie between 0.00048 and 0.00209 times the reference
pitching length (the chord), both taken in the detail size's unit; for a chord of 1 m, between
0.48 mm and 2.09 mm. Smaller values give meshes too large to solve, larger values miss the
boundary layer.</LI>
<LI>3-D projects: any value greater than 0. A good start is about a thousandth of the
mean aerodynamic chord on a small aircraft; every halving of the detail size multiplies the
number of surface cells by about four and the run time accordingly.</LI>
</UL>
<P>Refinement volumes and custom refinements are given relative to this size
(<I>ds</I>, <I>ds/2</I>, &hellip;): see <I>Custom refinements</I>.</P>
""")

chapter(2, "Low curvature surfaces refinement", """
<P>The minimum mesh level sets how coarse the mesher may stay on flat or gently curved
surfaces, where the detail size is not needed: "coarse", "intermediate" or "fine". Highly
curved surfaces (leading edges, trailing edges, small parts) are always meshed down to the
detail size.</P>
<P>"coarse" gives the smallest meshes and is the right choice for polars and first looks;
"fine" gives better drag on large smooth surfaces (fuselages, wings of large chord) at two to
four times the cell count.</P>
""")

chapter(2, "Prism expansion ratio", """
<P>Near the walls the mesher grows layers of flat prism cells that resolve the boundary layer.
The expansion ratio is the ratio of the thickness of one layer to the one below it: from 1.00
to 5.00, in steps of 0.05. A ratio near 1.2 gives a smooth boundary-layer mesh; larger ratios
need fewer layers to reach the outer cells, but the drag becomes less accurate.</P>
<P>The number of layers grown on each part is chosen per part in the geometry's
<I>Custom refinements</I>.</P>
""")

chapter(2, "Template NS", """
<P>A Navier-Stokes project is computed by the scripts of a <I>case template</I>: an archive
whose name begins "template-v" and ends ".zip", lying in the program's folder. The form lists
the templates found there, the newest (greatest name) first. The project keeps a copy of its
template, so later templates do not change a project's computations.</P>
<P>A template holds the OpenFOAM case and three bash scripts: "buildSTL" (prepares the parts of
a configuration), "run" (meshes and solves one run, writing its progress and the marker files
"runSTARTED", "runOK" or "runFAILED") and "cleanChecker" (removes what is not kept). The
archives are protected by a password, which the program reads from its settings.</P>
<P>Without any template file in the program folder, no Navier-Stokes project can be created:
the form says "no case template" in its error list.</P>
""")

chapter(2, "Exporting and importing a project", """
<P>The export button of the projects screen writes the selected project into one archive, a
".tar.gz" file named after the project, in a folder you choose. The archive holds the whole
project folder: its json files, geometries, configurations, VLM files and runs.</P>
<P>The import button reads such an archive back. The archive is unpacked into a temporary
folder of the data directory ("tmp_project_import"), every member is checked to stay inside
that folder, and the project is added to the lists and the trees. An archive whose project
name is already used, or that holds no project file, is refused with a message; nothing of
your data is overwritten.</P>
<P>Export and import are the way to move a project to another computer or to keep a copy of a
finished study. See the tutorial "A project exported and imported".</P>
""")

# ---------------------------------------------------------------------------
chapter(1, "Geometries", """
<P>A geometry describes the shape of the aircraft. The geometries screen lists, per project,
its geometries and under each geometry its configurations. The new-geometry form differs with
the project type:</P>
<UL>
<LI>Navier-Stokes projects: CAD part files (IGES or STL) copied into the project and converted
to binary STL, each with a part type; moving parts; refinements; hole-detection points; the
centre of gravity.</LI>
<LI>VLM projects: surfaces and bodies defined in the vortex-lattice part editor, the unit of
their lengths and the centre of gravity.</LI>
</UL>
<P>The geometry's name follows the rules of project names (fewer than 30 characters, letters,
digits and &deg; % = + - _ @ &sup2;). Every refused input is listed under the form when you press
<B>Create</B>; the parts are then copied and converted with a progress bar, and a thumbnail is
made.</P>
""")

chapter(2, "Parental bonds for geometries", """
<P>A geometry may be derived from other geometries of the project: a variant with another
tail, a version with a payload pod. Its <I>main parent</I> is chosen in the parent list
("&lt;&lt; No parent &gt;&gt;" for none); further parents are added with the edit button and shown
joined by " + ". A geometry with further parents must have a main parent: otherwise the form
refuses it with "Missing parent geometry Error : if a geometry as one parent or more, it must
have one defined as the main parent.". A main parent that is also listed among the further
parents is kept once, as the main parent.</P>
<P>The parental bonds are for your own bookkeeping and for the geometry page's hierarchy tree;
they copy nothing between geometries.</P>
""")

chapter(2, "Parts NS2D / NS3D", """
<P>A Navier-Stokes geometry is made of CAD part files. Add them with the add button; choose the
unit in which the files were drawn ("mm", "m", "in" or "ft"). Every file must have a base name
of its own, and every named part a unique name ("Reference parts Error : Each part must be
given an unique name."). At least one part is needed. Part names are checked as part names:
fewer than 30 characters, ASCII letters, digits and "-", starting with a letter.</P>
<P>The part type tells the mesher and the case template what the part is:</P>
<TABLE BORDER="1" CELLPADDING="3">
<TR><TH>Part type</TH><TH>Meaning</TH></TR>
<TR><TD>Airtight surface</TD><TD>a closed solid wall of the aircraft (wing, fuselage, tail). It keeps the name you give it.</TD></TR>
<TR><TD>Air intake or exhaust</TD><TD>a surface through which air enters or leaves; its mass flow rate is given in the configuration. It keeps its name.</TD></TR>
<TR><TD>Refinement volume dsx8 &hellip; Refinement volume ds/16</TD><TD>a closed volume (not a wall) inside which the mesh cells have the size written in the type, relative to the detail size ds: wakes, vortex regions, areas around a propeller.</TD></TR>
<TR><TD>Flow report surface</TD><TD>a surface on which the flow is measured (3-D projects).</TD></TR>
<TR><TD>Exchanger volume, Exchanger inlet surface, Exchanger outlet surface</TD><TD>a heat exchanger: its porous volume and its two faces (3-D projects). See <I>Heat exchangers</I>.</TD></TR>
<TR><TD>Rotor volume</TD><TD>a disk-shaped volume standing for a propeller (3-D projects). See <I>Rotors</I>.</TD></TR>
</TABLE>
<P>The last six types are offered only in 3-D projects. Parts of the types without a name field
are named by the program ("zep-refinementVolumex8-01", "zep-porousVolume1", "zep-rotorDiskVolume2",
&hellip;). At most 99 exchangers, 99 rotors and 99 report surfaces.</P>
<P>A 2-D geometry is one airfoil section: draw it in the X-Z plane (X along the chord, Z up);
the Y coordinates are ignored.</P>
<P>Parts must be watertight: the case template's mesher fills everything outside the walls
with air, and a hole lets the air inside. Check the conversion log of each part on the
geometry page when a configuration fails to build.</P>
""")

chapter(2, "Parts VLM", """
<P>A vortex-lattice geometry is made of the parts of AVL's geometry input, defined one by one in
the vortex-lattice part editor:</P>
<UL>
<LI>A <B>Surface</B> (wing, tail, fin) is a lifting surface made of at least two
<I>sections</I>. Each section gives its leading-edge position (X, Y, Z), its chord, its
incidence (degrees) and its airfoil (an airfoil model of the project, or NACA digits). Between
two sections AVL interpolates linearly. A section may carry a <I>control</I> (flap, elevator,
aileron, rudder) with its hinge position as a fraction of the chord and the gains that link it
to the pitch, yaw, roll, flaps and airbrake commands.</LI>
<LI>A <B>Body</B> (fuselage, pod) is a slender body given by an airfoil-like file of its
profile; AVL represents it by sources and doublets and it adds little lift.</LI>
</UL>
<P>The geometry needs at least one surface ("VLM parts Error : you must define at least one
surface part."). The lengths are given in the unit chosen in the form; the program writes
AVL's input file in metres.</P>
<P>Options per surface: the number of chordwise and spanwise vortices and their spacing, the
symmetry (<I>YDUPLICATE</I>: the surface is mirrored about the plane Y = 0, which is what you
want for a wing given from the root to the right tip), a component number (surfaces of one
component do not shed vortices on each other) and an angle added to every section. The
preview button draws the geometry with AVL and Ghostscript.</P>
<P>Conventions of AVL: X points backwards (from the nose to the tail), Y to the right wing, Z
up. Keep the wing's leading edge at the root near X = 0 and give the centre of gravity in the
same axes.</P>
""")

chapter(2, "Parts movements and command angles", """
<P>Five <I>commands</I> drive the moving parts of a geometry, each an angle in degrees:
<B>pitch</B>, <B>yaw</B>, <B>roll</B>, <B>flaps</B> and <B>airbrake</B>. A configuration gives
each command a value; the geometry says how the parts follow them.</P>
<P>Three kinds of moving parts (Navier-Stokes geometries):</P>
<UL>
<LI><B>Shifting parts</B>: a part replaced by another CAD file for given command values (for
example a flap drawn deployed). Pitch, yaw and roll are checked within -180 to 180, flaps and
airbrake within 0 to 100; empty fields mean "any value".</LI>
<LI><B>Rotating parts</B>: a part turned about an axis: the axis passes through a centre
(X, Y, Z, in the unit chosen on the row, stored in metres) along a direction (X, Y, Z), and the
turning angle is a command times a gain (degrees of part rotation per degree of command). A
command model can mix several commands into one angle (see <I>Defining a command model</I>).</LI>
<LI><B>Translating parts</B>: a part moved by (X, Y, Z), in the unit of the row.</LI>
</UL>
<P>In a vortex-lattice geometry the controls of the surface sections follow the commands
through their gains, as AVL's control variables.</P>
<P>Command angles of a configuration: each from -180 to 180 degrees, "." as decimal separator;
they start at 0.0.</P>
""")

chapter(2, "Position of the center of gravity (X Y Z)", """
<P>The centre of gravity is the reference point of the moments: the pitching, rolling and
yawing moment coefficients are computed about it, and the stability derivatives and the
static margin depend on it. Give its three coordinates in the geometry's axes and in the unit
chosen beside them; they are stored in metres.</P>
<P>The axes are those of the parts: X backwards from the nose, Y to the right, Z up, with the
origin where the CAD parts (or the vortex-lattice sections) put it. For a 2-D geometry only X
and Z count; Y is hidden.</P>
<P>Other centres of gravity can be compared afterwards on the analysis page without new
computations: see <I>Rolling / Pitching / Yawing moment with modified Center of Gravity
positions</I>.</P>
""")

chapter(2, "Hole detection points", """
<P>The case template's mesher needs to know which side of the walls is air. A hole-detection
point is a point in the air, outside every part and inside the computational domain: the
mesher keeps the region connected to the points and removes the inside of the parts. Give at
least the first point; add more when the air is cut into several regions (for example inside
an open duct).</P>
<P>The coordinates (X, Y, Z; only X and Z for 2-D projects, Y being 0) are given in the unit
chosen beside the first point and stored in metres. Choose a point well away from the parts,
for example one chord ahead of the nose. A point inside a part, or a geometry that is not
watertight, makes the mesh fail; the configuration's build log tells.</P>
""")

chapter(2, "Custom refinements", """
<P>Refinement rows (3-D Navier-Stokes geometries) give some parts a finer mesh and their own
number of prism layers. Each row names a part (an airtight surface, an intake or exhaust, or a
refinement volume), a level and a number of layers:</P>
<TABLE BORDER="1" CELLPADDING="3">
<TR><TH>Level</TH><TH>Cell size on the part</TH></TR>
<TR><TD>equal to detail-size</TD><TD>ds, whatever the curvature</TD></TR>
<TR><TD>equal to (detail-size/2)</TD><TD>ds / 2</TD></TR>
<TR><TD>equal to (detail-size/4)</TD><TD>ds / 4</TD></TR>
<TR><TD>equal to (detail-size/8)</TD><TD>ds / 8</TD></TR>
<TR><TD>equal to (detail-size/16)</TD><TD>ds / 16</TD></TR>
</TABLE>
<P>Prism layers: 20, 15, 10, 2 or 0 layers on the part. The number of prism-growth steps of the
whole geometry is set beside the rows: with one step all layers are added at once; with
several steps the mesher grows them in stages, which is more robust on complex parts. Parts
without a row get the template's defaults.</P>
<P>Each level halves the cell size and multiplies the number of cells on the part by about
four: refine only the leading edges, small parts and the regions whose forces matter.</P>
""")

# ---------------------------------------------------------------------------
chapter(1, "Configurations", """
<P>A configuration is a geometry in one state: its command angles, the flow through its intakes
and exhausts, the models of its exchangers and rotors, its masses, its custom measurements and
its solving parameters. Analyses are made on configurations.</P>
<P>A Navier-Stokes configuration must be <I>built</I> before use: the build unpacks the case
template, writes the configuration's input files ("geometry-input", "cfgParameters") and runs
the template's "buildSTL" script on the parts; the configuration page shows its status
("Unbuilt", "Starting", "Building...", "Built", "Failed"), the build log and the pictures. A
vortex-lattice configuration is "Built" at once.</P>
<P>A configuration's name follows the name rules and is unique within its geometry. All
refused inputs are listed at once when you press <B>Create</B>.</P>
""")

chapter(2, "Heat exchangers", """
<P>A heat exchanger (radiator, intercooler, battery cooler) is represented by a porous volume
between an inlet and an outlet surface, three parts of the geometry typed "Exchanger volume",
"Exchanger inlet surface" and "Exchanger outlet surface". The geometry form has one row per
exchanger volume, on which you choose its inlet and its outlet; a part may be chosen once per
column ("Exchanger inlet surface selected more than once" otherwise).</P>
<P>In a configuration each exchanger gets an <I>Exchanger model</I> of the project, or
"No model (deactivated)." (the volume is then open air). The model holds the measured
pressure drop (Pa) and heat exchange (kW/m&sup2;) of the exchanger core against the air velocity
through it (m/s), from which the program fits pressure drop = a V&sup2; + b V and heat exchange
= c V&sup2; + d V + e by least squares; it needs at least two distinct non-zero velocities for
the pressure drop and three for the heat exchange. The case template turns the pressure law
into the porous resistance of the volume.</P>
<P>The analysis page lists, per run, the mass flow, velocity, pressure drop and heat exchanged
of each exchanger.</P>
""")

chapter(2, "Rotors", """
<P>A propeller is represented by a rotor disk: a thin disk-shaped part typed "Rotor volume"
that covers the propeller's swept area. The case template adds in it the thrust and torque of
the propeller, spread over the disk as an actuator disk, instead of meshing the blades.</P>
<P>In a configuration each rotor gets a power model of the project ("Power model (fixed pitch
propeller)", "Power model (constant speed propeller)" or "Power model (custom coefficients)")
and a propeller speed in revolutions per minute, or "No model (deactivated)." (the disk is
then open air). The speed is any number; it is not checked against the model's limits. The
inlet mode tells how the propeller's advance ratio is taken:</P>
<UL>
<LI>"Forces computed from fixed velocity inlet vector": from the flight velocity of the run;</LI>
<LI>"Forces computed from local airflow": from the air velocity that reaches the disk, which
accounts for the aircraft's own influence (a pusher behind a fuselage).</LI>
</UL>
<P>The program writes the thrust and power coefficient tables of the model into the case's
rotor table files. The analysis page lists, per run, the thrust, torque and power of each
rotor.</P>
""")

chapter(2, "Mass and inertia", """
<P>A vortex-lattice configuration carries a table of masses, one row per item (structure,
engine, battery, payload&hellip;): its mass, the position of its own centre of gravity
(X, Y, Z) and its moments of inertia (Ixx, Iyy, Izz) and products of inertia (Ixy, Ixz, Iyz)
about its own centre of gravity. AVL adds them up into the aircraft's mass, centre of gravity
and inertia, which the dynamic-stability analysis needs (eigenmodes of the aircraft).</P>
<P>Checks: mass, Ixx, Iyy and Izz are numbers of at least 0; X, Y and Z any number; the
products of inertia may be left empty (they count as 0). A refused field is named by its line
and column, for example "Mass&amp;inertia table line:2 column:5 Error : &hellip;". Units: kg, m and
kg&middot;m&sup2;, as in AVL's mass file.</P>
""")

chapter(2, "Custom measurements", """
<P>Beyond the forces and moments of the whole aircraft, a Navier-Stokes configuration can ask
the case template for measurements of its own; each has a name (the name rules apply, and two
measurements of one kind may not share a name):</P>
<UL>
<LI><B>Probes</B>: the flow quantities at a point (X, Y, Z in the unit of the row).</LI>
<LI><B>Moment readers</B>: the moment of chosen parts about an axis given by a centre and a
direction (a hinge moment, a rotor shaft).</LI>
<LI><B>Force slicers</B>: the forces on chosen parts cut into a number of slices along a
direction (a spanwise lift distribution). The number of slices is a whole number.</LI>
<LI><B>Torsor groups</B>: the forces and moments of a group of parts added together (the tail,
the nacelles).</LI>
<LI><B>Skin-friction reports</B>: the friction drag of chosen parts.</LI>
</UL>
<P>Moment readers, slicers, groups and reports need at least one part ("Error : part selection
is empty" otherwise). The results appear on the run page and in the workbooks.</P>
""")

chapter(2, "Solving parameters", """
<P>These options of a Navier-Stokes configuration are written into its "cfgParameters" file and
read by the case template's scripts:</P>
<UL>
<LI><B>Solving angles</B>: three angles of attack, in degrees, each from -180 to 180 and in
strictly decreasing order (first &gt; second &gt; third), or all three left blank to keep the
template's own solving schedule. The case template uses them to schedule the length of the
solution over the range of angles of attack. A partial set is refused ("Solving parameters
angles must either be all blank, or all given."), and so is a set that does not decrease.</LI>
<LI><B>Speed factor</B> and <B>block-mesh rotation</B> (degrees about Y): passed to the
template's scripts as given; see the notes of your template.</LI>
<LI><B>Skip images</B>: the template makes pictures of the mesh, of the aircraft and of the
slices; skipping them saves time and disk space.</LI>
<LI><B>Clean after processing</B>: removes the mesh and the fields at the end of each run and
keeps only the results (much less disk space; no 3-D view of the solution afterwards).</LI>
</UL>
<P>The number of cores given to each run and the expected duration come from the hardware
screen and the settings (<I>Queue</I>, <I>Hardware</I>).</P>
""")

# ---------------------------------------------------------------------------
chapter(1, "Analyses", """
<P>An analysis asks for the aerodynamic coefficients of a configuration over a set of flight
conditions. It is made on the projects screen with the new-analysis form: choose the type, the
geometry and configuration, the flight conditions (velocity, altitude or air density and
viscosity) and the angles. For a VLM project the computation starts at once; for a
Navier-Stokes project the analysis creates one run per flight condition (identical runs of
other analyses are shared) which you queue from the analysis page.</P>
<P>The analysis page shows its set-up, its runs with their status, and its results: the polar
(CL against CD, CL and Cm against the angle of attack), derivatives, performance, and tables.
Results can be exported as a workbook (.xlsx) into the <TT>Exports</TT> folder.</P>
""")

chapter(2, "Analysis types", """
<TABLE BORDER="1" CELLPADDING="3">
<TR><TH>Project</TH><TH>Type</TH><TH>What it computes</TH></TR>
<TR><TD>Draft</TD><TD>Draft</TD><TD>parabolic polar from the wing data and an airfoil lift curve</TD></TR>
<TR><TD>VLM</TD><TD>Aerodynamics-and-sideslip</TD><TD>polar over a list of angles of attack, and sideslip sweeps</TD></TR>
<TR><TD>VLM</TD><TD>Forward long. stab. limit (VLM)</TD><TD>the X position of the centre of gravity at which the pitching moment is zero at the reference stall angle</TD></TR>
<TR><TD>VLM</TD><TD>Stability and control derivatives (VLM)</TD><TD>stability and control derivatives, neutral point and static margin</TD></TR>
<TR><TD>VLM</TD><TD>Custom (VLM)</TD><TD>one result per set of angles (angle of attack, sideslip, pitch, yaw, roll, flaps, airbrake)</TD></TR>
<TR><TD>VLM</TD><TD>Dynamic stability (VLM)</TD><TD>eigenmodes of the aircraft (needs the masses of the configuration)</TD></TR>
<TR><TD>VLM</TD><TD>Manual</TD><TD>AVL opened in a terminal on the analysis's files</TD></TR>
<TR><TD>NS</TD><TD>Aerodynamics</TD><TD>polar over a list of angles of attack at one velocity</TD></TR>
<TR><TD>NS</TD><TD>Aerodynamics-with-Reynolds-correction</TD><TD>two polars at two velocities, interpolated to the velocity of each flight point</TD></TR>
<TR><TD>NS</TD><TD>Custom</TD><TD>one run per row of flight conditions and command angles</TD></TR>
<TR><TD>NS_3D</TD><TD>Forward long. stab. limit, Sideslip, Stability derivatives, Control derivatives, VTOL</TD><TD>the 3-D studies of stability, sideslip and vertical flight</TD></TR>
</TABLE>
<P>Angles are in degrees; a list of angles is written with "," or blanks between them.
Velocities, altitudes, densities and viscosities are given in the units chosen on the form.</P>
""")

chapter(2, "Custom analysis modelisation", """
<P>A custom Navier-Stokes analysis can model more than steady straight flight:</P>
<UL>
<LI>"Standard horizontal flight": the aircraft in a uniform flow at the run's angles.</LI>
<LI>"Pitching rotation", "Yawing rotation", "Rolling rotation" (3-D projects): the aircraft
turning about the centre of gravity at a given rate, which gives the damping derivatives
(Cmq, Cnr, Clp).</LI>
</UL>
<P>The half-geometry box solves only the right half of a symmetric aircraft (symmetry plane
Y = 0): half the cells, for cases without sideslip, roll or yaw.</P>
""")

chapter(2, "Wing surface area", """
<P>Draft analyses: the wing's reference area S, strictly greater than 0, in the unit chosen
beside it (stored in m&sup2;). With the mean aerodynamic chord c it gives the aspect ratio used
by the parabolic drag law, A = S / c&sup2;.</P>
""")

chapter(2, "Mean aero chord length", """
<P>Draft analyses: the mean aerodynamic chord c of the wing, strictly greater than 0, in the
unit chosen beside it (stored in m). For a rectangular wing it is the chord; for a tapered
wing with root chord c<sub>r</sub> and taper ratio &lambda;, c = 2/3 c<sub>r</sub>
(1 + &lambda; + &lambda;&sup2;) / (1 + &lambda;).</P>
""")

chapter(2, "Cdmin / Cd0", """
<P>The drag coefficient of the aircraft at zero lift, CD0, strictly greater than 0, without
unit. Draft analyses use it in the parabolic polar CD = CD0 + CL&sup2; / (&pi; e A); VLM
analyses add it to AVL's induced drag (AVL computes no friction drag). Typical values: 0.02 to
0.03 for a clean small aircraft, 0.04 and more with fixed landing gear.</P>
<P>A draft polar keeps the parabola between -6&deg; and +6&deg; of angle of attack; beyond, the
drag is not allowed to fall again when the lift falls after stall.</P>
""")

chapter(2, "Oswald efficiency factor", """
<P>The span efficiency e of the parabolic polar CD = CD0 + CL&sup2; / (&pi; e A), strictly greater
than 0, without unit: about 0.7 to 0.85 for usual wings, 1 for an ideal elliptic lift
distribution.</P>
""")

chapter(2, "Airfoil lift coeff", """
<P>The lift curve of a draft analysis: a comma-separated text file with a header line
"Alpha,Cl" followed by one line per angle, the angle of attack in degrees and the lift
coefficient, for example</P>
<PRE>
Alpha,Cl
-4,-0.05
0,0.38
4,0.81
</PRE>
<P>Lines before the header are ignored, blank lines are skipped, further columns are ignored.
At least 10 data lines are needed ("Error : not enough data points : " followed by the number
found otherwise). The curve is used as the aircraft's lift curve, without correction: give the
lift of the aircraft (or of a wing with the aspect ratio of yours), not that of an infinite
airfoil, or the lift slope will be too high.</P>
""")

chapter(2, "Flying altitude", """
<P>The performance results of an analysis (power required, velocities of best endurance and
range, maximum climb rate, glide) are computed for one flying mass and one altitude, chosen in
the options dialog of the results tab. The altitude gives the air density of the
International Standard Atmosphere; it is given in m or ft and stored in metres. The
performance results stay hidden while no mass is given.</P>
<P>Power models can be added to the options with their propeller speed; the power available
is then reduced with altitude by each model's power loss (see <I>Engine power loss relative to
altitude</I>).</P>
""")

chapter(2, "Rolling / Pitching / Yawing moment with modified Center of Gravity positions", """
<P>The moments of a computation are known about the geometry's centre of gravity. The program
can move them to up to three other centres of gravity without computing again: a moment about
a point P is the moment about the centre G plus the moment of the forces applied at G, M<sub>P</sub>
= M<sub>G</sub> + (G - P) &times; F. The curves of the moment coefficients against the angle of
attack (or the sideslip angle) are drawn for the geometry's centre (1) and for the alternative
centres 2, 3 and 4, which you set with the edit button of the group; "NA" marks a centre not
set.</P>
<P>The most forward centre that still gives a negative slope of Cm against CL is the forward
limit of longitudinal stability; the point of zero slope is the neutral point.</P>
""")

chapter(2, "VLM coefficients exception in sideslip", """
<P>The results table of a "Custom (VLM)" analysis shows the coefficients as AVL lists them in its
force listings. AVL gives CL and CD in its <I>stability axes</I>, which turn with the angle of
attack but not with the sideslip angle, and CY in the body axes. With a sideslip angle other
than zero, CD and CY of this table are therefore not the drag and side force in wind axes;
the wind-axis drag is CD cos&beta; - CY sin&beta; (with AVL's signs). The moment coefficients Cl,
Cm and Cn are about the centre of gravity in AVL's axes (X backwards, Y right, Z up).</P>
<P>With a zero sideslip angle the table's values are the usual wind-axis coefficients.</P>
""")

# ---------------------------------------------------------------------------
chapter(1, "Models", """
<P>Models are the data that turn aerodynamic results into performance. The models screen lists
them per project by kind; each model page plots its data. Types:</P>
<UL>
<LI><B>Aero. Coef. model</B>: a table of the six coefficients (CD, CY, CL, Cml, Cmm, Cmn)
against the angle of attack and the angle of yaw, typed or imported from a file.</LI>
<LI><B>Airfoil model</B>: an airfoil coordinate file, used by vortex-lattice sections.</LI>
<LI><B>Fuel consumption model</B>, <B>Electricity consumption model</B>: consumption of an
engine or motor against its speed and power.</LI>
<LI><B>Power model (fixed pitch propeller)</B>, <B>Power model (constant speed
propeller)</B>, <B>Power model (custom coefficients)</B>: the thrust an engine and its
propeller give against the flight velocity.</LI>
<LI><B>Exchanger model</B>: pressure drop and heat exchange of a heat exchanger core against
the air velocity.</LI>
<LI><B>Command mixing model</B>: how the five commands mix into the angle of a moving part.</LI>
</UL>
<P>The types offered depend on the project's type. The model's name follows the name rules;
comments must stay under 1000 characters.</P>
""")

chapter(2, "Velocity for fixed pitch propeller", """
<P>A fixed-pitch propeller is most efficient at one advance ratio J = V / (n D) (V flight
velocity, n revolutions per second, D diameter). Give the <I>ideal velocity</I>: the flight
velocity at which the propeller reaches its best efficiency when it turns at the
<I>ideal RPM</I>, both strictly greater than 0; the velocity is given in m/s, kph, mph, kn or
ft/min and stored in m/s, the diameter in mm, m, in or ft and stored in m. The model takes its
design advance ratio from them, J = 60 V / (RPM<sub>ideal</sub> D), and scales its efficiency
curve (from NACA report 640 data) so that the best efficiency falls there. The
<I>max power RPM</I> is the propeller speed at the engine's rated power.</P>
<P>Checks: rated power &gt; 0; power loss &ge; 0; both RPMs &gt; 0; global efficiency &gt; 0 and at
most 1; diameter &gt; 0; ideal velocity &gt; 0. A typical ideal velocity is the cruise speed for a
cruise propeller, the climb speed for a climb propeller.</P>
""")

chapter(2, "Velocity for constant speed propeller", """
<P>A constant-speed propeller changes its pitch to keep its speed; it is efficient over a
range of flight velocities. Give the lowest and the highest ideal velocity of that range (in
m/s, kph, mph, kn or ft/min, stored in m/s), with the propeller speed at rated power and the
ideal speed in revolutions per minute. Between the two velocities the pitch governor acts:
the propeller keeps its speed and works near its best efficiency; below the lowest velocity
it behaves as a fixed-pitch propeller at its finest pitch, above the highest at its coarsest
pitch. When the power needed exceeds the power available in the governed range, the model
lowers the air speed, never below the lowest ideal velocity.</P>
""")

chapter(2, "Engine power loss relative to altitude", """
<P>An engine without supercharging loses power as the air gets thinner. Give the power lost for
every 1000 ft of altitude gain, in HP or kW (stored in HP per 1000 ft); 0 for an electric
motor or a turbocharged engine up to its critical altitude. It must be 0 or more. A typical
normally aspirated piston engine loses about 3&nbsp;% of its sea-level power per 1000 ft.</P>
""")

chapter(2, "Engine-propeller unit efficiency", """
<P>The global efficiency is the efficiency of the power train and the propeller together at
the design point: a fraction greater than 0 and at most 1 (1 is accepted). The model scales
its propeller efficiency curve so that the curve's highest value equals it; thrust power =
efficiency &times; engine power. It accounts for the propeller and for what lies between the
engine and the propeller (gearbox, installation). A good fixed-pitch propeller of a light
aircraft reaches 0.8 to 0.85.</P>
""")

chapter(2, "Importing a file into an Aerodynamic Coefficient model", """
<P>The import button fills the coefficient table from a text file (UTF-8; .csv, .dat or .txt).
One line per angle pair with eight fields, in this order:</P>
<PRE>
# AoA  AoY  CD     CY    CL     Cml   Cmm    Cmn
0      0    0.025  0     0.35   0     -0.02  0
5      0    0.041  0     0.78   0     -0.08  0
</PRE>
<UL>
<LI>Fields are separated by blanks, tabs or commas (a comma is never a decimal mark: write
0.35, not 0,35).</LI>
<LI>Lines beginning with "#" or "//" (after at most one blank) are comments; blank lines are
skipped. Fields after the eighth are ignored.</LI>
<LI>Angles in degrees, coefficients without unit; nothing is converted.</LI>
<LI>The two angles must be numbers ("Invalid angle value on line N."); a line with fewer than
eight fields is refused ("Missing values on line N."). A coefficient that is not a number
leaves its cell empty.</LI>
</UL>
<P>The file is imported only when every data line is accepted; then it replaces the whole
table. Rows keep the file's order.</P>
""")

chapter(2, "Importing a file into a Power model (Custom coefficients)", """
<P>A custom-coefficient power model describes its propeller by a table of the advance ratio J,
the power coefficient Cp and the thrust coefficient Ct. The import reads a text file (UTF-8)
with one line per advance ratio and the three fields J, Cp, Ct separated by blanks, tabs or
commas; comment lines begin with "#" or "//", blank lines are skipped, further fields are
ignored.</P>
<PRE>
# J    Cp     Ct
0.0    0.045  0.090
0.2    0.044  0.080
0.4    0.040  0.064
0.6    0.032  0.041
</PRE>
<P>At least three rows are needed and all three fields must be numbers ("Invalid values on line
N.", "Missing values on line N."). The definitions are the usual ones: Cp = P / (&rho; n&sup3;
D<sup>5</sup>), Ct = T / (&rho; n&sup2; D<sup>4</sup>), J = V / (n D), with n in revolutions per
second. The propeller efficiency follows from them, &eta; = J Ct / Cp.</P>
""")

chapter(2, "Defining a command model", """
<P>A command mixing model gives the angle of a moving part from the five commands (pitch, yaw,
roll, flaps, airbrake, in degrees). The span of command angles from -180&deg; to +180&deg; is cut
into consecutive ranges, one row per range; the first range starts at -180&deg;, each row's
<I>range angle</I> is the upper end of its range, and the last range ends at +180&deg;. In a
range, every command contributes its angle times the row's coefficient for that command plus
the row's offset for that command, and the part's angle is the sum of the five
contributions.</P>
<P>Example, an elevon on the right wing: one range, pitch coefficient 1, roll coefficient 1,
others 0: the elevon goes down with pitch and with roll. On the left wing: pitch 1,
roll -1.</P>
<P>Empty coefficients and offsets count as 0. The range angles must lie strictly between -180
and 180 and increase from row to row. The test button draws each contribution for a sweep of
the command, so you can check the law before creating the model.</P>
""")

# ---------------------------------------------------------------------------
chapter(1, "Objectives", """
<P>Objectives judge aircraft against a need. The objectives screen lists them; there are two
kinds:</P>
<UL>
<LI>A <B>mission</B> flown step by step by an aircraft: a starting mass, fuel and battery, then
climbs, cruises, glides and mass changes. The mission page computes it for a chosen analysis
and power model and shows, step by step, the time, distance, altitude, mass, fuel and
energy, with plots and a workbook.</LI>
<LI>A <B>decision matrix</B>: criteria with weights, and cases scored against them, to compare
designs.</LI>
</UL>
""")

chapter(2, "Mission step types", """
<P>Each step of a mission has a type, a value with its unit and, for powered steps, a velocity
mode:</P>
<TABLE BORDER="1" CELLPADDING="3">
<TR><TH>Step type</TH><TH>Value</TH><TH>Velocity</TH></TR>
<TR><TD>Altitude change (Climb or descent)</TD><TD>altitude change, m or ft (negative: descent)</TD><TD>at maximum rate, or at a given rate</TD></TR>
<TR><TD>Go to given altitude (Climb or descent)</TD><TD>target altitude, m or ft</TD><TD>at maximum rate, or at a given rate</TD></TR>
<TR><TD>Cruise over given distance</TD><TD>km or naut. miles</TD><TD rowspan="4">at a given velocity, at max. duration velocity or at max. range velocity</TD></TR>
<TR><TD>Cruise over given time</TD><TD>min.</TD></TR>
<TR><TD>Cruise until fuel threshold</TD><TD>fuel left, kg or lbs</TD></TR>
<TR><TD>Cruise until battery threshold</TD><TD>charge left, Ah</TD></TR>
<TR><TD>Unpowered glide for a given distance</TD><TD>km or naut. miles</TD><TD rowspan="4">at max. duration velocity or at max. range velocity</TD></TR>
<TR><TD>Unpowered glide for a given altitude change</TD><TD>m or ft</TD></TR>
<TR><TD>Unpowered glide to a given altitude level</TD><TD>m or ft</TD></TR>
<TR><TD>Unpowered glide for a given duration</TD><TD>min.</TD></TR>
<TR><TD>Fuel mass change (taxiing, refuel or jettison)</TD><TD>kg or lbs (negative: fuel used or dropped)</TD><TD>none</TD></TR>
<TR><TD>Payload mass change (pick-up or drop)</TD><TD>kg or lbs</TD><TD>none</TD></TR>
</TABLE>
<P>The maximum-duration velocity is that of the least power required, the maximum-range
velocity that of the best ratio of velocity to power; both are taken from the analysis's
polar at the mass and altitude of each moment of the step. Masses in kg or lbs, distances
in km or nautical miles, durations in minutes; the results are computed in SI units.</P>
""")

# ---------------------------------------------------------------------------
chapter(1, "Queue", """
<P>Navier-Stokes runs are computed one after the other on the computers of the cluster. The
queue screen shows two tables:</P>
<UL>
<LI>The <B>machines</B> table: each computer with its status ("Idle", "Processing" a run,
"Unreachable"), its load, and its switch: a computer processes queued runs only while its
queue processing is on. Switching every computer off lets the running runs end and starts no
new one.</LI>
<LI>The <B>queue</B> table: the runs waiting ("Queued"), starting, processing, finished or
failed, with their project, analysis, progress and times. The arrows move a queued run up or
down; the first queued run starts on the first idle computer. Finished runs can be hidden by
age with the two filters.</LI>
</UL>
<P>Every few seconds (the refresh delay of the settings) the queue dispatcher looks for an idle
computer whose queue processing is on and starts the first queued run on it: the run gets its
own folder unpacked from the case template and its parameter files, and the template's "run"
script is started (locally, or through ssh on a cluster computer). The run's progress is read
back from its marker files.</P>
<P>The kill button of a run ends its processes on the computer that runs it; the kill button
of a machine ends everything it runs. When a process cannot be ended, a popup says so. A run
that was interrupted (a power cut, a restart) and has written nothing for six hours is marked
failed. The run page shows the reason of a failure and the run's logs.</P>
""")

chapter(1, "Hardware", """
<P>The hardware screen shows the computer that runs Nimbrel ("localhost": its processor,
memory and data-disk load and its number of cores for Navier-Stokes runs) and one row per
cluster computer, with its address, its processor and memory load, and buttons to change its
cores or remove it.</P>
<UL>
<LI><B>Add a computer</B>: type its IPv4 address as four whole numbers from 0 to 255. It
starts "Unreachable" with queue processing off; its cores and its speed coefficient are the
settings' defaults. The program only reaches it at the next refresh of the screen.</LI>
<LI><B>Cores</B>: the number of processor cores given to each run on that computer, and its
speed coefficient, which scales the expected duration of its runs.</LI>
<LI><B>Remove</B>: takes the computer out of the cluster (after a confirmation).</LI>
</UL>
<P>The loads of cluster computers are read through ssh; see <I>Cluster computers</I> for what
they need.</P>
""")

chapter(1, "Settings", """
<P>The settings screen sets the default units in which the forms ask for and show quantities
(CAD parts, lengths, detail sizes, areas, velocities, altitudes, altitude rates, flight
distances, masses, mass flow rates, power, density, kinematic viscosity), the status refresh
delay of the queue and of the pages, the default number of cores per computer, the
Navier-Stokes duration coefficient and the interface scale (1 to 4). Each change is saved at
once into "userdata/settings.json"; the reset button brings back the built-in defaults. Units
changed here apply to forms opened afterwards; stored values are always in SI units, so
nothing stored changes.</P>
<P>The screen also shows the data directory (<I>User data folder</I>) and the paths of the
outside programs (<I>Third parties</I>). The interface scale takes effect at the next
start.</P>
""")

chapter(1, "Help screen", """
<P>The help screen shows this manual, the tutorials and a search over both.</P>
<UL>
<LI>The <B>User manual</B> tab opens on the start page; links lead from page to page.</LI>
<LI>The <B>Tutorials</B> tab shows one card per tutorial. Its button copies the address of the
tutorial's first page to the clipboard: paste it into a web browser to follow the tutorial
beside the program.</LI>
<LI><B>Search</B>: type one or more words and press the search button or Enter. The words are
cut at every character that is not a letter, digit or underscore ("wing-span, aile" gives
three words). The matches are listed under "matches in the manual :" and "matches in the
tutorials :". A green mark is a match in a title (a part of a title word is enough), a grey
mark a match in the text (the whole word must match). Letter case does not matter. A click on a
manual match opens its page; a click on a tutorial match shows its card, highlighted.</LI>
</UL>
<P>The help buttons of the forms open the chapter of their input in a separate Help window,
which you can keep open while you fill the form.</P>
""")

# ---------------------------------------------------------------------------


def number_chapters():
    out = []
    major = minor = 0
    for level, title, body in CHAPTERS:
        if level == 1:
            major += 1
            minor = 0
            number = "%d" % major
        else:
            minor += 1
            number = "%d.%d" % (major, minor)
        out.append({"level": level, "title": title, "body": body, "number": number})
    for i, c in enumerate(out):
        c["file"] = "node%d.html" % (i + 2)
    return out


def head(title):
    return ("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
            "<!--Nimbrel user manual, in the layout of LaTeX2HTML's pages-->\n"
            "<HTML>\n<HEAD>\n"
            "<TITLE>%s</TITLE>\n"
            "<META NAME=\"description\" CONTENT=\"%s\">\n"
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\n"
            "</HEAD>\n\n<BODY >\n" % (html.escape(title), html.escape(title, quote=True)))


def navigation(prev, up, nxt):
    links = []
    parts = []
    for word, target in (("Next", nxt), ("Up", up), ("Previous", prev)):
        if target:
            links.append("<A HREF=\"%s\">%s</A>" % (target["file"], word))
            parts.append("<B> %s:</B> <A HREF=\"%s\">%s</A>" %
                         (word, target["file"], html.escape(target["title"])))
    links.append("<A HREF=\"node1.html\">Contents</A>")
    return ("<!--Navigation Panel-->\n" + " | ".join(links) + "\n<BR>\n" +
            "\n".join(parts) + "\n<BR><BR>\n<!--End of Navigation Panel-->\n")


def toc_lines(chapters, id_base):
    lines = ["<UL>"]
    for i, c in enumerate(chapters):
        lines.append("<LI><A ID=\"tex2html%d\"" % (id_base + i))
        lines.append("  HREF=\"%s\">%s %s</A>" % (c["file"], c["number"], html.escape(c["title"])))
    lines.append("</UL>")
    return "\n".join(lines) + "\n"


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    chapters = number_chapters()
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.startswith("node") and name.endswith(".html"):
            os.remove(os.path.join(OUT, name))

    # Table of contents: one entry per line pair, the link on a line that begins HREF=.
    toc = head("Contents")
    toc += navigation(None, None, chapters[0])
    toc += "\n<H2><A ID=\"SECTION00010000000000000000\">Contents</A></H2>\n<!--Table of Contents-->\n\n"
    toc += toc_lines(chapters, 1)
    toc += "<!--End of Table of Contents-->\n<HR>\n"
    toc += navigation(None, None, chapters[0])
    toc += "</BODY>\n</HTML>\n"
    write(os.path.join(OUT, "node1.html"), toc)

    for i, c in enumerate(chapters):
        prev = chapters[i - 1] if i > 0 else None
        nxt = chapters[i + 1] if i + 1 < len(chapters) else None
        up = None
        if c["level"] == 2:
            for j in range(i - 1, -1, -1):
                if chapters[j]["level"] == 1:
                    up = chapters[j]
                    break
        children = []
        if c["level"] == 1:
            for d in chapters[i + 1:]:
                if d["level"] == 1:
                    break
                children.append(d)
        tag = "H1" if c["level"] == 1 else "H2"
        page = head(c["title"]) + navigation(prev, up, nxt)
        page += "\n<%s><A ID=\"SECTION%s\">%s %s</A></%s>\n" % (
            tag, c["number"].replace(".", "_"), c["number"], html.escape(c["title"]), tag)
        if children:
            page += "<BR><HR>\n<!--Table of Child-Links-->\n"
            page += "<A ID=\"CHILD_LINKS\"><STRONG>Subsections</STRONG></A>\n\n"
            page += toc_lines(children, 100 + 20 * i)
            page += "<!--End of Table of Child-Links-->\n"
        page += "\n" + c["body"] + "\n\n<HR>\n" + navigation(prev, up, nxt)
        page += "<ADDRESS>\nNimbrel user manual\n</ADDRESS>\n</BODY>\n</HTML>\n"
        write(os.path.join(OUT, c["file"]), page)

    start = head("Nimbrel user manual")
    start += navigation(None, None, chapters[0])
    start += """
<H1 ALIGN="CENTER">Nimbrel user manual</H1>
<P ALIGN="CENTER"><IMG SRC="./logo.png" ALT="Nimbrel"></P>
<P>Nimbrel is a desktop program for the conceptual aerodynamic analysis of aircraft: projects,
geometries and configurations, vortex-lattice (AVL) and Navier-Stokes (OpenFOAM) analyses run
on your computer or on a small cluster, models of airfoils, propellers, engines and heat
exchangers, and missions flown step by step.</P>
<P>New to the program? Read the <A HREF="%s">Introduction</A>, then follow the tutorials of
the <I>Tutorials</I> tab. Every form has help buttons that open the chapter about its
inputs.</P>
<BR><HR>
<!--Table of Child-Links-->
<A ID="CHILD_LINKS"><STRONG>Contents</STRONG></A>

""" % chapters[0]["file"]
    start += toc_lines(chapters, 500)
    start += "<!--End of Table of Child-Links-->\n<HR>\n</BODY>\n</HTML>\n"
    write(os.path.join(OUT, "Manuel.html"), start)
    print("%d chapters written to %s" % (len(chapters), os.path.normpath(OUT)))


if __name__ == "__main__":
    sys.exit(main())
