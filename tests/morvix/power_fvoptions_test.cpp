// The OpenFOAM rotor tables of a propeller disk: comment lines, then the
// blade, correc and profiles tables, byte for byte.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/pytext.h"
#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelFixedPitchDataSet.h"
#include "platform/propeller_data.h"

namespace {

using morvix::PowerModelConstantSpeedDataSet;
using morvix::PowerModelCustomCPCTDataSet;
using morvix::PowerModelFixedPitchDataSet;
using morvix::Table;

const Table &polar() {
  return propeller_data::NASA_report_640_data().clarkY_airfoil_data;
}

// Empty parts are kept, and the text starts with a line break, so index 0 is an empty string and
// index 1 is the first comment line.
QStringList lines_of(const QString &text) {
  return text.split('\n');
}

// The space before each line break is part of the expected bytes.
QString polar_rows() {
  QString out;
  for (const auto &row : polar())
    out += "   ( " + pytext::repr(row[0]) + " " + pytext::repr(row[1]) + " " +
           pytext::repr(row[2]) + " ) \n";
  return out;
}

// A guarded factor is written as the integer 0, whereas repr of a double zero would give 0.0. Drag
// comes before lift in the printed row.
QString corrector_rows(const morvix::CorrectorsTable &r) {
  QString out;
  for (const auto &row : r.correctors_table)
    out += "  ( clarkY ( " + pytext::repr(row.radius_position) + " " +
           (row.drag_correc_guarded ? QString("0") : pytext::repr(row.drag_correc_factor)) + " " +
           (row.lift_correc_guarded ? QString("0") : pytext::repr(row.lift_correc_factor)) +
           " ) )\n";
  return out;
}

PowerModelFixedPitchDataSet fixed_pitch(Table table = {}) {
  return PowerModelFixedPitchDataSet(100, 3, 2700, 2400, 0.8, 1.8, 50, std::move(table));
}

TEST(PowerFvOptions, FixedPitchTextIsExact) {
  // The model is not const because the header fields are overwritten below, which makes the
  // expected header independent of the design calculation.
  auto m = fixed_pitch();
  // Values chosen for their number forms.
  m.J_max_eff = 0.6994999;     // 3 decimals: 0.699
  m.global_eff_coef = 0.0005;  // its double lies above 0.0005: 0.001
  m.twist = -2.5;
  m.thrust_max = 1500.25;  // 1 decimal, tie to even: 1500.2
  // 0.25 and 0.75 are exact in binary, so both values are true ties: 1500.25 goes down to the even
  // digit 2 and 1500.75 up to the even digit 8.
  m.power_max = 1500.75;   // 1500.8
  const double radii[17] = {0.1,  0.15, 0.2,  0.25, 0.3,  0.35, 0.4,  0.45, 0.5,
                            0.55, 0.6,  0.65, 0.7,  0.75, 0.8,  0.85, 0.9};
  m.blade_shape.clear();
  // Rows are stored as radius, chord, twist but printed as radius, twist, chord. One negative
  // twist shows that the sign is printed without extra padding.
  for (double r : radii) m.blade_shape.push_back({r, 0.2, r == 0.3 ? -2.5 : 20.0});

  const QString text = m.get_fvOptions_tables(1000, 40, 2500);
  // Called after the fields were changed and with the same arguments as the text, so its thrust,
  // power and corrector rows are the ones the text has to show. The test therefore fixes their
  // formatting, not their physical values.
  const auto r = m.compute_fvoptions_correctors_table(1000, 40, 2500);

  // The ratio in the header is the one of the requested condition, 40 * 60 / (2500 * 1.8) = 0.533,
  // and not the design ratio of 0.699 printed above it.
  QString expected =
      "\n"
      "// use nblade=1 with this tables regardless of actual blade quantity.\n"
      "//\n"
      "// power_HP=100.0  J_design=0.699  max_eff=0.001 twist=-2.500\n"
      "// prop_diameter_m=1.8  design_thrust=1500.2  design_power=1500.8\n"
      "\n"
      "// computed for V=40.0  rpm=2500.0  alt=1000.0\n"
      "//  J=0.533  thrust=" +
      pytext::format_fixed(r.tot_thrust, 1) + "  power=" + pytext::format_fixed(r.tot_power, 1) +
      "\n"
      "\n\nblade\n{\n data\n ( // radius twist chord\n"
      "  ( clarkY ( 0.1 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.15 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.2 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.25 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.3 -2.5 0.2 ) )\n"
      "  ( clarkY ( 0.35 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.4 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.45 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.5 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.55 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.6 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.65 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.7 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.75 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.8 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.85 20.0 0.2 ) )\n"
      "  ( clarkY ( 0.9 20.0 0.2 ) )\n"
      " );\n}\n\n\ncorrec\n{\n data\n ( // radius correcDrag correcLift\n" +
      corrector_rows(r) +
      " );\n}\n\n\nprofiles\n{\n clarkY\n {\n  type lookup;\n  data\n  ( // alpha Cd  Cl  \n" +
      polar_rows() + "  );\n }\n}\n\n\n";
  // Converted to std::string so that a mismatch is printed as readable text.
  EXPECT_EQ(text.toStdString(), expected.toStdString());
  // The tip carries no load: its correctors are the integer zero.
  EXPECT_TRUE(text.contains("  ( clarkY ( 0.9 0 0 ) )\n"));
  // One polar row is spelled out, because polar_rows() formats its rows with the same repr
  // function that it is meant to check.
  EXPECT_TRUE(text.contains("   ( -10.0 0.0169 -0.74 ) \n"));
}

TEST(PowerFvOptions, LineCountAndEnds) {
  const auto fp = fixed_pitch();
  const PowerModelConstantSpeedDataSet cs(180, 3, 2700, 2400, 0.85, 1.9, 40, 70);
  const PowerModelCustomCPCTDataSet cc(100, 3, 2500, 1.8, {0.1, 0.4, 0.7, 0.9},
                                       {0.05, 0.045, 0.035, 0.02}, {0.09, 0.07, 0.04, 0.01});
  // The casts give the braced list a single element type; three different pointer types would not
  // deduce one.
  for (const morvix::PowerModelDataSet *m : {static_cast<const morvix::PowerModelDataSet *>(&fp),
                                             static_cast<const morvix::PowerModelDataSet *>(&cs),
                                             static_cast<const morvix::PowerModelDataSet *>(&cc)}) {
    const QString text = m->get_fvOptions_tables(0, 40, 2500);
    const auto r = m->compute_fvoptions_correctors_table(0, 40, 2500);
    EXPECT_TRUE(text.startsWith('\n'));
    EXPECT_TRUE(text.endsWith("}\n\n\n"));
    // 38 line breaks do not depend on the data: 8 in the header and 30 in the frames around the
    // three tables. Each blade station, corrector and polar row adds one.
    EXPECT_EQ(text.count('\n'), static_cast<long long>(38 + m->blade_shape.size() +
                                                       r.correctors_table.size() + polar().size()));
  }
}

TEST(PowerFvOptions, LoweredPropellerSpeedIsWarnedAndUsed) {
  // Full power is available up to 2650 rev/min and none from 2655 on, so the request of 2700 comes
  // down in steps of 5 to 2650.
  const auto m = fixed_pitch({{0, 200}, {2650, 200}, {2655, 0}, {3000, 0}});
  const QStringList lines = lines_of(m.get_fvOptions_tables(0, 50, 2700));
  EXPECT_EQ(lines[2].toStdString(),
            "// WARNING : propeller speed has been modified to avoid engine overload! from 2700.0 "
            "to 2650.0 RPM.");
  // The warning takes the place of the bare comment line at index 2, so this line keeps its index.
  // A fixed-pitch model prints the lowered speed here.
  EXPECT_EQ(lines[6].toStdString(), "// computed for V=50.0  rpm=2650.0  alt=0.0");
}

// A speed run down to its floor with the engine still overloaded says so.
TEST(PowerFvOptions, StillOverloadedAtTheFloorIsWarned) {
  // The loss of 100 outweighs the 10 hp of the table at 1000 m, so no speed is low enough. From
  // 102 the steps of 5 reach 7, which is still above 5, and one more step ends at 2.
  const auto m =
      PowerModelFixedPitchDataSet(100, 100, 2700, 2400, 0.8, 1.8, 50, {{0, 10}, {3000, 10}});
  const QStringList lines = lines_of(m.get_fvOptions_tables(1000, 50, 102));
  EXPECT_EQ(lines[2].toStdString(),
            "// WARNING : propeller speed has been modified to avoid engine overload! from 102.0 "
            "to 2.0 RPM. "
            "The engine is still overloaded at this speed.");
}

TEST(PowerFvOptions, NumberForms) {
  auto m = fixed_pitch();
  // Rounding to one decimal removes the digits but keeps the sign, hence -0.0 in the expected
  // line.
  m.thrust_max = -0.04;  // a minus sign also before a value rounding to zero
  m.power_max = 0.35;    // its double lies just below 0.35
  m.propeller_diameter = 1.8;
  const QStringList lines = lines_of(m.get_fvOptions_tables(0, 40, 2500));
  EXPECT_EQ(lines[4].toStdString(), "// prop_diameter_m=1.8  design_thrust=-0.0  design_power=0.3");
}

// --- Constant-speed and custom-coefficient members ----------------------------

PowerModelConstantSpeedDataSet constant_speed(Table table = {}) {
  // At 2700 rev/min and 1.9 m, the velocities 40 and 70 m/s are advance ratios of about 0.468 and
  // 0.819.
  return PowerModelConstantSpeedDataSet(180, 3, 2700, 2700, 0.85, 1.9, 40, 70, std::move(table));
}

TEST(PowerFvOptionsConstantSpeed, HeaderAndBlade) {
  const auto m = constant_speed();
  const QString text = m.get_fvOptions_tables(0, 50, 2700);
  const QStringList lines = lines_of(text);
  EXPECT_EQ(lines[1].toStdString(),
            "// use nblade=1 with this tables reguardless of actual blade quantity.");
  EXPECT_EQ(lines[2].toStdString(), "//");
  // The design ratio has three decimals, but the two ratios in brackets are printed in full with
  // repr.
  EXPECT_EQ(lines[3], "// power_HP=180.0  J_design=" + pytext::format_fixed(m.J_max_eff, 3) + " (" +
                          pytext::repr(m.advance_ratio_at_V_1) + "/" +
                          pytext::repr(m.advance_ratio_at_V_2) +
                          ")  max_eff=0.850 twist_min/max=" + pytext::format_fixed(m.twist_1, 3) +
                          "/" + pytext::format_fixed(m.twist_2, 3));
  // Four-entry rows: radius, first-setting angle, chord.
  const auto &b = m.blade_shape[0];
  ASSERT_EQ(b.size(), 4u);
  // Eight header line breaks and six more up to the opening of the list put the first blade row at
  // index 14. The fourth column, the angle of the second setting, is not printed.
  EXPECT_EQ(lines[14], "  ( clarkY ( " + pytext::repr(b[0]) + " " + pytext::repr(b[2]) + " " +
                           pytext::repr(b[1]) + " ) )");
}

TEST(PowerFvOptionsConstantSpeed, LoweredAirSpeedIsWarnedButTheRequestIsPrinted) {
  auto m = constant_speed();
  const double N = 2700;
  // 55 / 85.5, about 0.643, which lies inside the governed range, as does the requested 60 m/s at
  // 0.702; there the air speed is lowered and the propeller speed kept.
  const double J = 55 / ((m.propeller_diameter * N) / 60);
  const double Cp = morvix::find_value_by_linear_interpolation(m.cp_table, 0, 1, J);
  // Power absorbed is Cp * density * n^3 * D^5, taken at sea level and turned into hp. The margin
  // of 1e-9 keeps rounding from rejecting 55 m/s itself.
  const double hp =
      Cp * 1.225 * std::pow(N / 60, 3) * std::pow(m.propeller_diameter, 5) / 745.7 * (1 + 1e-9);
  // Without a loss and with the same power in both table rows, the engine delivers exactly hp at
  // any speed in between. The request of 60 m/s then drops by 1 m/s at a time and stops at 55.
  m.engine_powerloss = 0;
  m.full_throttle_power_table = {{0, hp}, {3000, hp}};
  const QStringList lines = lines_of(m.get_fvOptions_tables(0, 60, N));
  EXPECT_EQ(
      lines[2].toStdString(),
      "// WARNING : Air speed has been modified to avoid engine overload! from 60.0 to 55.0 m/s.");
  // Only the warning names the lowered air speed; this line repeats the request.
  EXPECT_EQ(lines[6].toStdString(), "// computed for V=60.0  rpm=2700.0  alt=0.0");
}

TEST(PowerFvOptionsConstantSpeed, LoweredPropellerSpeedPrintsTheRequestedSpeed) {
  // With no power at any speed the overload never ends, so the correction is certain to act.
  const auto m = constant_speed({{0, 0}, {3000, 0}});
  // Below the governed range: the propeller speed goes down.
  const QStringList lines = lines_of(m.get_fvOptions_tables(0, 10, 2700));
  EXPECT_TRUE(lines[2].startsWith(
      "// WARNING : propeller speed has been modified to avoid engine overload! from 2700.0 to "));
  // Unlike the fixed-pitch text, this line keeps the requested 2700 although the warning reports a
  // lower speed.
  EXPECT_EQ(lines[6].toStdString(), "// computed for V=10.0  rpm=2700.0  alt=0.0");
}

TEST(PowerFvOptionsCustom, HeaderUsesTheSampledDesignPoint) {
  const PowerModelCustomCPCTDataSet m(100, 3, 2500, 1.8, {0.1, 0.4, 0.7, 0.9},
                                      {0.05, 0.045, 0.035, 0.02}, {0.09, 0.07, 0.04, 0.01});
  const QStringList lines = lines_of(m.get_fvOptions_tables(0, 40, 2500));
  EXPECT_EQ(lines[1].toStdString(),
            "// use nblade=1 with this tables reguardless of actual blade quantity.");
  // The expected text is built from the model's own fields, so it checks which fields are printed
  // and with how many decimals.
  EXPECT_EQ(lines[3],
            "// power_HP=100.0  J_design=" + pytext::format_fixed(m.advance_ratio_at_max_eff, 3) +
                "  max_eff=" + pytext::format_fixed(m.global_eff_coef, 3) +
                " twist=" + pytext::format_fixed(m.twist, 3));
  EXPECT_EQ(lines[6].toStdString(), "// computed for V=40.0  rpm=2500.0  alt=0.0");
}

}  // namespace
