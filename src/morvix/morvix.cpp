/*
 * Provides the component's shared logger and data path, number checking, standard-atmosphere
 * look-up and the resampling of small tables. The atmosphere functions read three parallel arrays,
 * one by altitude and one by density, and report a value out of range in their result; density_at
 * turns that report into an exception. Apart from the logger and the path, which are set up on
 * first use, the functions keep no state between calls.
 */
#include "morvix/morvix.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/interpolation.h"
#include "core/pytext.h"
#include "platform/configuration.h"

namespace morvix {

// The local static is built once, on the first call, even if several threads arrive together;
// callers share this one object.
journex::Logger &logger() {
  static journex::Logger l = journex::Journexiguration::initialize_logger("morvix");
  return l;
}

// The path is looked up once, so later configuration changes are not seen. If the look-up throws,
// the static stays uninitialised and the next call tries again.
const QString &data_dir() {
  static const QString dir = [] {
    const auto paths = configuration::get_paths();
    const auto found = paths.find("data_path");
    if (found == paths.end()) throw std::runtime_error("morvix: the paths have no \"data_path\"");
    return QString::fromStdString(found->second);
  }();
  return dir;
}

// There is no conversion from text: an "NA" entry throws, with its text in the message.
double number_of(const Json &value) {
  if (value.is_number()) return value.get<double>();
  throw std::invalid_argument("morvix: " + pytext::str(value).toStdString() + " is not a number");
}

double find_value_by_linear_interpolation(const Table &list_of_tuples, int columnA, int columnB,
                                          double value_in_A) {
  // The explicit <Table> selects the template. Without it, overload resolution would prefer this
  // non-template function and the call would recurse without end.
  return find_value_by_linear_interpolation<Table>(list_of_tuples, columnA, columnB, value_in_A);
}

namespace {

// International Standard Atmosphere every 250 m.
constexpr std::size_t atmosphere_rows = 83;
// Entry i of the three arrays describes the same altitude, so they must be edited together.
// Altitude must ascend and density must descend, because the two look-ups stop at the first entry
// past the given value.
constexpr std::array<double, atmosphere_rows> altitude_data{
    {-500.0, -250.0, 0.0, 250.0, 500.0, 750.0, 1000.0, 1250.0, 1500.0, 1750.0, 2000.0, 2250.0,
    2500.0, 2750.0, 3000.0, 3250.0, 3500.0, 3750.0, 4000.0, 4250.0, 4500.0, 4750.0, 5000.0,
    5250.0, 5500.0, 5750.0, 6000.0, 6250.0, 6500.0, 6750.0, 7000.0, 7250.0, 7500.0, 7750.0,
    8000.0, 8250.0, 8500.0, 8750.0, 9000.0, 9250.0, 9500.0, 9750.0, 10000.0, 10250.0, 10500.0,
    10750.0, 11000.0, 11250.0, 11500.0, 11750.0, 12000.0, 12250.0, 12500.0, 12750.0, 13000.0,
    13250.0, 13500.0, 13750.0, 14000.0, 14250.0, 14500.0, 14750.0, 15000.0, 15250.0, 15500.0,
    15750.0, 16000.0, 16250.0, 16500.0, 16750.0, 17000.0, 17250.0, 17500.0, 17750.0, 18000.0,
    18250.0, 18500.0, 18750.0, 19000.0, 19250.0, 19500.0, 19750.0, 20000.0}};
// kg/m³
constexpr std::array<double, atmosphere_rows> density_data{
    {1.28489, 1.25467, 1.225, 1.19587, 1.16727, 1.1392, 1.11164, 1.0846, 1.05807, 1.03203,
    1.00649, 0.981435, 0.956859, 0.932757, 0.909122, 0.885948, 0.863229, 0.840958, 0.819129,
    0.797737, 0.776775, 0.756236, 0.736116, 0.716408, 0.697106, 0.678204, 0.659697, 0.641579,
    0.623844, 0.606487, 0.589501, 0.572882, 0.556624, 0.540721, 0.525168, 0.509959, 0.49509,
    0.480555, 0.466348, 0.452465, 0.438901, 0.425649, 0.412707, 0.400067, 0.387725, 0.375677,
    0.363918, 0.349851, 0.336327, 0.323326, 0.310828, 0.298813, 0.287262, 0.276158, 0.265483,
    0.255221, 0.245355, 0.235871, 0.226753, 0.217988, 0.209562, 0.201461, 0.193674, 0.186187,
    0.17899, 0.172071, 0.16542, 0.159025, 0.152878, 0.146969, 0.141288, 0.135826, 0.130576,
    0.125528, 0.120676, 0.116011, 0.111527, 0.107216, 0.103071, 0.0990871, 0.0952569, 0.0915747,
    0.0880349}};
// centistokes (mm²/s)
constexpr std::array<double, atmosphere_rows> viscokin_data{
    {14.2287666648507, 14.507081543354, 14.7923265306122, 15.0846663935043, 15.3845297146333,
    15.6918890449438, 16.0072505487388, 16.3306288032454, 16.6622246165188, 17.0027034097846,
    17.3518862581844, 17.7102915628646, 18.0782121503795, 18.4558250433929, 18.8435655500582,
    19.2417613674843, 19.6506373164016, 20.0706812944285, 20.5022652109741, 20.9457502911361,
    21.4014354220978, 21.8697602335779, 22.3512326861527, 22.8463389576889, 23.355558552071,
    23.879098324398, 24.4178766918752, 24.9721390506859, 25.5424433031335, 26.1294965926722,
    26.7337968892334, 27.3560698363712, 27.996816522464, 28.6569228862944, 29.3368979069555,
    30.0375128196581, 30.7596598598235, 31.5039901780233, 32.2716083268289, 33.0628888422309,
    33.879166372371, 34.7215663610158, 35.5903825231944, 36.4873883624493, 37.4133728802631,
    38.3693971150749, 39.3566682604323, 40.9391426635911, 42.5853410520119, 44.2977057211607,
    46.0788603343328, 47.9316495600928, 49.8590137226643, 51.8637881212929, 53.9492170873465,
    56.1184228570533, 58.3750076419882, 60.722174408893, 63.1638831680287, 65.7036167128466,
    68.3454061327913, 71.093660807799, 73.9521050838006, 76.9258863400775, 80.0189954746075,
    83.2365709503635, 86.5832426550599, 90.0650841062726, 93.6864689490967, 97.4532044172581,
    101.371666383557, 105.44814689382, 109.687844626884, 114.0988464725, 118.686399946965,
    123.458982337882, 128.422713782313, 133.586405014177, 138.958581948366, 144.545556384232,
    150.357611889532, 156.403460781198, 162.692295896287}};

}  // namespace

// Finds the first row above the altitude and interpolates from the row before it. At 100 m the
// rows are 0 and 250 m, the fraction is 0.4 and the density is 1.225 - 0.4 x 0.02913 = 1.213348.
DensityResult interpolate_density(double altitude) {
  DensityResult result;
  if (altitude < -500 || altitude > 20000) {
    result.error = QStringLiteral("Error : altitude given is out of bounds.");
    return result;
  }
  // Starting at the last row covers exactly 20000 m, which has no row above it: the fraction
  // becomes 1 and the last entry results.
  std::size_t index = atmosphere_rows - 1;
  for (std::size_t i = 0; i < atmosphere_rows; ++i)
    if (altitude_data[i] > altitude) {
      index = i;
      break;
    }
  // A NaN altitude passes the bound tests and finds no row above it.
  if (index == 0) index = 1;
  const double linear_fraction =
      (altitude - altitude_data[index - 1]) / (altitude_data[index] - altitude_data[index - 1]);
  const double density =
      density_data[index - 1] + linear_fraction * (density_data[index] - density_data[index - 1]);
  const double viscokin =
      viscokin_data[index - 1] + linear_fraction * (viscokin_data[index] - viscokin_data[index - 1]);
  result.ok = true;
  result.density = pytext::round_half_even(density, 6);
  // Rounded while still in mm²/s, then converted to m²/s. Rounding to 6 places after the
  // conversion would leave only 0.000015 of a value such as 0.000014909262.
  result.viscokin = pytext::round_half_even(viscokin, 6) / 1000000;
  return result;
}

// The inverse look-up, on the same table read by density. A density of 1.21 lies between 1.225 and
// 1.19587, the fraction is about 0.5149 and the altitude 128.733 m.
AltitudeResult interpolate_altitude(double density) {
  AltitudeResult result;
  // The bounds repeat the last and first entries of density_data and must change with them.
  if (density < 0.0880349 || density > 1.28489) {
    result.error = QStringLiteral("Error : density given is out of bounds.");
    return result;
  }
  std::size_t index = atmosphere_rows - 1;
  for (std::size_t i = 0; i < atmosphere_rows; ++i)
    if (density_data[i] < density) {
      index = i;
      break;
    }
  if (index == 0) index = 1;
  // Numerator and divisor are both negative or zero and negative, so the fraction runs from 0 to 1
  // as density falls.
  const double linear_fraction =
      (density - density_data[index - 1]) / (density_data[index] - density_data[index - 1]);
  const double altitude =
      altitude_data[index - 1] + linear_fraction * (altitude_data[index] - altitude_data[index - 1]);
  result.ok = true;
  result.altitude = pytext::round_half_even(altitude, 3);
  return result;
}

// For callers that need a plain number: the error text travels in the exception instead of a
// result to be checked.
double density_at(double altitude) {
  const auto air = interpolate_density(altitude);
  if (!air) throw std::domain_error(air.error.toStdString());
  return air.density;
}

// Sorts a copy, then either returns it or replaces it by evenly spaced rows on one curve per
// column. The given list is left untouched.
Table interpolate_n_points(const Table &given_list, int number_of_resulting_lines) {
  if (given_list.empty()) throw std::out_of_range("interpolate_n_points: empty list");
  for (const auto &row : given_list)
    if (row.empty()) throw std::out_of_range("interpolate_n_points: a row without columns");
  Table sorted_list = given_list;
  std::stable_sort(sorted_list.begin(), sorted_list.end(),
                   [](const Row &l, const Row &r) { return l[0] < r[0]; });
  // The first sorted row decides the width: a later row that is shorter throws from at(), and
  // extra columns in a longer one are dropped when resampling.
  const std::size_t columns_quantity = sorted_list.front().size();
  const int rows = static_cast<int>(sorted_list.size());
  // A request of zero, a negative number or no more than the given rows ends here, with all
  // columns kept. Past this line the request is at least 2, so the cast to an unsigned size below
  // cannot wrap.
  if (rows >= number_of_resulting_lines) return sorted_list;
  // Checked only now, so a one-column list is accepted when no resampling is needed.
  if (columns_quantity < 2) throw std::out_of_range("interpolate_n_points: rows need an ordinate");

  // The abscissa counts among the 6, so at most five curves are built.
  const std::size_t columns = std::min<std::size_t>(columns_quantity, 6);
  std::vector<double> abscissas;
  abscissas.reserve(sorted_list.size());
  for (const auto &row : sorted_list) abscissas.push_back(row[0]);
  std::vector<interpolation::Akima> curves;
  // Column c is stored as curve c - 1, and the output loop appends the curves in that order after
  // x, which restores the column positions.
  for (std::size_t c = 1; c < columns; ++c) {
    std::vector<double> ordinates;
    ordinates.reserve(sorted_list.size());
    for (const auto &row : sorted_list) ordinates.push_back(row.at(c));
    curves.emplace_back(abscissas, std::move(ordinates));
  }
  Table interpolated_list;
  interpolated_list.reserve(static_cast<std::size_t>(number_of_resulting_lines));
  // The grid runs from the smallest to the largest given abscissa, so the curves are not asked to
  // extrapolate.
  for (double x : interpolation::linspace(abscissas.front(), abscissas.back(), number_of_resulting_lines)) {
    Row row{x};
    for (const auto &curve : curves) row.push_back(curve(x));
    interpolated_list.push_back(std::move(row));
  }
  return interpolated_list;
}

}  // namespace morvix
