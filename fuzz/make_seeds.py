#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into OUT/<target>/, from
tests/fixtures and a few small documents built here.  Usage:
    make_seeds.py OUT"""
import io
import json
import pathlib
import sys
import tarfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "tests" / "fixtures"
SEP = b"\n=====\n"


def analysis(name):
    a = {k: "NA" for k in ("draft_wing_area", "draft_mac", "draft_cdmin", "draft_oswald",
                           "VLM_Cdmin", "VLM_mach", "VLM_area", "VLM_chord", "VLM_span",
                           "VLM_iYsym", "VLM_iZsym", "VLM_Zsym", "VLM_density")}
    a.update({"name": name, "type": "Custom (VLM)", "comments": "", "parent_project_name": "P",
              "geometry": "G", "configuration": "C", "symmetry": "NA",
              "draft_airfoil_data": "NA", "draft_airfoil_aoa_CL": [],
              "associated_runIDs": [1], "status": False, "param_dict": {"aoa_list": [0.0, 2.5]},
              "CoGs": [["NA"] * 3] * 3, "mass": "NA", "altitude": "NA", "power_models": []})
    return a


def geometry(name, part):
    return {"name": name, "type": "3D", "comments": "", "parent_project_name": "P",
            "ref_parts": [["wing.stp", part, True, "wall"]], "igs_units": "mm",
            "center_of_gravity": [0.0, 0.0, 0.0], "hole_detection_points": [[1.0, 2.0, 3.0]],
            "shifting_parts": [], "part_rotations": [[part, 0.1, 0, 0, 1.0, 0, 0, "roll",
                                                      "Identical"]],
            "part_translations": [], "refinements": [], "associated_configurations": ["C"],
            "main_parent": None, "other_parents": None}


def configuration(name):
    return {"name": name, "type": "3D", "parent_project_name": "P", "parent_geometry_name": "G",
            "completion_percentage": 0, "progress": "", "status": "Unbuilt", "pitch": 2.5,
            "yaw": "NA", "roll": 0, "flaps": "NA", "airbrake": "NA", "massflowrates": {},
            "rotors": {"model_name": [], "rotorRPM": []}, "VLM_masses": [], "mass_units": "kg",
            "exchangers": {}, "custom_exports": [], "solving_duration": ["", "", "", "1", "1", "1"],
            "first_timer": True, "speedFactor": 8, "blockmeshYrotate": 0.0,
            "clean_after_processing": True}


def model(name):
    return {"name": name, "type": "Power model (fixed pitch propeller)", "comments": "",
            "parent_project_name": "P", "status": False, "param_dict": {"RPM": 2400}}


def project(names=("A1", "b")):
    return {"date": "2024-01-01", "name": "P", "type": "NS_3D_SA", "comments": "c\u00e9",
            "reference_surface_area": 12.5, "reference_pitching_length": 0.30000000000000004,
            "reference_yawing_length": "NA", "detail_size": 5, "prism_expansion_ratio": 1.3,
            "meshminLvl": "fine", "template": "template-v1.zip", "locked": False,
            "last_run_ID_used": 1,
            "analysis_list": [len(names)] + [analysis(n) for n in names],
            "geometry_list": [1, geometry("G", "wing")],
            "configuration_list": [1, configuration("C")],
            "model_list": [1, model("M")]}


def run(ID, geometry_name="G"):
    r = {"ID": ID, "parent_project_name": "P", "geometry": geometry_name, "configuration": "C",
         "velocity": 30.0, "aoa": 2.5, "aos": 0.0, "aor": 0.0, "NS_models": "sa",
         "temporal_mode": "Steady", "symmetry": "3Dsym", "ground_effect_mode": False,
         "ground_effect_height": 0.0, "viscosity": 1.5e-05, "density": 1.225,
         "status": "Finished", "arrival_time": "2024 May 07", "completion_percentage": 100,
         "progress": "Done"}
    for k in ("CD", "CY", "CL", "Cml", "Cmm", "Cmn", "total_drag", "total_sideforce",
              "total_lift", "total_rollmoment", "total_pitchmoment", "total_yawmoment"):
        r[k] = "0.0123"
    r.update({"warning": False, "clean_after_processing": True, "flight_mode": "horizontal-flight",
              "rotation_rate": 0.0, "custom_exports": None, "solving_duration": None,
              "speedFactor": None, "blockmeshYrotate": None})
    return r


def dump(doc):
    return json.dumps(doc, indent=4).encode()


def runs(*items):
    doc = {"list_size": len(items)}
    for k, r in enumerate(items, 1):
        doc[str(k)] = r
    return dump(doc)


def tar_gz(members):
    """members: (name, bytes or None for a folder, link target or None)"""
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w:gz") as t:
        for name, data, link in members:
            info = tarfile.TarInfo(name)
            if link is not None:
                info.type = tarfile.SYMTYPE
                info.linkname = link
                t.addfile(info)
            elif data is None:
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                t.addfile(info)
            else:
                info.size = len(data)
                t.addfile(info, io.BytesIO(data))
    return out.getvalue()


def main(out):
    out = pathlib.Path(out)
    seeds = {name: {} for name in ("fuzz_json", "fuzz_project_folder", "fuzz_stl",
                                   "fuzz_avl_listings", "fuzz_run_status", "fuzz_archive_import")}
    good, bad = dump(project()), dump(project(("A1", "|touch X", "-oX", "a;b", "a\nb")))
    run_file = runs(run(1), run(2, "$(touch X)"))
    seeds["fuzz_json"].update({"project.json": good, "runs.json": run_file,
                               "nan.json": b'{"a": NaN, "b": [-Infinity, 1e-05, "\\u00e9"]}'})
    for meta in sorted((FIXTURES / "avl").glob("*.meta.json")):
        seeds["fuzz_json"][meta.name] = meta.read_bytes()
    seeds["fuzz_project_folder"].update({
        "all_four": SEP.join([good, good, run_file, run_file]),
        "broken_main": SEP.join([good[:40], bad, run_file[:30], run_file]),
        "refused_names": SEP.join([bad, bad, run_file, run_file]),
        "empty_main": SEP.join([b"", good]),
    })
    for stl in sorted((FIXTURES / "stl").glob("*.stl")):
        seeds["fuzz_stl"][stl.name] = stl.read_bytes()
    for listing in sorted((FIXTURES / "avl").glob("fw_*")):
        if listing.suffix not in (".avl", ".keys", ".json"):
            seeds["fuzz_avl_listings"][listing.name] = listing.read_bytes()
    results = b"".join(b"line %d\n" % k for k in range(1, 9)) + b"".join(
        b"C%d\t0.0%d\tx\ty\t1%d.5\n" % (k, k, k) for k in range(6))
    for flags, status in ((0x04, b"100\n0\nDone\n"), (0x02, b"95\n60\nSolving\n"),
                          (0x12, b"12\nx\n"), (0x01, b""), (0x08, b"0\n")):
        seeds["fuzz_run_status"]["flags_%02x" % flags] = bytes([flags]) + status + SEP + results
    project_files = [("P.tar.gz/", None, None), ("P.tar.gz/project-data.json", good, None),
                     ("P.tar.gz/runs-data.json", run_file, None),
                     ("P.tar.gz/Geometries/", None, None),
                     ("P.tar.gz/Geometries/G/", None, None)]
    seeds["fuzz_archive_import"].update({
        "project": tar_gz(project_files),
        "refused_names": tar_gz([("P.tar.gz/", None, None),
                                 ("P.tar.gz/project-data.json", bad, None)]),
        "link_inside": tar_gz(project_files + [("P.tar.gz/l", None, "runs-data.json")]),
        "link_outside": tar_gz(project_files + [("P.tar.gz/l", None, "../../x")]),
        "dot_dot": tar_gz(project_files + [("P.tar.gz/../x", b"x", None)]),
    })
    for target, files in seeds.items():
        folder = out / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (folder / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]) if len(sys.argv) == 2 else "usage: make_seeds.py OUT")
