#pragma once
// Our stand-in for the outside widget_builders module: for now the exchanger
// data set, the least-squares laws of a heat exchanger model.
#include <vector>

namespace widget_builders {

// Fits, to measured points of a heat exchanger (air velocity V in m/s,
// pressure drop in Pa, heat exchange in kW/m²), by linear least squares:
//   pressure drop  = coefs_pressdrop[0] × V² + coefs_pressdrop[1] × V   (no constant)
//   heat exchange  = coefs_heatexch[0] × V² + coefs_heatexch[1] × V + coefs_heatexch[2]
// Throws std::invalid_argument when the lists differ in length, hold a value
// that is not finite, or have too few distinct velocities for a law (two
// non-zero ones for the pressure drop, three for the heat exchange).
class ExchangerModelDataSet {
 public:
  ExchangerModelDataSet(std::vector<double> velocity_values, std::vector<double> press_drop_values,
                        std::vector<double> heat_exch_values);

  std::vector<double> velocity_values;
  std::vector<double> press_drop_values;
  std::vector<double> heat_exch_values;

  std::vector<double> coefs_pressdrop;  // [V², V]
  std::vector<double> coefs_heatexch;   // [V², V, 1]

  // The laws at each measured velocity, in input order.
  std::vector<double> calculated_pressdrops;
  std::vector<double> calculated_heatexch;

  // The laws sampled evenly from 0 to the largest measured velocity (m/s).
  std::vector<double> interpolated_velocities;
  std::vector<double> interpolated_pressdrops;
  std::vector<double> interpolated_heatexch;

  double pressdrop_at(double velocity) const;
  double heatexch_at(double velocity) const;
};

}  // namespace widget_builders
