#pragma once
// Propeller reference data: NACA Report 640 (Hartman and Biermann, 1938), the
// 3-blade Clark Y propeller 5868-9, and a radial distribution of its blade
// forces.  The values are generated from the digitized report by
// tools/derive_propeller_tables.py; tools/naca640/README.md says where each
// comes from and which are estimated.  Read only.
#include <vector>

namespace propeller_data {

using Row = std::vector<double>;
using Table = std::vector<Row>;

// Setting t (t = 0 .. M-1) is position t of J_table, twist_table and
// eff_table, column t + 1 of Cp_table and column t + 2 of blade_shape.
struct NASAReport640Data {
  // Advance ratio where setting t peaks; strictly decreasing.
  std::vector<double> J_table;
  // Blade angle at 0.75 R of setting t, degrees.
  std::vector<double> twist_table;
  // Efficiency curve of setting t: (advance ratio, efficiency) by increasing
  // advance ratio; every curve has as many points, at the same fractions of
  // its zero-thrust advance ratio.
  std::vector<Table> eff_table;
  // (advance ratio, power coefficient of setting 0, ..., of setting M-1), by
  // increasing advance ratio.
  Table Cp_table;
  // Per radial station: (r/R, chord quantity, P/D of setting 0, ..., M-1).
  // The chord quantity is half the chord-to-diameter ratio of the blades
  // lumped into one.
  Table blade_shape;
  // Peak-efficiency envelope by decreasing advance ratio: (blade angle at
  // 0.75 R, peak efficiency, its advance ratio, the power coefficient there).
  Table max_eff_table;
  // Air density of the coefficients, kg/m3.
  double density = 0.0;
  // Clark Y section polar: (angle of attack in degrees, Cd, Cl), by
  // increasing angle.
  Table clarkY_airfoil_data;
};

const NASAReport640Data &NASA_report_640_data();

// Per station of blade_shape, same order: (r/R, thrust weight at J = 0, at
// the design point, at the maximum advance ratio and above, power weight).
// Each weight column sums to 1.
const Table &blade_force_repartitions();

}  // namespace propeller_data
