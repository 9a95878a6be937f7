#pragma once
// Projects and analyses: plain records.  The constructors store their
// arguments, set the fixed initial values and log one line; they check nothing
// (validation is the forms' business).  Objects name each other, they never
// point at each other.
//
// "A number or "NA"" values are Json (a double, an integer or the text "NA").
#include <QString>
#include <optional>
#include <vector>

#include "core/Json.h"

namespace project {

class Project {
 public:
  // The new-project form passes the first eight arguments, the project-file
  // reader all ten.  prism_expansion_ratio and meshminLvl are set afterwards by
  // whoever needs other values.
  Project(const QString &name, const QString &type, const QString &comments,
          const Json &reference_surface_area, const Json &reference_pitching_length,
          const Json &reference_yawing_length, const Json &detail_size,
          const QString &template_, bool locked = false, int last_run_ID_used = 0);

  QString name;  // also the project's folder name in the data directory
  // "Draft", "VLM", "NS_2D_SA", "NS_2D_KW", "NS_3D_SA", "NS_3D_KW" and the
  // "-unsteady" variants of the four NS types.
  QString type;
  bool locked = false;  // recomputed by the queue dispatcher
  QString comments;
  Json reference_surface_area;     // m², or "NA"
  Json reference_pitching_length;  // m, or "NA"
  Json reference_yawing_length;    // m, or "NA"
  Json detail_size;                // mm, or "NA"
  double prism_expansion_ratio = 1.25;
  QString meshminLvl = "coarse";   // "coarse", "intermediate" or "fine"
  // File name of the case template ("template-v....zip"), or "NA".  The json
  // key is "template" (a C++ keyword, hence the underscore).
  QString template_;
  int last_run_ID_used = 0;  // the next run of the project gets this + 1
};

class Analysis {
 public:
  // The argument order is not the field order (symmetry comes seventh,
  // VLM_Cdmin first of the VLM values).  A list left out (std::nullopt) gets a
  // new initial value: empty lists, and three ("NA", "NA", "NA") points for
  // CoGs; an empty list given is kept as it is.
  Analysis(const QString &name, const QString &type, const QString &comments,
           const QString &parent_project_name, const QString &geometry,
           const QString &configuration, const QString &symmetry, const Json &draft_wing_area,
           const Json &draft_mac, const Json &draft_cdmin, const Json &draft_oswald,
           const QString &draft_airfoil_data, const Json &VLM_Cdmin, const Json &VLM_mach,
           const Json &VLM_area, const Json &VLM_chord, const Json &VLM_span,
           const Json &VLM_iYsym, const Json &VLM_iZsym, const Json &VLM_Zsym,
           const Json &VLM_density, std::optional<Json> draft_airfoil_aoa_CL = std::nullopt,
           std::optional<std::vector<int>> associated_runIDs = std::nullopt,
           std::optional<Json> CoGs = std::nullopt, bool locked = false);

  QString name;
  QString type;  // analysis type, e.g. "Draft", "Custom (VLM)", "Aerodynamics"
  QString comments;
  QString parent_project_name;
  QString geometry;       // name, or "NA"
  QString configuration;  // name, or "NA"
  Json draft_wing_area;   // m², or "NA"
  Json draft_mac;         // m, or "NA"
  Json draft_cdmin;       // or "NA"
  Json draft_oswald;      // or "NA"
  QString draft_airfoil_data;  // "aoa,CL" lines, or "NA"
  Json draft_airfoil_aoa_CL = Json::array();  // [[aoa, CL], ...]
  Json VLM_mach;
  Json VLM_area;
  Json VLM_chord;
  Json VLM_span;
  Json VLM_iYsym;
  Json VLM_iZsym;
  Json VLM_Zsym;
  Json VLM_Cdmin;
  Json VLM_density;
  QString symmetry;  // "2D", "3D", "3Dsym" or "NA"
  std::vector<int> associated_runIDs;
  Json CoGs = Json::array();  // three [x, y, z] points, each coordinate m or "NA"
  bool locked = false;        // recomputed by the queue dispatcher
  Json param_dict = Json::object();

  // Post-processing inputs, stored in the project file.
  double mass = 0.0;      // kg
  double altitude = 0.0;  // m
  Json power_models = Json::array();  // [[model name, throttle], ...]

  // Post-processing results, recomputed by the analysis page, never stored.
  // The numbers start as the integer 0, as a new analysis always had.
  Json power_avail = Json::array();
  Json max_vel = 0;    // m/s
  Json max_power = 0;  // kW
  Json power_needed = Json::array();
  Json Vy = 0;           // m/s, or "NA"
  Json Vzmax = 0;        // m/s, or "NA"
  Json climb_angle = 0;  // degrees, or "NA"
  Json Vmax = 0;         // m/s, or "NA"
};

}  // namespace project
