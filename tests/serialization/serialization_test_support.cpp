/*
 * Helpers that let a test observe and check the persistence code: a sink that collects log lines,
 * a guard that swaps the working directory, and one project built twice, as C++ objects and as
 * Python scripts. Both guards change process-wide state in their constructor and put it back in
 * their destructor, so they belong around the calls under test. SampleProject and the scripts
 * share no data; a value changed in one has to be changed in the other by hand.
 */
#include "serialization/serialization_test_support.h"

#include <cmath>

namespace serialization_test {

// Called by base_sink::log with mutex_ already held, which keeps the push_back in step with the
// locked copy() and reset(); calling either from here would deadlock on the non-recursive
// std::mutex. The raw payload is stored, so no pattern, time stamp or logger name gets into a
// line.
void LogCapture::Sink::sink_it_(const spdlog::details::log_msg &msg) {
  // Indexed by spdlog's level number, so the order must follow its enum, trace 0 to off 6. Trace
  // shares the name DEBUG; a warning has level 3 and gives WARNING.
  static const char *names[] = {"DEBUG", "DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL", "OFF"};
  lines.push_back(std::string(names[static_cast<int>(msg.level)]) + " " +
                  std::string(msg.payload.data(), msg.payload.size()));
}

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  auto &l = serialization::logger();
  old_level_ = l->level();
  l->set_level(spdlog::level::debug);
  // The sink joins those already there, so normal output goes on. spdlog does not lock this
  // vector, so a capture has to begin and end while no other thread is logging.
  l->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
  auto &l = serialization::logger();
  auto &sinks = l->sinks();
  // Compares pointers, so just this capture's own sink goes. Without this step the logger would
  // keep its shared pointer and go on collecting after the capture ended.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  l->set_level(old_level_);
}

std::vector<std::string> LogCapture::lines() const { return sink_->copy(); }

// Matches a whole line, level included: for a stored "DEBUG saved", neither "saved" nor "DEBUG
// sav" is found.
bool LogCapture::contains(const std::string &line) const {
  const auto all = lines();
  return std::find(all.begin(), all.end(), line) != all.end();
}

void LogCapture::clear() { sink_->reset(); }

ProgramFolder::ProgramFolder() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
// Runs before the members are destroyed, so the process has left the temporary folder by the time
// dir_ deletes it; some systems refuse to remove a current directory.
ProgramFolder::~ProgramFolder() { QDir::setCurrent(old_); }

QString project_dir(const QString &name) { return QDir(app().data_dir).filePath(name); }

// All lists but the configurations mix objects of this project with foreign ones, while the Python
// documents hold the project's own alone. A writer therefore has to filter by parent name.
SampleProject::SampleProject() {
  const QString wing = QString::fromUtf8("Wing\u00b2");
  project = std::make_shared<project::Project>(
      wing, "NS_3D_SA",
      QString::fromUtf8("Comment: \u00e9, \U0001F680, \"quoted\" \\ back\nsecond line\t\u00b0"), 12.5,
      0.1 + 0.2, "NA", 5, "template-v1.zip", false, 7);
  project->prism_expansion_ratio = 1.3;
  project->meshminLvl = "fine";

  // Python's float format matters here: 1e-05 keeps its two-digit exponent, 2.5e16 becomes
  // 2.5e+16, and the NaN becomes the bare word NaN, which strict JSON lacks. In the pair 5 and 0.6
  // the integer must stay 5, not 5.0.
  auto beta = std::make_shared<project::Analysis>(
      "beta", "Aerodynamics", "first", wing, "geo1", "cfg1", "3Dsym", "NA", "NA", "NA", "NA", "NA",
      0.01, 0.1, 1e-05, 2.5e16, std::nan(""), 0, 1, 0.0, 1.225,
      Json::array({Json::array({0.0, 0.1}), Json::array({5, 0.6})}), std::vector<int>{1, 2},
      std::nullopt, true);
  beta->param_dict = Json::object();
  beta->param_dict["aoa_list"] = Json::array({0.0, 2.5, -1e-07});
  beta->param_dict["\xce\x94"] = "x";
  beta->param_dict["empty"] = Json::object();
  beta->mass = 12.5;
  beta->altitude = 1000.0;
  beta->power_models = Json::array({Json::array({"prop", 0.8})});
  auto gamma = std::make_shared<project::Analysis>(
      "gamma", "Draft", "", "Other", "NA", "NA", "NA", 1.0, 1.0, 1.0, 1.0, "NA", "NA", "NA", "NA",
      "NA", "NA", "NA", "NA", "NA", "NA");
  // Sets nothing after construction, so the empty param_dict, the zero mass and altitude and the
  // empty power_models that the Python document expects have to come from defaults.
  auto alpha = std::make_shared<project::Analysis>(
      "Alpha", "Draft", "", wing, "NA", "NA", "NA", 2.0, 0.3, 0.02, 0.8, "0,0.1\n5,0.6", "NA", "NA",
      "NA", "NA", "NA", "NA", "NA", "NA", "NA");
  // The parent differs from the project's name only in the case of its first letter, and the
  // Python document leaves delta out, so a caseless comparison would store one analysis too many.
  auto delta = std::make_shared<project::Analysis>(
      "delta", "Draft", "", QString::fromUtf8("wing\u00b2"), "NA", "NA", "NA", 1.0, 1.0, 1.0, 1.0,
      "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA");
  // The expected list is 2, beta, alpha: the count, then the project's own analyses in this order.
  // Sorting by name would put Alpha first and change the file.
  lists.analysis_list = {beta, gamma, alpha, delta};

  // Json::array is spelled out at each level because a braced list of pairs that start with a
  // string, such as {"a", 1}, would become an object with the key a. The rotation holds 0 beside
  // 1.0 and the refinements 1 beside "2", so types have to survive as well as values.
  auto geo1 = std::make_shared<geometry::Geometry>(
      "geo1", "3D", "g", wing, Json::array({Json::array({"wing.stp", "wing", true, "wall"})}),
      Json::array(), Json::array({Json::array({"aileron", 0.1, 0, 0, 1.0, 0, 0, "roll", "Identical"})}),
      Json::array({Json::array({"flap", 0.0, 0.5, -0.25})}), "mm",
      std::vector<double>{0.25, 0.0, -0.1}, std::vector<std::vector<double>>{{1.0, 2.0, 3.0}},
      Json::array({Json::array({"a", 1}), Json::array({"b", "2"})}), QStringList{"cfg1"});
  auto geoX = std::make_shared<geometry::Geometry>("geoX", "2D", "", "Other", Json::array(),
                                                   Json::array(), Json::array(), Json::array(), "m",
                                                   std::vector<double>{0, 0, 0},
                                                   std::vector<std::vector<double>>{});
  // The two nullopt arguments correspond to empty lists in the Python document, refinements and
  // associated_configurations. geo0 is in no list, so a parent name must be stored even when no
  // geometry has it.
  auto geo2 = std::make_shared<geometry::Geometry>(
      "geo2", "3D", "", wing, Json::array(), Json::array(), Json::array(), Json::array(), "m",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{}, std::nullopt,
      std::nullopt, QString("geo1"), QStringList{"geo0"});
  lists.geometry_list = {geo1, geoX, geo2};

  auto cfg1 = std::make_shared<geometry::Configuration>("cfg1", "3D", wing, "geo1", "done", 100,
                                                        "Built", false);
  cfg1->pitch = 2.5;
  cfg1->yaw = "NA";
  cfg1->roll = 0;
  cfg1->flaps = "NA";
  cfg1->airbrake = -1.5;
  cfg1->massflowrates = Json::object();
  cfg1->massflowrates["intake"] = 0.5;
  cfg1->rotors = Json::object();
  cfg1->rotors["model_name"] = {"prop"};
  cfg1->rotors["rotorRPM"] = {5000.0};
  cfg1->rotors["rotorInletMode"] = {"fixed"};
  // axes and values run in parallel and the loop bound 9 is the length of both, so a new entry
  // needs its partner and a new bound. For example rotorCentreY, at index 4, gets [0.2].
  const char *axes[] = {"rotorAxisX", "rotorAxisY", "rotorAxisZ", "rotorCentreX", "rotorCentreY",
                        "rotorCentreZ", "rotorRefDirX", "rotorRefDirY", "rotorRefDirZ"};
  const double values[] = {1.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.0, 0.0, 1.0};
  for (int i = 0; i < 9; ++i) cfg1->rotors[axes[i]] = Json::array({values[i]});
  cfg1->VLM_masses = {QStringList{"1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}};
  cfg1->mass_units = "g";
  cfg1->custom_exports = Json::array({Json::array(), Json::array(), Json::array(), Json::array(),
                                      Json::array()});
  cfg1->speedFactor = 12;
  cfg1->blockmeshYrotate = 1.5;
  cfg1->clean_after_processing = false;
  lists.configuration_list = {cfg1};

  auto prop = std::make_shared<model::Model>("prop", "Power model (fixed pitch propeller)", "m",
                                             wing, true);
  prop->param_dict = Json::object();
  prop->param_dict["RPM-max"] = 5000;
  prop->param_dict["RPM-ideal"] = 4500.5;
  prop->param_dict["D"] = 0.3;
  auto m2 = std::make_shared<model::Model>("m2", "Airfoil model", "", "Other");
  lists.model_list = {prop, m2};

  // Leaves all but five arguments to the defaults, which run() in sample_runs_python spells out
  // again; a changed default has to be changed there too.
  auto run1 = std::make_shared<run::Run>(1, wing, "geo1", "cfg1", 30);
  // Has the same ID 1 as run1 but another parent, so an ID identifies a run only together with its
  // project.
  auto runX = std::make_shared<run::Run>(1, "Other", "geoX", "c", 10);
  // ID 4, yet second among the project's runs: the runs file keys it as 2, by position, and keeps
  // 4 in its ID member.
  auto run4 = std::make_shared<run::Run>(4, wing, "geo1", "cfg1", 25.5, -2.0, 1.0, 0.5, "kwsst",
                                         "Unsteady", "3D", true, 0.3, 1.5e-05, 1.2, "Finished",
                                         "2024 May 01", 100, "done", "0.0123", "0.0", "0.5",
                                         "0.001", "-0.02", "0.0", true, false);
  run4->total_drag = "1.5";
  run4->total_sideforce = "0.0";
  run4->total_lift = "120.25";
  run4->total_rollmoment = "0.1";
  run4->total_pitchmoment = "-3.5";
  run4->total_yawmoment = "0.0";
  run4->flight_mode = "hover";
  run4->rotation_rate = 0.5;
  run4->custom_exports = Json::array({Json::array(), Json::array(), Json::array(), Json::array(),
                                      Json::array()});
  run4->solving_duration = Json::array({"", "", "", "1", "0", "1"});
  run4->speedFactor = 10;
  run4->blockmeshYrotate = 2.0;
  lists.run_list = {run1, runX, run4};
}

QString sample_project_python() {
  return QString::fromUtf8(R"PY(
import json, sys, time
nan = float("nan")
NA3 = ["NA", "NA", "NA"]
beta = {"name": "beta", "type": "Aerodynamics", "comments": "first", "parent_project_name": "Wing\u00b2",
        "geometry": "geo1", "configuration": "cfg1", "symmetry": "3Dsym",
        "draft_wing_area": "NA", "draft_mac": "NA", "draft_cdmin": "NA", "draft_oswald": "NA",
        "draft_airfoil_data": "NA", "VLM_Cdmin": 0.01, "VLM_mach": 0.1, "VLM_area": 1e-05,
        "VLM_chord": 2.5e16, "VLM_span": nan, "VLM_iYsym": 0, "VLM_iZsym": 1, "VLM_Zsym": 0.0,
        "VLM_density": 1.225, "draft_airfoil_aoa_CL": [[0.0, 0.1], [5, 0.6]],
        "associated_runIDs": [1, 2], "status": True,
        "param_dict": {"aoa_list": [0.0, 2.5, -1e-07], "\u0394": "x", "empty": {}},
        "CoGs": [list(NA3), list(NA3), list(NA3)], "mass": 12.5, "altitude": 1000.0,
        "power_models": [["prop", 0.8]]}
alpha = {"name": "Alpha", "type": "Draft", "comments": "", "parent_project_name": "Wing\u00b2",
         "geometry": "NA", "configuration": "NA", "symmetry": "NA",
         "draft_wing_area": 2.0, "draft_mac": 0.3, "draft_cdmin": 0.02, "draft_oswald": 0.8,
         "draft_airfoil_data": "0,0.1\n5,0.6", "VLM_Cdmin": "NA", "VLM_mach": "NA", "VLM_area": "NA",
         "VLM_chord": "NA", "VLM_span": "NA", "VLM_iYsym": "NA", "VLM_iZsym": "NA", "VLM_Zsym": "NA",
         "VLM_density": "NA", "draft_airfoil_aoa_CL": [], "associated_runIDs": [], "status": False,
         "param_dict": {}, "CoGs": [list(NA3), list(NA3), list(NA3)], "mass": 0.0, "altitude": 0.0,
         "power_models": []}
geo1 = {"name": "geo1", "type": "3D", "comments": "g", "parent_project_name": "Wing\u00b2",
        "ref_parts": [["wing.stp", "wing", True, "wall"]], "igs_units": "mm",
        "center_of_gravity": [0.25, 0.0, -0.1], "hole_detection_points": [[1.0, 2.0, 3.0]],
        "shifting_parts": [], "part_rotations": [["aileron", 0.1, 0, 0, 1.0, 0, 0, "roll", "Identical"]],
        "part_translations": [["flap", 0.0, 0.5, -0.25]], "refinements": [["a", 1], ["b", "2"]],
        "associated_configurations": ["cfg1"], "main_parent": None, "other_parents": None}
geo2 = {"name": "geo2", "type": "3D", "comments": "", "parent_project_name": "Wing\u00b2",
        "ref_parts": [], "igs_units": "m", "center_of_gravity": [0.0, 0.0, 0.0],
        "hole_detection_points": [], "shifting_parts": [], "part_rotations": [],
        "part_translations": [], "refinements": [], "associated_configurations": [],
        "main_parent": "geo1", "other_parents": ["geo0"]}
rotors = {"model_name": ["prop"], "rotorRPM": [5000.0], "rotorInletMode": ["fixed"]}
for key, value in zip(["rotorAxisX", "rotorAxisY", "rotorAxisZ", "rotorCentreX", "rotorCentreY",
                       "rotorCentreZ", "rotorRefDirX", "rotorRefDirY", "rotorRefDirZ"],
                      [1.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.0, 0.0, 1.0]):
    rotors[key] = [value]
exchangers = {k: [] for k in ["model_name", "thickness", "PorousVolumes_dir1X", "PorousVolumes_dir1Y",
                              "PorousVolumes_dir1Z", "PorousVolumes_dir2X", "PorousVolumes_dir2Y",
                              "PorousVolumes_dir2Z"]}
cfg1 = {"name": "cfg1", "type": "3D", "parent_project_name": "Wing\u00b2", "parent_geometry_name": "geo1",
        "completion_percentage": 100, "progress": "done", "status": "Built",
        "pitch": 2.5, "yaw": "NA", "roll": 0, "flaps": "NA", "airbrake": -1.5,
        "massflowrates": {"intake": 0.5}, "rotors": rotors,
        "VLM_masses": [["1", "0", "0", "0", "0", "0", "0", "0", "0", "0"]], "mass_units": "g",
        "exchangers": exchangers, "custom_exports": [[], [], [], [], []],
        "solving_duration": ["", "", "", "1", "1", "1"], "first_timer": False,
        "speedFactor": 12, "blockmeshYrotate": 1.5, "clean_after_processing": False}
prop = {"name": "prop", "type": "Power model (fixed pitch propeller)", "comments": "m",
        "parent_project_name": "Wing\u00b2", "status": True,
        "param_dict": {"RPM-max": 5000, "RPM-ideal": 4500.5, "D": 0.3}}
doc = {"date": time.strftime("%Y-%m-%d"), "name": "Wing\u00b2", "type": "NS_3D_SA",
       "comments": "Comment: \u00e9, \U0001F680, \"quoted\" \\ back\nsecond line\t\u00b0",
       "reference_surface_area": 12.5, "reference_pitching_length": 0.1 + 0.2,
       "reference_yawing_length": "NA", "detail_size": 5, "prism_expansion_ratio": 1.3,
       "meshminLvl": "fine", "template": "template-v1.zip", "locked": False, "last_run_ID_used": 7,
       "analysis_list": [2, beta, alpha], "geometry_list": [2, geo1, geo2],
       "configuration_list": [1, cfg1], "model_list": [1, prop]}
with open(sys.argv[1], "w") as f:
    json.dump(doc, f, indent=4)
print("ok")
)PY");
}

// run() lists the defaults of a run, and float(velocity) turns 30 into 30.0, the form expected for
// a double. The four members set to None become null for run1, while run4 replaces them with
// values.
QString sample_runs_python() {
  return QString::fromUtf8(R"PY(
import json, sys
def run(ID, velocity, aoa=0.0, aos=0.0, aor=0.0, NS_models="sa", temporal_mode="Steady",
        symmetry="3Dsym", ground_effect_mode=False, ground_effect_height=0.0,
        viscosity=1.47923265306122e-05, density=1.225, status="Not-yet-queued", arrival_time="",
        completion_percentage=0, progress="", coefs=("TBD",) * 6, warning=False,
        clean_after_processing=True):
    r = {"ID": ID, "parent_project_name": "Wing\u00b2", "geometry": "geo1", "configuration": "cfg1",
         "velocity": float(velocity), "aoa": aoa, "aos": aos, "aor": aor, "NS_models": NS_models,
         "temporal_mode": temporal_mode, "symmetry": symmetry,
         "ground_effect_mode": ground_effect_mode, "ground_effect_height": ground_effect_height,
         "viscosity": viscosity, "density": density, "status": status,
         "arrival_time": arrival_time, "completion_percentage": completion_percentage,
         "progress": progress}
    for key, value in zip(["CD", "CY", "CL", "Cml", "Cmm", "Cmn"], coefs):
        r[key] = value
    r["warning"] = warning
    r["clean_after_processing"] = clean_after_processing
    for key in ["total_drag", "total_sideforce", "total_lift", "total_rollmoment",
                "total_pitchmoment", "total_yawmoment"]:
        r[key] = "TBD"
    r["flight_mode"] = "horizontal-flight-with-ground-effect" if ground_effect_mode else "horizontal-flight"
    r["rotation_rate"] = 0.0
    r["custom_exports"] = r["solving_duration"] = r["speedFactor"] = r["blockmeshYrotate"] = None
    return r
run1 = run(1, 30)
run4 = run(4, 25.5, -2.0, 1.0, 0.5, "kwsst", "Unsteady", "3D", True, 0.3, 1.5e-05, 1.2, "Finished",
           "2024 May 01", 100, "done", ("0.0123", "0.0", "0.5", "0.001", "-0.02", "0.0"), True, False)
for key, value in zip(["total_drag", "total_sideforce", "total_lift", "total_rollmoment",
                       "total_pitchmoment", "total_yawmoment"], ["1.5", "0.0", "120.25", "0.1", "-3.5", "0.0"]):
    run4[key] = value
run4["flight_mode"] = "hover"
run4["rotation_rate"] = 0.5
run4["custom_exports"] = [[], [], [], [], []]
run4["solving_duration"] = ["", "", "", "1", "0", "1"]
run4["speedFactor"] = 10
run4["blockmeshYrotate"] = 2.0
with open(sys.argv[1], "w") as f:
    json.dump({"list_size": 2, "1": run1, "2": run4}, f, indent=4)
print("ok")
)PY");
}

}  // namespace serialization_test
