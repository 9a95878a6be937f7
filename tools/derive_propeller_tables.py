#!/usr/bin/python3
"""Derive the propeller reference tables of src/platform/propeller_data from
the digitized NACA Report 640 data in tools/naca640/naca640.json.

Run with Debian's python3 (numpy and scipy):

    /usr/bin/python3 tools/derive_propeller_tables.py            # rewrite the tables
    /usr/bin/python3 tools/derive_propeller_tables.py --check    # fail if they differ
    /usr/bin/python3 tools/derive_propeller_tables.py --report   # print cross-checks

It writes src/platform/propeller_data_tables.cpp.  tools/naca640/README.md
("Tables of propeller_data") says what each table holds and which values are
derived or estimated; the steps below follow it.

Every table is for the 3-blade Clark Y propeller 5868-9, blade settings 40, 35,
30, 25, 20 and 15 degrees at 0.75 R (the richest set of the report: thrust and
power coefficients at six angles plus directly read efficiency curves).
"""
import argparse
import json
import math
import os
import sys

import numpy as np
from scipy.interpolate import PchipInterpolator
from scipy.optimize import brentq

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "naca640", "naca640.json")
OUTPUT = os.path.join(HERE, "..", "src", "platform", "propeller_data_tables.cpp")

BLADES = 3
SETTINGS = [40.0, 35.0, 30.0, 25.0, 20.0, 15.0]  # setting t = position t; J at peak decreases
EFF_POINTS = 51                                 # points of each efficiency curve
CP_GRID = np.round(np.arange(0.0, 2.30 + 1e-9, 0.02), 4)  # common advance-ratio grid
STATIONS = np.round(np.arange(0.20, 1.0 + 1e-9, 0.05), 4)  # r/R of the blade stations
ENVELOPE_STEPS = 5                              # envelope rows per pair of settings
DENSITY = 1.225                                 # kg/m3: the coefficients are sea-level standard


def load():
    with open(DATA, encoding="utf-8") as f:
        return json.load(f)


def key(angle):
    return str(int(angle))


# --- Clark Y polar ---------------------------------------------------------------

def clark_y_polar(data):
    """Rows (alpha deg, cd, cl) of the digitized polar.  cd is missing above
    13.1 deg: it is estimated there with Viterna's post-stall drag
    cd = B1 sin^2(a) + B2 cos(a), matched to the last measured cd, with
    cd_max = 1.11 + 0.018 AR for the blade's aspect ratio."""
    polar = data["clark_y_polar"]
    alpha = polar["alpha_deg"]
    cl = polar["cl"]
    cd = polar["cd"]
    last = max(i for i, v in enumerate(cd) if v is not None)
    a_s = math.radians(alpha[last])
    cd_s = cd[last]
    cd_max = 1.11 + 0.018 * blade_aspect_ratio(data)
    b1 = cd_max
    b2 = (cd_s - cd_max * math.sin(a_s) ** 2) / math.cos(a_s)
    rows = []
    for i, a in enumerate(alpha):
        if cd[i] is None:
            r = math.radians(a)
            drag = round(b1 * math.sin(r) ** 2 + b2 * math.cos(r), 4)
        else:
            drag = cd[i]
        rows.append((float(a), float(drag), float(cl[i])))
    return rows


def blade_aspect_ratio(data):
    g = data["geometry"]["chord_distribution"]
    r = np.array(g["r_over_R"])
    c = np.array(g["c_over_D"]) * 2.0  # chord / R
    span = r[-1] - r[0]
    return span / (np.trapz(c, r) / span)


def viterna_polar(rows, aspect_ratio):
    """The polar continued to +-90 deg with Viterna's method, for the
    blade-element computation of the force distribution only (static runs
    meet angles of attack beyond the table)."""
    a = np.array([r[0] for r in rows])
    cd = np.array([r[1] for r in rows])
    cl = np.array([r[2] for r in rows])
    b1 = 1.11 + 0.018 * aspect_ratio  # cd at 90 deg
    a_end = math.radians(a[-1])
    a2 = (cl[-1] - b1 * math.sin(a_end) * math.cos(a_end)) * math.sin(a_end) / math.cos(a_end) ** 2
    b2 = (cd[-1] - b1 * math.sin(a_end) ** 2) / math.cos(a_end)
    high = np.radians(np.arange(a[-1] + 2.0, 90.0 + 1e-9, 2.0))
    high_cl = b1 / 2 * np.sin(2 * high) + a2 * np.cos(high) ** 2 / np.sin(high)
    high_cd = b1 * np.sin(high) ** 2 + b2 * np.cos(high)
    # below the table: a flat plate scaled to meet the first row
    low = np.radians(np.arange(-90.0, a[0] - 1e-9, 2.0))
    low_cl = cl[0] * np.sin(2 * low) / math.sin(2 * math.radians(a[0]))
    low_cd = np.maximum(cd[0], b1 * np.sin(low) ** 2)
    A = np.concatenate([np.degrees(low), a, np.degrees(high)])
    return (PchipInterpolator(A, np.concatenate([low_cl, cl, high_cl])),
            PchipInterpolator(A, np.concatenate([low_cd, cd, high_cd])))


# --- Blade geometry ------------------------------------------------------------

def relative_blade_angle(data):
    """Local blade angle minus the angle at 0.75 R, at each station: the mean
    of the 15 and 35 deg setting curves of the report (they agree within a
    quarter degree).  The tip station (1.0 R) lies beyond them and takes the
    step from 0.95 R to 1.0 R of the NACA 658 description of the same blade."""
    g = data["geometry"]
    deltas = []
    for name in ("pitch_distribution_15deg_setting", "pitch_distribution_35deg_setting"):
        r = np.array(g[name]["r_over_R"])
        beta = np.degrees(np.arctan(np.array(g[name]["P_over_D"]) / (math.pi * r)))
        curve = PchipInterpolator(r, beta, extrapolate=True)
        deltas.append(curve(STATIONS) - curve(0.75))
    delta = np.mean(deltas, axis=0)
    rel = g["blade_angle_relative_to_075R"]
    r658 = np.array(rel["r_over_R"])
    b658 = np.array(rel["beta_minus_beta075_deg"])
    tip = STATIONS > 0.95 + 1e-9
    step = np.interp(STATIONS[tip], r658, b658) - np.interp(0.95, r658, b658)
    delta[tip] = delta[STATIONS.searchsorted(0.95)] + step
    return delta


def chord_over_diameter(data):
    """c/D at each station from the report's blade-form chart; the tip station
    takes the semi-elliptic tip chord of the NACA 658 description."""
    g = data["geometry"]["chord_distribution"]
    curve = PchipInterpolator(g["r_over_R"], g["c_over_D"])
    rel = data["geometry"]["blade_angle_relative_to_075R"]
    out = []
    for r in STATIONS:
        if r <= g["r_over_R"][-1] + 1e-9:
            out.append(float(curve(r)))
        else:
            out.append(float(np.interp(r, rel["r_over_R"], rel["c_over_D"])))
    return np.array(out)


# --- Efficiency curves ---------------------------------------------------------

def efficiency_curves(data):
    """Per setting: EFF_POINTS points (J, eta) at the same fractions 0, 1/50 ...
    1 of the zero-thrust advance ratio, on a monotone cubic through the
    independent 3-blade efficiency readings; the last point (zero thrust) is
    set to 0.  Same fractions for every setting, so that blending point k of
    two neighbouring curves blends like positions."""
    series = data["cross_checks"]["naca640_3_blades_efficiency_curves_independent"]["series"]
    curves, peaks = [], []
    x = np.linspace(0.0, 1.0, EFF_POINTS)
    for angle in SETTINGS:
        s = series[key(angle)]
        J = np.array(s["J"])
        eta = np.array(s["eta"])
        curve = PchipInterpolator(J, eta)
        Jk = x * J[-1]
        ek = curve(Jk)
        ek[0] = 0.0
        ek[-1] = 0.0
        curves.append([(round(float(a), 5), round(float(b), 5)) for a, b in zip(Jk, ek)])
        peaks.append((s["peak_efficiency"]["J"], s["peak_efficiency"]["eta"]))
    return curves, peaks


# --- Power coefficients --------------------------------------------------------

def power_coefficient_columns(data):
    """Per setting, CP on CP_GRID: a monotone cubic through the digitized
    points inside their range; above it the straight line of the last two
    points (into negative CP, which the models drop); below the first point
    the shape of the NACA 658 curves of the same blade, in J / zero-thrust J,
    scaled to meet the first NACA 640 point (an estimate)."""
    series = data["performance_naca640"]["3_blades"]["series"]
    ends = data["cross_checks"]["naca640_3_blades_efficiency_curves_independent"]["series"]
    n658 = data["cross_checks"]["naca658_5868_9_3_blades"]["series"]
    columns = []
    for angle in SETTINGS:
        s = series[key(angle)]
        valid = np.array(s["valid"])
        J = np.array(s["J"])[valid]
        CP = np.array(s["CP"])[valid]
        inside = PchipInterpolator(J, CP)
        slope = (CP[-1] - CP[-2]) / (J[-1] - J[-2])
        J_end = ends[key(angle)]["J"][-1]
        shape = low_advance_shape(n658, angle, J[0] / J_end)
        col = []
        for g in CP_GRID:
            if g < J[0]:
                col.append(CP[0] * shape(g / J_end))
            elif g <= J[-1]:
                col.append(float(inside(g)))
            else:
                col.append(CP[-1] + slope * (g - J[-1]))
        columns.append([round(float(v), 5) for v in col])
    return columns


def low_advance_shape(n658, angle, x_first):
    """CP(x) / CP(x_first) with x = J / zero-thrust J, from the NACA 658 curves
    at the two tabulated angles around `angle` (15, 25, 35, 55 deg), weighted
    linearly in blade angle."""
    angles = sorted(float(a) for a in n658)
    lo = max(a for a in angles if a <= angle)
    hi = min(a for a in angles if a >= angle)
    w = 0.0 if hi == lo else (angle - lo) / (hi - lo)

    def normalized(a):
        s = n658[key(a)]
        J = np.array(s["J"])
        curve = PchipInterpolator(J, np.array(s["CP"]))
        return lambda x: float(curve(x * J[-1]) / curve(x_first * J[-1]))

    f_lo, f_hi = normalized(lo), normalized(hi)
    return lambda x: (1 - w) * f_lo(x) + w * f_hi(x)


# --- Peak-efficiency envelope -------------------------------------------------

def blend(a_t, a_prev, c):
    return a_t - c * (a_t - a_prev)


def envelope(peaks, columns, twist):
    """Rows (blade angle, peak efficiency, J at the peak, CP there) by
    decreasing J: the six settings and ENVELOPE_STEPS - 1 blends between
    neighbours.  A blend c between settings t and t - 1 is the one the power
    models make for a design J that far between their peak J: J, blade angle
    and peak efficiency blended linearly, CP from the blended columns at J."""
    rows = []
    for t in range(len(SETTINGS)):
        steps = [0.0] if t == 0 else [k / ENVELOPE_STEPS for k in range(ENVELOPE_STEPS - 1, -1, -1)]
        for c in steps:
            p = t - 1 if t > 0 else 0
            J = blend(peaks[t][0], peaks[p][0], c)
            eta = blend(peaks[t][1], peaks[p][1], c)
            angle = blend(twist[t], twist[p], c)
            col = blend(np.array(columns[t]), np.array(columns[p]), c)
            cp = float(np.interp(J, CP_GRID, col))
            rows.append((round(float(angle), 3), round(float(eta), 5), round(float(J), 5), round(cp, 5)))
    return rows


# --- Radial force distribution ------------------------------------------------

def bemt(J, setting, chord, delta, cl_of, cd_of, r_stations):
    """Thrust and power per unit radius (arbitrary scale, D = 1, n = 1) at
    each station, by blade-element momentum theory with Prandtl's tip loss."""
    dT, dP = [], []
    omega = 2 * math.pi
    V = J  # n = 1, D = 1
    for r_over_R, c, d in zip(r_stations, chord, delta):
        r = r_over_R / 2.0
        beta = math.radians(setting + d)
        U = omega * r
        sigma = BLADES * c / (2 * math.pi * r)

        def loads(v, swirl):
            Va = V + v
            Ut = U - swirl
            phi = math.atan2(Va, Ut)
            alpha = math.degrees(beta - phi)
            cl, cd = float(cl_of(alpha)), float(cd_of(alpha))
            W2 = Va * Va + Ut * Ut
            cn = cl * math.cos(phi) - cd * math.sin(phi)
            ct = cl * math.sin(phi) + cd * math.cos(phi)
            f = BLADES / 2 * (0.5 - r) / (r * max(math.sin(phi), 1e-6))
            F = 2 / math.pi * math.acos(min(1.0, math.exp(-f))) if r < 0.5 else 0.0
            return Va, W2, cn, ct, F

        v, swirl = 0.0, 0.0
        for _ in range(60):
            def residual(vv):
                Va, W2, cn, ct, F = loads(vv, swirl)
                return 0.5 * W2 * BLADES * c * cn - 4 * math.pi * r * max(F, 1e-9) * Va * vv
            lo, hi = -0.45 * V if V > 0 else -0.2, 0.6 * U
            try:
                v_new = brentq(residual, lo, hi)
            except ValueError:
                v_new = v
            Va, W2, cn, ct, F = loads(v_new, swirl)
            swirl_new = 0.5 * W2 * BLADES * c * ct / (4 * math.pi * r * r * max(F, 1e-9) * max(Va, 1e-9))
            swirl_new = min(swirl_new, 0.5 * U)
            if abs(v_new - v) < 1e-10 and abs(swirl_new - swirl) < 1e-10:
                break
            v, swirl = v_new, 0.5 * (swirl + swirl_new)
        Va, W2, cn, ct, F = loads(v, swirl)
        if F <= 0.0:
            dT.append(0.0)
            dP.append(0.0)
            continue
        dT.append(0.5 * W2 * BLADES * c * cn)
        dP.append(0.5 * W2 * BLADES * c * ct * U)
    return np.array(dT), np.array(dP)


def force_repartition(curves, chord, delta, polar):
    """Rows (r/R, thrust weight at J = 0, at the design point, at the maximum
    advance ratio, power weight): the loading per unit radius at each station,
    as fractions of the sum over the stations (each column sums to 1), the
    mean over the six settings.  Design point: each setting's peak; maximum
    advance ratio: 90 % of its zero-thrust J, where the thrust is small but
    still positive (negative inner loads clipped to 0)."""
    cl_of, cd_of = polar
    cols = [[], [], [], []]
    for t, angle in enumerate(SETTINGS):
        curve = np.array(curves[t])
        J_peak = float(curve[np.argmax(curve[:, 1]), 0])
        J_end = float(curve[-1, 0])
        for i, J in enumerate((0.0, J_peak, 0.9 * J_end)):
            dT, dP = bemt(J, angle, chord, delta, cl_of, cd_of, STATIONS)
            dT = np.clip(dT, 0.0, None)
            cols[i].append(dT / dT.sum())
            if i == 1:
                dP = np.clip(dP, 0.0, None)
                cols[3].append(dP / dP.sum())
    columns = []
    for c in cols:
        w = np.mean(c, axis=0)
        w = np.round(w / w.sum(), 6)
        w[np.argmax(w)] += round(1.0 - float(w.sum()), 6)  # rounding remainder: sums stay 1
        columns.append(np.round(w, 6))
    return [tuple([float(r)] + [float(w[k]) for w in columns]) for k, r in enumerate(STATIONS)]


# --- Output -----------------------------------------------------------------

def num(x):
    text = repr(float(x))
    return text


def row_text(values):
    return "{" + ", ".join(num(v) for v in values) + "}"


def render(tables):
    out = []
    w = out.append
    w("// Generated by tools/derive_propeller_tables.py from tools/naca640/naca640.json:")
    w("// do not edit by hand.  What each table holds: tools/naca640/README.md.")
    w('#include "platform/propeller_data.h"')
    w("")
    w("namespace propeller_data {")
    w("")
    w("const NASAReport640Data &NASA_report_640_data() {")
    w("  static const NASAReport640Data data{")
    w("      // J_table: advance ratio of peak efficiency per setting")
    w("      {" + ", ".join(num(v) for v in tables["J_table"]) + "},")
    w("      // twist_table: blade angle at 0.75 R, degrees")
    w("      {" + ", ".join(num(v) for v in tables["twist_table"]) + "},")
    w("      // eff_table: (J, efficiency) per setting")
    w("      {")
    for curve in tables["eff_table"]:
        w("          {")
        for i in range(0, len(curve), 4):
            w("              " + ", ".join(row_text(p) for p in curve[i:i + 4]) + ",")
        w("          },")
    w("      },")
    w("      // Cp_table: J, then the power coefficient of each setting")
    w("      {")
    for row in tables["Cp_table"]:
        w("          " + row_text(row) + ",")
    w("      },")
    w("      // blade_shape: r/R, chord quantity, P/D of each setting")
    w("      {")
    for row in tables["blade_shape"]:
        w("          " + row_text(row) + ",")
    w("      },")
    w("      // max_eff_table: blade angle, peak efficiency, its J, CP there")
    w("      {")
    for row in tables["max_eff_table"]:
        w("          " + row_text(row) + ",")
    w("      },")
    w("      // density, kg/m3")
    w("      " + num(tables["density"]) + ",")
    w("      // clarkY_airfoil_data: alpha (deg), cd, cl")
    w("      {")
    for row in tables["clarkY_airfoil_data"]:
        w("          " + row_text(row) + ",")
    w("      },")
    w("  };")
    w("  return data;")
    w("}")
    w("")
    w("const Table &blade_force_repartitions() {")
    w("  // r/R, thrust weight at J = 0, at the design point, at the maximum J, power weight")
    w("  static const Table rows{")
    for row in tables["blade_force_repartitions"]:
        w("      " + row_text(row) + ",")
    w("  };")
    w("  return rows;")
    w("}")
    w("")
    w("}  // namespace propeller_data")
    return "\n".join(out) + "\n"


def derive():
    data = load()
    polar_rows = clark_y_polar(data)
    curves, peaks = efficiency_curves(data)
    columns = power_coefficient_columns(data)
    twist = list(SETTINGS)
    delta = relative_blade_angle(data)
    chord = chord_over_diameter(data)
    blade_shape = []
    for k, r in enumerate(STATIONS):
        pitch = [round(math.pi * r * math.tan(math.radians(theta + delta[k])), 5) for theta in SETTINGS]
        # chord quantity: half the chord / diameter of the blades lumped into one
        blade_shape.append(tuple([float(r), round(BLADES * chord[k] / 2.0, 6)] + pitch))
    cp_rows = [tuple([float(g)] + [columns[t][i] for t in range(len(SETTINGS))]) for i, g in enumerate(CP_GRID)]
    tables = {
        "J_table": [float(p[0]) for p in peaks],
        "twist_table": twist,
        "eff_table": curves,
        "Cp_table": cp_rows,
        "blade_shape": blade_shape,
        "max_eff_table": envelope(peaks, columns, twist),
        "density": DENSITY,
        "clarkY_airfoil_data": polar_rows,
        "blade_force_repartitions": force_repartition(curves, chord, delta, viterna_polar(polar_rows, blade_aspect_ratio(data))),
    }
    return data, tables


def report(data, tables):
    """Cross-checks: the efficiency peaks of the curves, and the thrust and
    power coefficients of the blade-element computation behind the force
    distribution against the digitized ones."""
    print("settings", SETTINGS)
    polar = viterna_polar(tables["clarkY_airfoil_data"], blade_aspect_ratio(data))
    delta = relative_blade_angle(data)
    chord = chord_over_diameter(data)
    fine = np.linspace(0.2, 1.0, 81)
    d_fine = np.interp(fine, STATIONS, delta)
    c_fine = np.interp(fine, STATIONS, chord)
    series = data["performance_naca640"]["3_blades"]["series"]
    for angle in SETTINGS:
        s = series[key(angle)]
        for i in range(3, len(s["J"]), 4):
            dT, dP = bemt(s["J"][i], angle, c_fine, d_fine, polar[0], polar[1], fine)
            ct = np.trapz(dT, fine / 2)
            cp = np.trapz(dP, fine / 2)
            print(f"  BEMT {angle:4.0f} deg J {s['J'][i]:.3f}: CT {ct:.4f} (data {s['CT'][i]:.4f})"
                  f"  CP {cp:.4f} (data {s['CP'][i]:.4f})")
    print("J_table", tables["J_table"])
    for t, curve in enumerate(tables["eff_table"]):
        c = np.array(curve)
        i = int(np.argmax(c[:, 1]))
        print(f"  {SETTINGS[t]:4.0f} deg: curve peak {c[i, 1]:.4f} at J {c[i, 0]:.3f}, zero thrust J {c[-1, 0]:.3f}")
    print("max_eff_table")
    for row in tables["max_eff_table"]:
        print("  ", row)
    print("blade_force_repartitions (sums)", [round(sum(r[i] for r in tables["blade_force_repartitions"]), 6)
                                              for i in range(1, 5)])
    for row in tables["blade_force_repartitions"]:
        print("  ", row)
    print("blade_shape")
    for row in tables["blade_shape"]:
        print("  ", row)
    print("Clark Y")
    for row in tables["clarkY_airfoil_data"]:
        print("  ", row)
    print("Cp_table (every 5th row)")
    for row in tables["Cp_table"][::5]:
        print("  ", row)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="fail when the tables file differs")
    parser.add_argument("--report", action="store_true", help="print the tables and cross-checks")
    args = parser.parse_args()
    data, tables = derive()
    text = render(tables)
    if args.report:
        report(data, tables)
    if args.check:
        with open(OUTPUT, encoding="utf-8") as f:
            if f.read() != text:
                print("propeller_data_tables.cpp is out of date", file=sys.stderr)
                return 1
        return 0
    if not args.report:
        with open(OUTPUT, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
