#pragma once
// The polar of a "Draft" analysis: the airfoil's lift curve with a parabolic
// drag (CD0 + CL² / (π e A), A = S / c²) that is carried on past ±6° so that
// it never falls again as the angle moves away from zero, sorted by angle and
// resampled at 200 angles.  Rows (aoa, CD, CL).  Complete once built.
#include <array>
#include <optional>
#include <vector>

#include "morvix/AeroDataSet.h"

namespace project {
class Analysis;
}

namespace morvix {

// The two columns a chart draws, abscissae then ordinates; an entry without
// value (a column the dataset does not have) is nothing.
using ChartColumn = std::vector<std::optional<double>>;
using ChartData = std::array<ChartColumn, 2>;

class DraftDataSet : public AeroDataSet {
 public:
  // Reads draft_airfoil_aoa_CL, draft_cdmin, draft_oswald, draft_wing_area and
  // draft_mac.  Throws std::invalid_argument when one of the four numbers or
  // an entry of the table is not a number.  Logs how the polar was
  // interpolated.
  explicit DraftDataSet(const project::Analysis &analysis);

  PointResult stall() const override;
  Json preliminary_stall() const override;
  PointResult cdmin() const override;
  PointResult ld_ratio_max() const override;
  PointResult cd_0lift() const override;
  Table flight_polar(double ref_area, double altitude, double mass) const override;

  std::vector<double> aoa_list() const;
  std::vector<double> interpolated_aoa_list() const;
  std::vector<double> CD_list() const;
  std::vector<double> interpolated_CD_list() const;
  std::vector<double> CL_list() const;
  std::vector<double> interpolated_CL_list() const;
  std::vector<double> LDratio_list() const;
  std::vector<double> interpolated_LDratio_list() const;

  // Chart rows of nine positions: aoa, aos (0), CD, CY, CL, Cl, Cm, Cn, L/D;
  // CY and the three moments have no value.  `ordering`, `abciss` and `ordin`
  // are positions 0 to 8.  get_points: the columns `abciss` and `ordin` of the
  // rows ordered (stably) by `ordering`.  get_curve: the same along 200 evenly
  // spaced `ordering` values on Akima curves, from 3 rows on and unless
  // `ordering` is both columns.  Throw std::out_of_range for a position
  // outside 0 to 8, std::domain_error for a row whose CD is 0, for ordering by
  // a column without values, and for a curve along repeated ordering values
  // or through a column without values.
  ChartData get_points(int ordering, int abciss, int ordin) const;
  ChartData get_curve(int ordering, int abciss, int ordin) const;

  // The table's rows: negative angles from the one nearest zero outwards,
  // then the others by increasing angle.
  Table data;
  Table sorted_data;        // ascending aoa, stable
  Table interpolated_data;  // 200 rows, or none with fewer than 2 angles
};

}  // namespace morvix
