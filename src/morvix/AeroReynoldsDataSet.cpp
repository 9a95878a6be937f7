/*
 * Splits runs by velocity into a low and a high polar, sorts and samples each, and pairs the
 * sampled rows for the Reynolds correction. The constructor fills the tables, and the queries and
 * column lists then read them. Column positions come from the layout handed over by the derived
 * class, so the same code serves rows of different widths.
 */
#include "morvix/AeroReynoldsDataSet.h"

#include "core/pytext.h"
#include "runs/Run.h"

namespace morvix {

AeroReynoldsDataSet::AeroReynoldsDataSet(RunList runs_, const Layout &layout)
    : runs(std::move(runs_)), layout_(layout) {
  // Uses the member, since the parameter runs_ has already been moved from. The list is kept even
  // when its size is wrong, so velocities can hold one or three values beside empty tables.
  velocities = polar::distinct_velocities(runs);
  if (velocities.size() != 2) {
    logger()->warn("{}", ("Warning : we must have exactly 2 velocity values in the runs given to "
                          "build the dataset, but here is the velocities that were given : " +
                          polar::number_list_text(velocities))
                             .toStdString());
  } else {
    const QString class_name = layout_.class_name;
    // Fills the three tables of one polar; the velocity in the label tells the two polars apart in
    // sampling messages.
    const auto one_velocity = [&](double velocity, Table &data, Table &sorted_data,
                                  Table &interpolated_data) {
      const polar::RawRows raw = polar::raw_rows(runs, layout_.row_of, velocity);
      data = raw.rows;
      const polar::RawRows sorted = polar::sorted(raw);
      sorted_data = sorted.rows;
      polar::sample(sorted, class_name + " (velocity " + pytext::repr(velocity) + ")",
                    "angle of attack", interpolated_data);
    };
    // Velocities ascend, so v0 is the low polar and v1 the high one, and index 0 and 1 follow the
    // same order.
    one_velocity(velocities[0], data_v0, sorted_data_v0, interpolated_data_v0);
    one_velocity(velocities[1], data_v1, sorted_data_v1, interpolated_data_v1);
    // Must follow both calls above, as it pairs their sampled rows.
    reynolds_data = polar::paired_rows(interpolated_data_v0, interpolated_data_v1);
  }
  // Also logged after the warning, then reporting 0 interpolated values.
  logger()->info("{}", ("Info : a " + QString(layout_.created_name) + " was created from " +
                        pytext::str(static_cast<std::int64_t>(runs.size())) + " runs. " +
                        pytext::str(static_cast<std::int64_t>(reynolds_data.size())) +
                        " interpolated aoa values.")
                           .toStdString());
}

Table AeroReynoldsDataSet::corrected_polar(double ref_area, double altitude, double mass) const {
  return polar::reynolds_corrected_polar(reynolds_data, velocities, layout_.reynolds,
                                         layout_.class_name, ref_area, altitude, mass);
}

// Stall queries read the low-velocity polar; the three queries after them read the high one.
PointResult AeroReynoldsDataSet::stall() const {
  return polar::stall(interpolated_data_v0, layout_.CL);
}
Json AeroReynoldsDataSet::preliminary_stall() const {
  return polar::preliminary_stall(interpolated_data_v0, 1, layout_.CL);
}
PointResult AeroReynoldsDataSet::cdmin() const {
  return polar::cdmin(interpolated_data_v1, 1);
}
PointResult AeroReynoldsDataSet::ld_ratio_max() const {
  return polar::ld_ratio_max(interpolated_data_v1, 1, layout_.CL);
}
PointResult AeroReynoldsDataSet::cd_0lift() const {
  return polar::cd_0lift(interpolated_data_v1, 1, layout_.CL);
}

// The pointer refers to a member table and is valid as long as the dataset lives. Null means a bad
// index, already logged under the name in method, so callers need not log again.
const Table *AeroReynoldsDataSet::rows_of(int index, bool interpolated, const char *method) const {
  if (index == 0) return interpolated ? &interpolated_data_v0 : &sorted_data_v0;
  if (index == 1) return interpolated ? &interpolated_data_v1 : &sorted_data_v1;
  logger()->error("Error : index value for {}.{} must be 0 or 1.", layout_.class_name, method);
  return nullptr;
}

std::vector<double> AeroReynoldsDataSet::column_list(int index, bool interpolated,
                                                     const char *method,
                                                     std::size_t position) const {
  const Table *rows = rows_of(index, interpolated, method);
  // A bad index and an empty polar both give an empty list; the logged error is what distinguishes
  // them.
  return rows ? polar::column(*rows, position) : std::vector<double>{};
}

std::vector<double> AeroReynoldsDataSet::LDratio_column(int index, bool interpolated,
                                                        const char *method) const {
  const Table *rows = rows_of(index, interpolated, method);
  // Lift is the numerator and drag, at position 1 in both layouts, the denominator.
  return rows ? polar::ratio(*rows, layout_.CL, 1) : std::vector<double>{};
}

}  // namespace morvix
