/*
 * Fills the project and analysis records from their constructor arguments and logs one info line
 * for each new object. Both constructors share one logger, fetched when the first object is made,
 * so an exception from the logging set-up leaves the constructor and no object comes into being.
 */
#include "core/Project.h"

#include "core/Journex.h"

namespace project {
namespace {
// The static is initialised once, even with several threads; if that throws, the next call tries
// again. The handle is then kept for the rest of the run, so reset_loggers_for_tests does not
// redirect these lines.
journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("project");
  return l;
}
}  // namespace

// The Json fields are initialised with parentheses on purpose of type: braces could wrap the value
// in a one-element array.
Project::Project(const QString &name, const QString &type, const QString &comments,
                 const Json &reference_surface_area, const Json &reference_pitching_length,
                 const Json &reference_yawing_length, const Json &detail_size,
                 const QString &template_, bool locked, int last_run_ID_used)
    : name(name),
      type(type),
      locked(locked),
      comments(comments),
      reference_surface_area(reference_surface_area),
      reference_pitching_length(reference_pitching_length),
      reference_yawing_length(reference_yawing_length),
      detail_size(detail_size),
      template_(template_),
      last_run_ID_used(last_run_ID_used) {
  const QString line = "A project was created :" + name + " " + type + " " + template_;
  logger()->info("{}", line.toStdString());
}

// The three optional lists come by value and are moved into the fields. In the body the parameter
// names hide the fields, so the moved-from parameters must not be read there; use this-> to reach
// the lists.
Analysis::Analysis(const QString &name, const QString &type, const QString &comments,
                   const QString &parent_project_name, const QString &geometry,
                   const QString &configuration, const QString &symmetry,
                   const Json &draft_wing_area, const Json &draft_mac, const Json &draft_cdmin,
                   const Json &draft_oswald, const QString &draft_airfoil_data,
                   const Json &VLM_Cdmin, const Json &VLM_mach, const Json &VLM_area,
                   const Json &VLM_chord, const Json &VLM_span, const Json &VLM_iYsym,
                   const Json &VLM_iZsym, const Json &VLM_Zsym, const Json &VLM_density,
                   std::optional<Json> draft_airfoil_aoa_CL,
                   std::optional<std::vector<int>> associated_runIDs, std::optional<Json> CoGs,
                   bool locked)
    : name(name),
      type(type),
      comments(comments),
      parent_project_name(parent_project_name),
      geometry(geometry),
      configuration(configuration),
      draft_wing_area(draft_wing_area),
      draft_mac(draft_mac),
      draft_cdmin(draft_cdmin),
      draft_oswald(draft_oswald),
      draft_airfoil_data(draft_airfoil_data),
      draft_airfoil_aoa_CL(draft_airfoil_aoa_CL ? std::move(*draft_airfoil_aoa_CL)
                                                : Json::array()),
      VLM_mach(VLM_mach),
      VLM_area(VLM_area),
      VLM_chord(VLM_chord),
      VLM_span(VLM_span),
      VLM_iYsym(VLM_iYsym),
      VLM_iZsym(VLM_iZsym),
      VLM_Zsym(VLM_Zsym),
      VLM_Cdmin(VLM_Cdmin),
      VLM_density(VLM_density),
      symmetry(symmetry),
      associated_runIDs(associated_runIDs ? std::move(*associated_runIDs) : std::vector<int>()),
      CoGs(CoGs ? std::move(*CoGs)
                : Json::array({Json::array({"NA", "NA", "NA"}), Json::array({"NA", "NA", "NA"}),
                               Json::array({"NA", "NA", "NA"})})),
      locked(locked) {
  const QString line = "A new analysis was created: " + parent_project_name + "/" + name + " (" +
                       type + ")";
  // The text goes in as an argument, not as the format, so braces in a name are printed as they
  // are.
  logger()->info("{}", line.toStdString());
}

}  // namespace project
