#pragma once
// The polar dataset family: what every polar dataset answers, and the routines
// the Navier-Stokes polars share (rows from runs, the 200-angle sampling, the
// point queries on a row list).
//
// Rows are read by position.  Two-dimensional rows: (aoa, CD, CL, Cmm).
// Three-dimensional rows: (angle, CD, CY, CL, Cml, Cmm, Cmn).
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "morvix/morvix.h"

namespace morvix {

// (value, angle): each a number or "NA" (see is_NA).
using PointResult = std::pair<Json, Json>;

// What the flight-performance functions and the objectives ask of a polar
// dataset.  The datasets of vortex-lattice, draft and typical polars implement
// it as well as the Navier-Stokes ones.
class AeroDataSet {
 public:
  virtual ~AeroDataSet() = default;

  // (CL max, its aoa or "NA").
  virtual PointResult stall() const = 0;
  // The onset of stall: an aoa or "NA".
  virtual Json preliminary_stall() const = 0;
  // (CD min, its aoa or "NA").
  virtual PointResult cdmin() const = 0;
  // (CL/CD max, its aoa or "NA").
  virtual PointResult ld_ratio_max() const = 0;
  // (CD or "NA", aoa or "NA") where the lift comes back to zero.
  virtual PointResult cd_0lift() const = 0;

  // The polar that an aircraft of `mass` kg on `ref_area` m² flies at
  // `altitude` m, rows in ascending aoa with CD at position 1 and CL at
  // flight_CL_column(): the interpolated polar for most datasets, the
  // Reynolds-corrected polar for the two-velocity ones.
  virtual Table flight_polar(double ref_area, double altitude, double mass) const = 0;
  virtual int flight_CL_column() const { return 2; }
};

// A run coefficient as a number: a number as it is, a text read as Python's
// float() reads it; nothing for anything else ("TBD", an empty text, null).
std::optional<double> coefficient_value(const Json &value);

// Shared routines of the Navier-Stokes polars.
namespace polar {

enum class Sweep { angle_of_attack, angle_of_sideslip };

// (aoa, CD, CL, Cmm) of a run, or nothing when a coefficient does not convert.
std::optional<Row> row_2D(const run::RunRecord &run);
// (angle, CD, CY, CL, Cml, Cmm, Cmn), the angle being aoa or aos.
std::optional<Row> row_3D(const run::RunRecord &run, Sweep sweep);

// Reads one row from a run, or nothing when a coefficient does not convert.
using RowReader = std::optional<Row> (*)(const run::RunRecord &run);

// Raw rows with the ID of the run each came from.
struct RawRows {
  Table rows;
  std::vector<int> run_IDs;
};
// The rows of the runs, in run order, of those at `velocity` (exactly) when
// one is given; a run that gives no row is passed over silently.
RawRows raw_rows(const RunList &runs, RowReader row_of,
                 std::optional<double> velocity = std::nullopt);
// The rows sorted by angle, stably; angles that are not numbers last.
RawRows sorted(const RawRows &raw);

enum class Sampling { none, linear, akima };

// 200 rows at evenly spaced angles from the first to the last sorted angle,
// every other column on an Akima curve (3 distinct angles or more) or a
// straight line (2), nothing with fewer.  Runs at an angle already taken, and
// runs with a value that is not a finite number, keep their raw rows but stay
// out of the curves; a warning naming them is logged, `dataset_name` saying
// whose rows they are.
Sampling sample(const RawRows &sorted_rows, const QString &dataset_name, const QString &angle_name,
                Table &interpolated);

// The one message a one-polar dataset logs once built.
void log_creation(const QString &dataset_name, std::size_t run_count, Sampling sampling);

// Builds a one-polar dataset's rows: raw rows in run order, sorted, sampled,
// and the closing message logged.
void build_one_polar(const RunList &runs, RowReader row_of, const QString &dataset_name,
                     const QString &angle_name, Table &data, Table &sorted_data,
                     Table &interpolated_data);

// Text of a list of numbers: "[20.0, 35.5]".
QString number_list_text(const std::vector<double> &values);

// The velocities of the runs, distinct (exact equality) and ascending.
std::vector<double> distinct_velocities(const RunList &runs);

// The rows of two polars whose angles are equal, paired in the order of
// `low`: (angle, low columns 1.., high columns 1..).
Table paired_rows(const Table &low, const Table &high);

// The point queries on a row list; `cd` and `cl` are column positions.
PointResult stall(const Table &rows, std::size_t cl);
Json preliminary_stall(const Table &rows, std::size_t cd, std::size_t cl);
PointResult cdmin(const Table &rows, std::size_t cd);
PointResult ld_ratio_max(const Table &rows, std::size_t cd, std::size_t cl);
PointResult cd_0lift(const Table &rows, std::size_t cd, std::size_t cl);

// One column of the rows, and the quotient of two columns (IEEE division).
std::vector<double> column(const Table &rows, std::size_t position);
std::vector<double> ratio(const Table &rows, std::size_t numerator, std::size_t denominator);

// The mass-equivalent polar between a low- and a high-velocity polar paired in
// `reynolds_data`, with the positions of CD, CL and Cmm of each velocity.
// Rows (aoa, CD, CL, Cmm).  An altitude outside the standard atmosphere gives
// an empty polar and a logged warning.
struct ReynoldsColumns {
  std::size_t CD0, CL0, Cmm0, CD1, CL1, Cmm1;
};
Table reynolds_corrected_polar(const Table &reynolds_data, const std::vector<double> &velocities,
                               const ReynoldsColumns &columns, const QString &dataset_name,
                               double ref_area, double altitude, double mass);

}  // namespace polar
}  // namespace morvix
