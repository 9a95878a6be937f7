#pragma once
// The keystroke scripts sent to AVL and the names of the files they make it
// write.  Pure text functions.  Every file is named relative to the folder AVL
// runs in (the project's "VLM" folder): AVL limits the length of the names it
// opens, and an absolute path under a deep data folder would pass that limit.
#include <QString>
#include <QStringList>
#include <array>

#include "core/Json.h"

namespace vlm {

// The five controls the part editor writes, in their fixed order.
inline const std::array<QString, 5> control_order = {"pitch", "yaw", "roll", "flaps", "airbrake"};

// The AVL variable ("D1", "D2", ...) of each of the five controls, or "NA".
struct ControlNames {
  std::array<QString, 5> variable = {"NA", "NA", "NA", "NA", "NA"};
  QString of(const QString &control) const;
};

// AVL numbers the controls of a geometry file in the order in which their
// names first appear on the lines that follow "CONTROL" keywords.  Every such
// name is counted (so a sixth one shifts the numbers as it does in AVL); words
// elsewhere in the file (part names, titles, airfoil files) are not.
ControlNames scan_controls(const QString &avl_text);

// "Aerodynamics-and-sideslip": 17 force listings and two plot pages.
QString aerodynamics_script(const QString &name);
// The 17 listings in the order AVL writes them (the a = 6 case last).
QStringList aerodynamics_listings(const QString &name);

// The three stability-derivative types: one "ST" listing and two plot pages.
QString stability_script(const QString &name);
QString stability_listing(const QString &name);

// "Forward long. stab. limit (VLM)": nine listings; the pitch (first) and
// flap (fourth) command angles deflect the case at 0°.  Throws
// std::invalid_argument when "command_angles" has fewer than four entries.
QString forward_script(const QString &name, const Json &command_angles,
                       const ControlNames &controls);
QStringList forward_listings(const QString &name);

// "Custom (VLM)": one listing per run.  Throws std::invalid_argument when a
// list of `param_dict` is missing or shorter than "aoa_angles".
QString custom_script(const QString &name, const Json &param_dict, const ControlNames &controls);
QStringList custom_listings(const QString &name, int runs);
QString custom_listing(const QString &name, int run_number);

// The listings an automatic analysis type writes; empty for other types.
QStringList expected_listings(const QString &type, const QString &name, const Json &param_dict);
// True for the types run_VLM_analysis computes.
bool is_automatic_type(const QString &type);
bool is_stability_type(const QString &type);

// Geometry previews: four views, and AVL's own 3-D window (input ends after
// "K", so AVL stops with "End of file" once the user leaves the window).
QString image_script(const QString &avl_file_name);
QString visu_script(const QString &avl_file_name);

// The 16 dialogue lines of the eigenmode session.
QStringList dynamic_stability_lines(const QString &avl_file_name, const QString &mass_file_name,
                                    const QString &CL, const Json &velocity, double mach);

// A text that may go into a keystroke script: no line break or other control
// character (it would type further commands).
bool is_script_safe(const QString &text);

// Python's str() of a stored number or text, as scripts write values.
QString value_text(const Json &value);

}  // namespace vlm
