#pragma once
// What the two-velocity polar datasets share: the runs split by velocity into
// a low- and a high-velocity polar, each sorted and sampled at 200 angles, the
// two paired angle by angle for the Reynolds correction, the point queries
// (stall ones on the low polar, the others on the high) and the column lists
// that take a velocity index.  The row layout is the derived class's.
#include <optional>
#include <vector>

#include "morvix/AeroDataSet.h"

namespace morvix {

class AeroReynoldsDataSet : public AeroDataSet {
 public:
  // What a derived class's rows look like.
  struct Layout {
    const char *class_name;    // in the interpolation and index messages
    const char *created_name;  // in the closing message
    polar::RowReader row_of;
    std::size_t CL;  // lift position of a row; CD is at 1
    polar::ReynoldsColumns reynolds;
  };

  PointResult stall() const override;
  Json preliminary_stall() const override;
  PointResult cdmin() const override;
  PointResult ld_ratio_max() const override;
  PointResult cd_0lift() const override;

  RunList runs;
  std::vector<double> velocities;  // distinct run velocities, ascending
  Table data_v0, data_v1;
  Table sorted_data_v0, sorted_data_v1;
  Table interpolated_data_v0, interpolated_data_v1;
  Table reynolds_data;

 protected:
  // Runs at other than exactly two velocities give an empty dataset and a
  // logged warning; runs without results give no row.
  AeroReynoldsDataSet(RunList runs, const Layout &layout);

  // The polar (aoa, CD, CL, Cmm) flown by `mass` kg on `ref_area` m² at
  // `altitude` m.
  Table corrected_polar(double ref_area, double altitude, double mass) const;

  // Column `position` (or CL / CD) of the sorted or interpolated rows of the
  // `index` polar; another index logs the error of `method` and gives an
  // empty list.
  std::vector<double> column_list(int index, bool interpolated, const char *method,
                                  std::size_t position) const;
  std::vector<double> LDratio_column(int index, bool interpolated, const char *method) const;

 private:
  const Table *rows_of(int index, bool interpolated, const char *method) const;

  Layout layout_;
};

}  // namespace morvix
