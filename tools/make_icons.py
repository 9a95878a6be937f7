#!/usr/bin/env python3
"""Draws Nimbrel's icons into resources/icons/ (plain python3, no imaging library).

Every picture is a few flat shapes drawn at four times its size and averaged
down, which smooths the edges.  Run it again after changing a drawing:

    python3 tools/make_icons.py [output folder]
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling factor

# 5x7 bitmap font for the few letters the icons carry.
FONT = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "%": ["11001", "11010", "00010", "00100", "01000", "01011", "10011"],
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = [[(0, 0, 0, 0)] * self.W for _ in range(self.H)]

    # All coordinates are in output pixels (floats allowed).
    def _put(self, X, Y, c):
        if 0 <= X < self.W and 0 <= Y < self.H:
            self.px[Y][X] = c

    def fill_where(self, inside, color, box=None):
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        X0, Y0 = max(0, int(x0 * SS) - 1), max(0, int(y0 * SS) - 1)
        X1, Y1 = min(self.W, int(x1 * SS) + 2), min(self.H, int(y1 * SS) + 2)
        c = rgba(color)
        for Y in range(Y0, Y1):
            y = (Y + 0.5) / SS
            row = self.px[Y]
            for X in range(X0, X1):
                if inside((X + 0.5) / SS, y):
                    row[X] = c

    def rect(self, x0, y0, x1, y1, color, r=0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            if r <= 0:
                return True
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.fill_where(inside, color, (x0, y0, x1, y1))

    def circle(self, cx, cy, r, color, inner=0):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return inner * inner <= d <= r * r
        self.fill_where(inside, color, (cx - r, cy - r, cx + r, cy + r))

    def ellipse(self, cx, cy, rx, ry, color):
        self.fill_where(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1,
                        color, (cx - rx, cy - ry, cx + rx, cy + ry))

    def polygon(self, pts, color):
        def inside(x, y):
            n, c = len(pts), False
            for i in range(n):
                xa, ya = pts[i]
                xb, yb = pts[(i + 1) % n]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    c = not c
            return c
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.fill_where(inside, color, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, xa, ya, xb, yb, width, color, dash=None):
        L = math.hypot(xb - xa, yb - ya) or 1e-9
        ux, uy = (xb - xa) / L, (yb - ya) / L

        def inside(x, y):
            t = (x - xa) * ux + (y - ya) * uy
            if t < -width / 2 or t > L + width / 2:
                return False
            if dash and (t % (dash[0] + dash[1])) > dash[0]:
                return False
            tc = min(max(t, 0), L)
            return (x - xa - tc * ux) ** 2 + (y - ya - tc * uy) ** 2 <= (width / 2) ** 2
        pad = width
        self.fill_where(inside, color, (min(xa, xb) - pad, min(ya, yb) - pad,
                                        max(xa, xb) + pad, max(ya, yb) + pad))

    def polyline(self, pts, width, color):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], width, color)

    def text(self, s, x, y, cell, color):
        """Bitmap text, top-left at (x, y), each font dot `cell` pixels wide."""
        for k, ch in enumerate(s):
            rows = FONT[ch]
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "1":
                        px = x + (k * 6 + i) * cell
                        py = y + j * cell
                        self.rect(px, py, px + cell, py + cell, color)

    def text_centered(self, s, cx, cy, cell, color):
        w = (len(s) * 6 - 1) * cell
        self.text(s, cx - w / 2, cy - 3.5 * cell, cell, color)

    def save(self, path):
        raw = bytearray()
        n = SS * SS
        for y in range(self.h):
            raw.append(0)
            rows = self.px[y * SS:(y + 1) * SS]
            for x in range(self.w):
                r = g = b = a = 0
                for row in rows:
                    for c in row[x * SS:(x + 1) * SS]:
                        r += c[0] * c[3]
                        g += c[1] * c[3]
                        b += c[2] * c[3]
                        a += c[3]
                if a:
                    raw += bytes((round(r / a), round(g / a), round(b / a), round(a / n)))
                else:
                    raw += b"\0\0\0\0"

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


NAMED = {
    "blue": (0, 0, 255), "red": (255, 0, 0), "green": (0, 128, 0), "fuchsia": (255, 0, 255),
    "goldenrod": (218, 165, 32), "steelblue": (70, 130, 180), "hotpink": (255, 105, 180),
    "saddlebrown": (139, 69, 19), "darkviolet": (148, 0, 211), "darkorange": (255, 140, 0),
    "slateblue": (106, 90, 205), "olive": (128, 128, 0), "lightseagreen": (32, 178, 170),
    "black": (0, 0, 0), "darkgray": (169, 169, 169), "white": (255, 255, 255),
    "ink": (46, 52, 54), "grey": (136, 138, 133), "light": (238, 238, 236),
    "sky": (114, 159, 207), "navy": (32, 74, 135), "leaf": (78, 154, 6), "lime": (138, 226, 52),
    "scarlet": (204, 0, 0), "orange": (245, 121, 0), "butter": (237, 212, 0),
    "plum": (117, 80, 123), "sand": (233, 185, 110), "choc": (143, 89, 2), "paper": (250, 250, 248),
}


def rgba(c):
    if isinstance(c, str):
        c = NAMED[c]
    return tuple(c) + (255,) if len(c) == 3 else tuple(c)


# ----------------------------------------------------------------- drawings
def folder(cv, color, label=None):
    cv.rect(6, 14, 30, 24, color, r=3)
    cv.rect(6, 19, 58, 54, color, r=4)
    cv.rect(6, 24, 58, 54, tuple(min(255, int(v * 1.15) + 20) for v in rgba(color)[:3]), r=4)
    if label:
        cv.text_centered(label, 32, 39, 2.6 if len(label) < 4 else 2.0, "ink")


def wing(cv, color, x=8, y=30, w=48):
    cv.polygon([(x, y), (x + w * 0.35, y - 9), (x + w, y - 4), (x + w, y + 1),
                (x + w * 0.35, y + 5)], color)


def plane(cv, color):
    cv.polygon([(32, 6), (36, 14), (36, 26), (58, 38), (58, 43), (36, 36), (35, 50),
                (43, 56), (43, 59), (32, 56), (21, 59), (21, 56), (29, 50), (28, 36),
                (6, 43), (6, 38), (28, 26), (28, 14)], color)


def polar_curve(cv, color, count=1):
    cv.line(10, 54, 56, 54, 2.5, "ink")
    cv.line(10, 54, 10, 8, 2.5, "ink")
    for k in range(count):
        pts = []
        for i in range(30):
            t = i / 29
            pts.append((12 + 42 * t * t + 4 * k, 50 - 38 * math.sin(t * 2.3) - 6 * k))
        cv.polyline(pts, 3, color if k == 0 else "scarlet")


def check(cv, color):
    cv.circle(32, 32, 27, color)
    cv.polyline([(18, 33), (28, 43), (46, 22)], 7, "white")


def cross(cv, color, bg=True):
    if bg:
        cv.circle(32, 32, 27, color)
        fg = "white"
    else:
        fg = color
    cv.line(21, 21, 43, 43, 7, fg)
    cv.line(43, 21, 21, 43, 7, fg)


def plus(cv, color):
    cv.circle(32, 32, 27, color)
    cv.line(32, 18, 32, 46, 7, "white")
    cv.line(18, 32, 46, 32, 7, "white")


def magnifier(cv, color):
    cv.circle(27, 27, 17, color, inner=11)
    cv.line(39, 39, 55, 55, 8, color)


def eye(cv, color):
    cv.ellipse(32, 32, 27, 15, color)
    cv.ellipse(32, 32, 23, 11, "white")
    cv.circle(32, 32, 9, color)
    cv.circle(29, 29, 3, "white")


def pencil(cv, color):
    cv.polygon([(44, 8), (56, 20), (24, 52), (12, 40)], color)
    cv.polygon([(12, 40), (24, 52), (8, 56)], "sand")
    cv.polygon([(8, 56), (10, 50), (14, 54)], "ink")


def bin_(cv, color):
    cv.rect(14, 12, 50, 18, color, r=2)
    cv.rect(26, 7, 38, 13, color, r=2)
    cv.polygon([(17, 21), (47, 21), (44, 57), (20, 57)], color)
    for x in (25, 32, 39):
        cv.line(x, 27, x, 51, 3, "white")


def square_run(cv, color):
    cv.rect(12, 12, 52, 52, color, r=8)


def arrow(cv, color, direction, double=False):
    def tri(offset):
        if direction == "up":
            return [(32, 10 + offset), (54, 34 + offset), (10, 34 + offset)]
        if direction == "down":
            return [(32, 54 - offset), (54, 30 - offset), (10, 30 - offset)]
        return [(54 - offset, 32), (30 - offset, 10), (30 - offset, 54)]
    if double:
        cv.polygon(tri(0), color)
        cv.polygon(tri(18), color)
    else:
        cv.polygon(tri(0), color)
        if direction == "up":
            cv.rect(24, 32, 40, 54, color)
        elif direction == "down":
            cv.rect(24, 10, 40, 32, color)
        else:
            cv.rect(10, 24, 32, 40, color)


def queue_bars(cv, color, state):
    for k, y in enumerate((14, 29, 44)):
        cv.rect(8, y, 40, y + 8, color, r=3)
    if state == "active":
        cv.polygon([(44, 14), (60, 30), (44, 46)], "leaf" if color != "white" else "lime")
    elif state == "desactivating":
        cv.rect(44, 16, 49, 44, "orange")
        cv.rect(54, 16, 59, 44, "orange")


def bell(cv, color):
    cv.polygon([(32, 8), (46, 18), (48, 40), (56, 48), (8, 48), (16, 40), (18, 18)], color)
    cv.circle(32, 52, 6, color)


def document(cv, color):
    cv.polygon([(14, 6), (40, 6), (52, 18), (52, 58), (14, 58)], "paper")
    cv.polygon([(40, 6), (52, 18), (40, 18)], "grey")
    for y in (26, 34, 42, 50):
        cv.line(20, y, 46, y, 2.5, color)


def gear_like(cv, color):
    for k in range(8):
        a = k * math.pi / 4
        cv.line(32, 32, 32 + 24 * math.cos(a), 32 + 24 * math.sin(a), 9, color)
    cv.circle(32, 32, 17, color)
    cv.circle(32, 32, 7, "white")


def propeller(cv, color):
    cv.ellipse(32, 18, 6, 14, color)
    cv.ellipse(32, 46, 6, 14, color)
    cv.circle(32, 32, 7, "ink")


def drop(cv, color):
    cv.polygon([(32, 6), (48, 34), (16, 34)], color)
    cv.circle(32, 40, 16, color)


def bolt(cv, color):
    cv.polygon([(36, 4), (14, 36), (30, 36), (24, 60), (50, 26), (34, 26), (42, 4)], color)


def exchanger(cv, color):
    cv.rect(10, 12, 54, 52, color, r=4)
    for y in (20, 28, 36, 44):
        cv.line(14, y, 50, y, 3, "white")


def mixer(cv, color):
    for y, x in ((18, 22), (32, 42), (46, 28)):
        cv.line(10, y, 54, y, 3, "grey")
        cv.circle(x, y, 6, color)


def framesplit(cv, kind):
    cv.rect(2, 2, 58, 58, "ink", r=4)
    def pane(x0, y0, x1, y1):
        cv.rect(x0, y0, x1, y1, "sky", r=2)
    if kind == "1":
        pane(6, 6, 54, 54)
    elif kind == "2v":
        pane(6, 6, 54, 28); pane(6, 32, 54, 54)
    elif kind == "2h":
        pane(6, 6, 28, 54); pane(32, 6, 54, 54)
    elif kind == "3v":
        pane(6, 6, 54, 20); pane(6, 24, 54, 37); pane(6, 41, 54, 54)
    elif kind == "3h":
        pane(6, 6, 20, 54); pane(24, 6, 37, 54); pane(41, 6, 54, 54)
    else:
        pane(6, 6, 28, 28); pane(32, 6, 54, 28); pane(6, 32, 28, 54); pane(32, 32, 54, 54)


def cube(cv, color, built=False):
    cv.polygon([(32, 8), (54, 19), (32, 30), (10, 19)], tuple(min(255, v + 60) for v in rgba(color)[:3]))
    cv.polygon([(10, 19), (32, 30), (32, 56), (10, 45)], color)
    cv.polygon([(54, 19), (32, 30), (32, 56), (54, 45)], tuple(int(v * 0.7) for v in rgba(color)[:3]))
    if built:
        cv.circle(50, 50, 11, "leaf")
        cv.polyline([(44, 50), (49, 55), (56, 45)], 3.5, "white")


def airfoil_shape(cv, color, x0=6, y0=32, chord=52, th=0.14):
    top, bottom = [], []
    for i in range(41):
        t = i / 40
        yt = 5 * th * (0.2969 * math.sqrt(t) - 0.126 * t - 0.3516 * t * t + 0.2843 * t ** 3 - 0.1036 * t ** 4)
        camber = 0.04 * (2 * 0.4 * t - t * t) / 0.16 if t < 0.4 else 0.04 * (1 - 0.8 + 2 * 0.4 * t - t * t) / 0.36
        top.append((x0 + chord * t, y0 - chord * (camber + yt)))
        bottom.append((x0 + chord * t, y0 - chord * (camber - yt)))
    cv.polygon(top + bottom[::-1], color)


def small_label(cv, text, color="ink"):
    cv.text_centered(text, 32, 32, 3 if len(text) < 3 else 2.4, color)


# ----------------------------------------------------------- the icon table
def picture(w, h):
    cv = Canvas(w, h)
    cv.rect(0, 0, w, h, "paper", r=8)
    return cv


def draw(key):
    """The canvas of one icon key, or None for an unknown key."""
    cv = Canvas(64, 64)
    if key == "app":
        cv.circle(32, 32, 30, "navy"); plane(cv, "light")
    elif key == "folder":
        folder(cv, "sand")
    elif key == "folderDRAFT":
        folder(cv, "sand", "D")
    elif key == "folderVLM":
        folder(cv, (173, 127, 168), "VLM")
    elif key == "folderNS3D":
        folder(cv, "sky", "3D")
    elif key == "folderNS2D":
        folder(cv, (138, 226, 52), "2D")
    elif key == "draft":
        wing(cv, "grey"); cv.line(10, 48, 54, 48, 3, "ink", dash=(5, 3))
    elif key == "polar":
        polar_curve(cv, "navy")
    elif key == "polars":
        polar_curve(cv, "navy", count=2)
    elif key == "custom-list":
        for y in (14, 28, 42):
            cv.circle(14, y + 4, 4, "navy"); cv.rect(24, y, 56, y + 8, "grey", r=3)
    elif key == "dampening":
        pts = [(6 + i, 32 - 22 * math.exp(-i / 18) * math.cos(i / 4)) for i in range(53)]
        cv.polyline(pts, 3, "plum")
    elif key == "matrix":
        for i in range(3):
            for j in range(3):
                cv.rect(8 + 17 * i, 8 + 17 * j, 22 + 17 * i, 22 + 17 * j,
                        "navy" if (i + j) % 2 == 0 else "sky", r=2)
    elif key == "equilibrium":
        cv.polygon([(32, 34), (44, 56), (20, 56)], "ink")
        cv.line(6, 30, 58, 30, 4, "navy")
        cv.circle(12, 24, 6, "orange"); cv.circle(52, 24, 6, "orange")
    elif key == "sideslip":
        plane(cv, "grey"); cv.line(4, 12, 22, 22, 3, "scarlet"); cv.polygon([(24, 24), (14, 22), (20, 16)], "scarlet")
    elif key == "VTOLicon":
        propeller(cv, "navy"); cv.polygon([(32, 60), (40, 52), (24, 52)], "scarlet")
    elif key == "analysis_results":
        cv.rect(8, 40, 20, 56, "sky"); cv.rect(26, 26, 38, 56, "navy"); cv.rect(44, 12, 56, 56, "leaf")
    elif key == "run":
        square_run(cv, "grey")
    elif key == "run-queued":
        square_run(cv, "sky")
    elif key == "run-ok":
        square_run(cv, "leaf")
    elif key == "run-failed":
        square_run(cv, "scarlet")
    elif key == "run-starting":
        square_run(cv, "butter")
    elif key == "run-processing":
        square_run(cv, "orange")
    elif key == "geometry2D":
        airfoil_shape(cv, "navy")
    elif key == "geometry3D":
        plane(cv, "navy")
    elif key == "geometryVLM":
        wing(cv, "plum"); [cv.line(14 + 8 * k, 21, 14 + 8 * k, 35, 1.5, "white") for k in range(6)]
    elif key in ("configuration2D", "configuration2D-built"):
        cube(cv, (138, 226, 52), built=key.endswith("built"))
    elif key in ("configuration3D", "configuration3D-built"):
        cube(cv, "sky", built=key.endswith("built"))
    elif key == "configurationVLM":
        cube(cv, (173, 127, 168))
    elif key == "checked-good":
        check(cv, "leaf")
    elif key == "checked-bad":
        cross(cv, "scarlet")
    elif key == "inspect":
        magnifier(cv, "navy")
    elif key == "warning":
        cv.polygon([(32, 4), (60, 56), (4, 56)], "butter"); cv.text_centered("!", 32, 38, 4, "ink")
    elif key == "question":
        cv.circle(32, 32, 27, "sky"); cv.text_centered("?", 32, 33, 5, "white")
    elif key == "delete":
        bin_(cv, "scarlet")
    elif key == "delete2":
        cross(cv, "scarlet", bg=False)
    elif key == "add":
        plus(cv, "leaf")
    elif key == "edit":
        pencil(cv, "navy")
    elif key == "eye":
        eye(cv, "navy")
    elif key == "logfile":
        document(cv, "grey")
    elif key == "green-P":
        cv.circle(32, 32, 27, "leaf"); cv.text_centered("P", 32, 32, 5, "white")
    elif key == "pink-C":
        cv.circle(32, 32, 27, "hotpink"); cv.text_centered("C", 32, 32, 5, "white")
    elif key == "arrow-right-white":
        arrow(cv, "light", "right")
    elif key in ("arrow-up", "arrow-down"):
        arrow(cv, "navy", key.split("-")[1])
    elif key in ("arrow-up2", "arrow-down2"):
        arrow(cv, "navy", key.split("-")[1][:-1], double=True)
    elif key == "button-play":
        cv.polygon([(18, 10), (54, 32), (18, 54)], "leaf")
    elif key == "button-stop":
        cv.rect(14, 14, 50, 50, "orange", r=4)
    elif key == "button-kill":
        cross(cv, "scarlet")
    elif key == "notification-yellow":
        bell(cv, "butter")
    elif key == "notification-orange":
        bell(cv, "orange")
    elif key == "airfoil":
        airfoil_shape(cv, "navy")
    elif key == "engine-fixedpitch":
        propeller(cv, "navy")
    elif key == "engine-constantspeed":
        propeller(cv, "leaf"); cv.circle(32, 32, 28, "leaf", inner=25)
    elif key == "engine-custom":
        propeller(cv, "plum"); cv.text_centered("%", 50, 52, 1.6, "ink")
    elif key == "exchanger":
        exchanger(cv, "scarlet")
    elif key == "fuel":
        drop(cv, "choc")
    elif key == "electricity":
        bolt(cv, "butter")
    elif key == "command-mix":
        mixer(cv, "navy")
    elif key.startswith("framesplit-"):
        cv = Canvas(60, 60); framesplit(cv, key.split("-")[1])
    elif key.startswith("color-mpl-"):
        cv.rect(6, 6, 58, 58, NAMED[key[len("color-mpl-"):]], r=6)
    elif key in ("line-full", "line-dashed", "line-dotted"):
        cv = Canvas(64, 16)
        dash = {"line-full": None, "line-dashed": (10, 6), "line-dotted": (2.5, 4)}[key]
        cv.line(4, 8, 60, 8, 3, "ink", dash=dash)
    elif key in ("project-draft", "project-vlm", "project-NS3d", "project-NS2d"):
        cv = picture(240, 160)
        if key == "project-draft":
            wing(cv, "grey", x=20, y=90, w=200)
        elif key == "project-vlm":
            wing(cv, "plum", x=20, y=90, w=200)
            for k in range(12):
                cv.line(40 + 15 * k, 62, 40 + 15 * k, 108, 2, "white")
        elif key == "project-NS3d":
            cv.polygon([(120, 20), (130, 50), (130, 80), (220, 110), (220, 122), (130, 100),
                        (128, 130), (150, 145), (150, 152), (120, 146), (90, 152), (90, 145),
                        (112, 130), (110, 100), (20, 122), (20, 110), (110, 80), (110, 50)], "navy")
        else:
            for k in range(6):
                cv.line(10, 40 + 16 * k, 230, 40 + 16 * k, 2, "sky")
            airfoil_shape(cv, "navy", x0=30, y0=84, chord=180)
    elif key in ("VLMbody", "VLMsurface", "VLMsection", "VLMdesign", "VLMcontrols", "VLMclaf", "VLMclcd"):
        cv = picture(240, 160)
        if key == "VLMbody":
            cv.ellipse(120, 80, 100, 22, "navy")
        elif key == "VLMsurface":
            wing(cv, "plum", x=20, y=90, w=200)
        elif key == "VLMsection":
            airfoil_shape(cv, "plum", x0=30, y0=84, chord=180)
            cv.line(30, 84, 210, 84, 2, "ink", dash=(8, 5))
        elif key == "VLMdesign":
            wing(cv, "plum", x=20, y=90, w=200)
            cv.line(20, 130, 220, 130, 2, "ink"); cv.line(20, 124, 20, 136, 2, "ink"); cv.line(220, 124, 220, 136, 2, "ink")
        elif key == "VLMcontrols":
            airfoil_shape(cv, "plum", x0=20, y0=80, chord=150)
            cv.polygon([(170, 78), (225, 100), (222, 106), (170, 86)], "orange")
        elif key == "VLMclaf":
            cv.line(30, 140, 220, 140, 2, "ink"); cv.line(30, 140, 30, 20, 2, "ink")
            cv.line(30, 130, 200, 30, 3, "navy")
        else:
            cv.line(30, 140, 220, 140, 2, "ink"); cv.line(30, 140, 30, 20, 2, "ink")
            cv.polyline([(40 + 160 * t * t, 130 - 100 * math.sin(2.2 * t)) for t in [i / 30 for i in range(31)]], 3, "navy")
    elif key in ("sideslip-large", "VTOLimage"):
        cv = picture(250, 300)
        if key == "sideslip-large":
            cv.polygon([(125, 30), (137, 70), (137, 120), (235, 165), (235, 180), (137, 150),
                        (134, 230), (162, 255), (162, 265), (125, 255), (88, 265), (88, 255),
                        (116, 230), (113, 150), (15, 180), (15, 165), (113, 120), (113, 70)], "navy")
            cv.line(20, 20, 90, 60, 4, "scarlet"); cv.polygon([(100, 66), (78, 62), (88, 46)], "scarlet")
            cv.line(125, 30, 125, 290, 2, "grey", dash=(8, 6))
        else:
            cv.rect(60, 130, 190, 160, "navy", r=10)
            for x in (60, 190):
                cv.line(x, 130, x, 100, 6, "ink")
                cv.ellipse(x, 96, 45, 8, "grey")
            for x in (80, 125, 170):
                cv.line(x, 190, x, 270, 4, "sky"); cv.polygon([(x, 285), (x + 10, 268), (x - 10, 268)], "sky")
    elif key == "screenshot":
        cv = picture(120, 120)
        cv.rect(18, 38, 102, 96, "grey", r=8); cv.rect(44, 28, 76, 40, "grey", r=4)
        cv.circle(60, 67, 20, "white"); cv.circle(60, 67, 13, "ink")
    elif key.startswith("icon-queue"):
        white = key.endswith("-w")
        state = {"icon-queue": "inactive", "icon-queue-2": "active",
                 "icon-queue-3": "desactivating"}[key[:-2] if white else key]
        queue_bars(cv, "white" if white else "ink", state)
    else:
        return None
    return cv


QUEUE_FILES = ["icon-queue", "icon-queue-w", "icon-queue-2", "icon-queue-2-w", "icon-queue-3", "icon-queue-3-w"]


def all_keys():
    """Icon keys of configuration::icons(), read from its source so both stay in step."""
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(here, "..", "src", "platform", "configuration.cpp")
    import re
    text = open(src, encoding="utf-8").read()
    block = text[text.index("icons()"):text.index("quotes()")]
    keys = block[block.index("for (const char *key : {"):block.index("})")]
    return sorted(set(re.findall(r'"([^"]+)"', keys)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "icons")
    os.makedirs(out, exist_ok=True)
    missing = []
    for name in sorted(set(all_keys() + QUEUE_FILES + ["screenshot"])):
        cv = draw(name)
        if cv is None:
            missing.append(name)
            continue
        cv.save(os.path.join(out, name + ".png"))
    if missing:
        sys.exit("no drawing for: " + ", ".join(missing))


if __name__ == "__main__":
    main()
