/*
 * Follows a new model from the text typed in a form to the stored record. Text goes through
 * check_inputs, whose findings error_text joins into one message, then build_record turns accepted
 * input into Json in fixed units, and create_model adds the model and writes the project file.
 * Checking can also fill in blank fields of the input it is given, so where that matters the check
 * has to run on the very object that build_record reads. Separate tests cover the parsers for
 * imported files and the consumption and exchanger computations.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/Model.h"
#include "models/model_imports.h"
#include "models/models_test_support.h"
#include "models/new_model.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

namespace {

using namespace models;

// EXPECT is used because ASSERT cannot appear in a function that returns a value. If the file does
// not open, the test is marked as failed and goes on with an empty text.
QString fixture(const QString &name) {
  QFile f(QString(NIMBREL_FIXTURES_DIR) + "/models/" + name);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(f.readAll());
}

// A valid power frame that the tests then spoil one field at a time. velocity is below
// velocity_max, so the same values also pass the constant speed checks, and the power table is
// left blank, which is accepted.
PowerInput good_fixed() {
  PowerInput p;
  p.power = "100";
  p.powerloss = "3";
  p.rpm_max = "2700";
  p.rpm_ideal = "2400";
  p.efficiency = "0.8";
  p.diameter = "1.8";
  p.velocity = "50";
  p.velocity_max = "70";
  return p;
}

// All three power frames are filled, so the type alone decides which one is checked. Data for the
// other kinds of model stays at its default and has to be set by the test.
NewModelInput named(const QString &type) {
  NewModelInput in;
  in.type = type;
  in.name = "m1";
  in.fixed_pitch = in.constant_speed = in.custom = good_fixed();
  return in;
}

// Takes a copy because check_inputs can write into its argument. The caller's input stays as
// typed, so a test that needs the filled-in blanks must call check_inputs itself.
QString errors_of(NewModelInput in) {
  return error_text(check_inputs(in));
}

TEST(NewModelTypes, CountPerProjectType) {
  const std::vector<std::pair<QString, int>> cases{
      {"NS_2D_KW-unsteady", 2}, {"NS_2D_SA", 2},         {"VLM", 7}, {"Draft", 6},
      {"NS_3D_SA", 8},          {"NS_3D_KW-unsteady", 8}};
  for (const auto &[type, count] : cases)
    EXPECT_EQ(model_types_for_project(type).size(), count) << type.toStdString();
  // A longer list is not a superset: NS_3D_SA offers eight types against seven for VLM, but no
  // airfoil model.
  EXPECT_TRUE(model_types_for_project("VLM").contains("Airfoil model"));
  EXPECT_FALSE(model_types_for_project("NS_3D_SA").contains("Airfoil model"));
}

TEST(NewModelChecks, NameAndCommentLines) {
  NewModelInput in = named("Airfoil model");
  // Without this flag the airfoil check would add its own line to the name and comment messages
  // tested here.
  in.airfoil_ok = true;
  in.name = "";
  // The limit is exclusive: 1000 characters are refused and 999 accepted. Each message begins with
  // a line break, and both faults are reported in one go.
  in.comments = QString(1000, 'a');
  EXPECT_EQ(errors_of(in),
            "\nname inputError : input is empty\ncomments inputError : input should be less "
            "than 1000 characters");
  in.comments = QString(999, 'a');
  in.name = "ok";
  EXPECT_EQ(errors_of(in), "");
}

TEST(NewModelChecks, NameInUseWithinProjectOnly) {
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  models_test::add_model(state, "P1", "wing", "Airfoil model", Json::object());
  EXPECT_TRUE(name_in_use(state.model_list, "P1", "wing"));
  // The comparison is case sensitive, so Wing and wing can live in the same project.
  EXPECT_FALSE(name_in_use(state.model_list, "P1", "Wing"));
  EXPECT_FALSE(name_in_use(state.model_list, "P2", "wing"));
  // The flag adds its line even when the list of failed checks is empty.
  EXPECT_EQ(error_text({}, true),
            "\n Error : This name is already used by another model in this project.");
}

TEST(NewModelChecks, PowerFrameMessages) {
  struct Case {
    QString type;
    // The lambdas capture nothing, so they convert to a plain function pointer.
    void (*edit)(PowerInput &);
    QString expected;
  };
  const QString fixed = "Power model (fixed pitch propeller)";
  const QString cs = "Power model (constant speed propeller)";
  // Efficiency may be 1 but not 0, power loss may be 0 but not negative, and the two velocities
  // may be equal. The last case asks for five columns with every cell blank: the first four give
  // only the incomplete table line, while the fifth is checked cell by cell.
  const std::vector<Case> cases{
      {fixed, [](PowerInput &p) { p.efficiency = "1.2"; },
       "\nGlobal efficiency Error : out of bounds value. It should be less than 1.0"},
      {fixed, [](PowerInput &p) { p.efficiency = "1"; }, ""},
      {fixed, [](PowerInput &p) { p.efficiency = "0"; },
       "\nGlobal efficiency Error : input must be strictly superior to 0."},
      {fixed, [](PowerInput &p) { p.powerloss = ""; },
       "\nEngine power lossError : input must be decimal number with . as the decimal "
       "separator."},
      {fixed, [](PowerInput &p) { p.powerloss = "0"; }, ""},
      {cs, [](PowerInput &p) { p.powerloss = "-1"; },
       "\nEngine power loss Error : out of bounds value. It should be more than 0.0"},
      {cs, [](PowerInput &p) { p.velocity = "60", p.velocity_max = "50"; },
       "\nIncorrect velocity value. The minimum velocity should be lower than the maximum "
       "velocity."},
      {cs, [](PowerInput &p) { p.velocity = "50", p.velocity_max = "50"; }, ""},
      {cs, [](PowerInput &p) { p.velocity = "x"; },
       "\nPropeler ideal velocity Error : input must be decimal number with . as the decimal "
       "separator."},
      {fixed, [](PowerInput &p) { p.diameter = "0,8"; },
       "\nPropeller diameter Error : input must be decimal number with . as the decimal "
       "separator."},
      {fixed, [](PowerInput &p) { p.columns = 5; },
       "\nPower/RPM table incomplete. Fill the first columns before using the last ones. "
       "\npower_5 Error : input must be decimal number with . as the decimal separator."
       "\nprop_RPM_5 Error : input must be decimal number with . as the decimal separator."},
  };
  for (const auto &c : cases) {
    NewModelInput in = named(c.type);
    // The edit must reach the frame that belongs to the type, since the others are not checked.
    // Both branches are lvalues, so the field changes inside the input itself.
    c.edit(c.type == fixed ? in.fixed_pitch : in.constant_speed);
    EXPECT_EQ(errors_of(in), c.expected) << c.expected.toStdString();
  }
  // One cell of the first four columns brings in all eight checks.
  NewModelInput in = named(fixed);
  in.fixed_pitch.rpm[2] = "2500";
  const QString e = errors_of(in);
  // Eight cells are checked and one is filled, so seven messages remain, each with one line break.
  EXPECT_EQ(e.count('\n'), 7);
  EXPECT_TRUE(e.startsWith("\npower_1 Error")) << e.toStdString();
  EXPECT_TRUE(
      e.endsWith("\nprop_RPM_4 Error : input must be decimal number with . as the "
                 "decimal separator."));
}

// Unit conversions: 100 kW times 1.341022 is 134.1022 HP, 60 in times 0.0254 is 1.524 m, and 90
// kph divided by 3.6 is 25 m/s.
TEST(NewModelRecord, FixedPitchConversionsAndTable) {
  NewModelInput in = named("Power model (fixed pitch propeller)");
  PowerInput &p = in.fixed_pitch;
  p.power = "100";
  p.power_unit = "kW";
  p.diameter = "60";
  p.diameter_unit = "in";
  p.velocity = "90";
  p.velocity_unit = "kph";
  p.table_unit = "kW";
  const std::array<const char *, 4> rpm{"2500", "2000", "2700", "2000"};
  // Column c gets the power 10 * (c + 1), so 2500, 2000, 2700 and 2000 pair with 10, 20, 30 and 40
  // kW. The distinct powers make it possible to tell the two 2000 columns apart after sorting.
  for (int c = 0; c < 4; ++c) p.rpm[c] = rpm[c], p.pow[c] = QString::number(10 * (c + 1));
  // This check works on a copy, so the sorted table below is the work of build_record alone.
  ASSERT_EQ(errors_of(in), "");
  const Json r = build_record(in);
  EXPECT_DOUBLE_EQ(r["engine_power"].get<double>(), 134.1022);
  EXPECT_DOUBLE_EQ(r["propeller_diameter"].get<double>(), 1.524);
  EXPECT_DOUBLE_EQ(r["propeller_velocity"].get<double>(), 25.0);
  std::vector<std::string> keys;
  // Keys are collected in iteration order, so the comparison covers their order as well as their
  // presence.
  for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"engine_power", "engine_powerloss", "RPM-max",
                                            "RPM-ideal", "global_eff_coef", "propeller_diameter",
                                            "propeller_velocity", "full_throttle_power_table"}));
  // Sorted by speed, stable: the two 2000 columns keep their order (20 then 40).
  const Json &t = r["full_throttle_power_table"];
  ASSERT_EQ(t.size(), 4u);
  const std::vector<std::pair<double, double>> want{
      {2000, 20 * 1.341022}, {2000, 40 * 1.341022}, {2500, 10 * 1.341022}, {2700, 30 * 1.341022}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(t[i][0].get<double>(), want[i].first);
    EXPECT_DOUBLE_EQ(t[i][1].get<double>(), want[i].second);
  }
}

TEST(NewModelRecord, ConstantSpeedVelocities) {
  NewModelInput in = named("Power model (constant speed propeller)");
  in.constant_speed.velocity = "90";
  in.constant_speed.velocity_max = "108";
  // One unit serves both velocities: 90 and 108 kph become 25 and 30 m/s. The power table was left
  // blank and is stored as an empty array, still counted among the nine keys.
  in.constant_speed.velocity_unit = "kph";
  ASSERT_EQ(errors_of(in), "");
  const Json r = build_record(in);
  EXPECT_DOUBLE_EQ(r["propeller_v1"].get<double>(), 25.0);
  EXPECT_DOUBLE_EQ(r["propeller_v2"].get<double>(), 30.0);
  EXPECT_EQ(r["full_throttle_power_table"], Json::array());
  EXPECT_EQ(r.size(), 9u);
}

TEST(NewModelChecks, CustomCoefficientTable) {
  struct Case {
    std::vector<std::array<QString, 3>> lines;
    QString expected;
  };
  // A line holds J, Cp and Ct. The third case is the second one shuffled, which shows that the
  // typing order is free, and it is used again below by its index, so new cases belong after it.
  // An unreadable line is numbered as typed. The last case breaks three rules at once and gets
  // three messages: no line with J = 0, and at the highest J a Ct that is not 0 and a Cp that is.
  const std::vector<Case> cases{
      {{}, "\nCoefficients table incomplete. There must be at least 3 lines in this table. "},
      {{{"0", "0.04", "0.09"}, {"0.8", "0.03", "0.04"}, {"1.2", "0.01", "0"}}, ""},
      {{{"1.2", "0.01", "0"}, {"0", "0.04", "0.09"}, {"0.8", "0.03", "0.04"}}, ""},
      {{{"0", "0.04", "0.09"}, {"0.8", "0.03", "0.04"}, {"1.2", "0.01", "0"}, {"0,8", "1", "2"}},
       "\nError in table: 4th line cannot be converted to numeric values. 0,8 1 2 "},
      {{{"0.1", "0.04", "0.09"}, {"0.8", "0.03", "0.04"}, {"1.2", "0", "0.1"}},
       "\nThe coefficients table must contain a line with values for Advance_ratio = 0"
       "\nThe line in the coefficients table having the highest advance ratio value must have "
       "a Ct = 0"
       "\nThe last line in the coefficients table cannot have J = 0 , nor CP = 0"},
  };
  for (const auto &c : cases) {
    NewModelInput in = named("Power model (custom coefficients)");
    in.cpct_lines = c.lines;
    EXPECT_EQ(errors_of(in), c.expected) << c.expected.toStdString();
  }
  NewModelInput in = named("Power model (custom coefficients)");
  in.cpct_lines = cases[2].lines;
  // The record splits the lines into columns sorted by J, and Cp and Ct move with their J: the
  // line typed first, with J = 1.2, ends up last.
  const Json r = build_record(in);
  EXPECT_EQ(r["J_values"], Json::array({0.0, 0.8, 1.2}));
  EXPECT_EQ(r["Ct_values"], Json::array({0.09, 0.04, 0.0}));
  EXPECT_EQ(r.size(), 8u);
}

TEST(NewModelChecks, AeroCoefTable) {
  NewModelInput in = named("Aero. Coef. model");
  // Blank coefficients are allowed and a word is not, so of the second row only abc is reported.
  in.coefs = {{"0", "0", "0.02", "", "0.1", "", "", ""},
              {"2", "0", "0.03", "", "0.3", "", "abc", ""}};
  EXPECT_EQ(errors_of(in),
            "\nCm line 2 input Error : input must be decimal number with . as the decimal "
            "separator.");
  in.coefs[1][6] = "-0.01";
  ASSERT_EQ(errors_of(in), "");
  const Json r = build_record(in);
  // A blank cell becomes null in the record and not 0, which keeps a missing coefficient distinct
  // from a measured zero.
  EXPECT_TRUE(r["data"][1][3].is_null());
  EXPECT_DOUBLE_EQ(r["data"][1][6].get<double>(), -0.01);
  // The angle in the second column is required, unlike the coefficients after it.
  in.coefs[0][1] = "";
  EXPECT_TRUE(errors_of(in).startsWith("\nAoS line 1 input Error"));
}

TEST(NewModelChecks, DataSetTypes) {
  // These kinds of model get their data from an import or a computation, so a missing result gives
  // one general sentence instead of a message per field.
  const std::vector<std::pair<QString, QString>> cases{
      {"Exchanger model", "\nExchanger model could not be created. Check the inputs given."},
      {"Airfoil model", "\nAirfoil model could not be created. File import failed."},
      {"Fuel consumption model",
       "\nFuel consumption model could not be created. Check the inputs given."},
      {"Electricity consumption model",
       "\nElectricity consumption model could not be created. Check the inputs given."}};
  for (const auto &[type, text] : cases) EXPECT_EQ(errors_of(named(type)), text);
  NewModelInput in = named("Exchanger model");
  in.exchanger = ExchangerData{{10, 20, 30, 40}, {1, 2, 3, 4}, {5, 6, 7, 8}};
  EXPECT_EQ(errors_of(in), "");
  EXPECT_EQ(build_record(in)["velocity_values"], Json::array({10.0, 20.0, 30.0, 40.0}));
}

TEST(NewModelConsumption, UnitsAndRefusals) {
  const std::vector<QString> speeds{"1000", "2000", "3000", "4000"};
  const std::vector<QString> ones{"1", "1", "1", "1"};
  // Results are in kg/hr/kW: one pound is 0.45359237 kg and one kW is 1.341022 HP, and their
  // product is about 0.608277.
  auto r = compute_consumption(speeds, ones, "lbs/hr/HP", false);
  ASSERT_TRUE(r.data);
  EXPECT_DOUBLE_EQ(r.data->conso_values[0], 0.6082772428664673);
  // Going from per HP to per kW multiplies by 1.341022, so 10 A/HP becomes 13.41022.
  r = compute_consumption(speeds, {"10", "10", "10", "10"}, "A/HP", true);
  ASSERT_TRUE(r.data);
  EXPECT_DOUBLE_EQ(r.data->conso_values[0], 13.41022);
  // The second 2000 is the one blamed, so the message names column 3. Any refusal comes back
  // without data.
  r = compute_consumption({"1000", "2000", "2000", "4000"}, ones, "kg/hr/kW", false);
  EXPECT_FALSE(r.data);
  EXPECT_EQ(r.message, "column3_line1 Error : each propeller speed may be given only once.");
  r = compute_consumption({"1000", "", "3000", "4000"}, ones, "kg/hr/kW", false);
  EXPECT_FALSE(r.data);
  EXPECT_EQ(r.message,
            "column2_line1Error : input must be decimal number with . as the decimal separator.");
}

// Two ranges that meet at 30°. With the other fields blank, and so 0, the pitch contribution jumps
// there by exactly the given offset.
std::vector<CommandRow> two_rows(double offset) {
  std::vector<CommandRow> rows(2);
  rows[0].end_angle = "30";
  rows[1].offset[0] = QString::number(offset);
  return rows;
}

TEST(NewModelCommandMix, ContinuityRule) {
  NewModelInput in = named("Command mixing model");
  // A jump of 0.1 is still accepted and 0.11 is not.
  in.command_ranges = two_rows(0.1);
  EXPECT_EQ(errors_of(in), "");
  in.command_ranges = two_rows(0.11);
  EXPECT_EQ(errors_of(in),
            "\nDiscontinuity error: pitch command contribution is discontinuous at 30.0°");
  in.name = "";  // any failed check hides the continuity lines
  EXPECT_EQ(errors_of(in), "\nname inputError : input is empty");
  // Three rows: yaw at 30, pitch and roll at 60, in that order.
  in.name = "m";
  // Fresh rows, so that the pitch offset set above does not linger. Yaw goes from 0 to 1 at 30 and
  // stays at 1 after 60, so it is reported once. Messages go by angle first and then by command.
  in.command_ranges = std::vector<CommandRow>(3);
  in.command_ranges[0].end_angle = "30";
  in.command_ranges[1].end_angle = "60";
  in.command_ranges[1].offset[1] = "1";
  in.command_ranges[2].offset[1] = "1";
  in.command_ranges[2].offset[0] = "1";
  in.command_ranges[2].offset[2] = "-1";
  EXPECT_EQ(errors_of(in),
            "\nDiscontinuity error: yaw command contribution is discontinuous at 30.0°"
            "\nDiscontinuity error: pitch command contribution is discontinuous at 60.0°"
            "\nDiscontinuity error: roll command contribution is discontinuous at 60.0°");
  // A continuous kink: pitch 1*x then 2*x-30 meet at 30.
  in.command_ranges = two_rows(0);
  in.command_ranges[0].coef[0] = "1";
  in.command_ranges[1].coef[0] = "2";
  in.command_ranges[1].offset[0] = "-30";
  // Called directly and not through errors_of, because the blanks it fills with 0 must remain in
  // this input for build_record.
  EXPECT_EQ(error_text(check_inputs(in)), "");
  EXPECT_EQ(in.command_ranges[0].offset[3], "0");  // empties became 0
  const Json v = build_record(in)["command_mixing_values"];
  ASSERT_EQ(v.size(), 2u);
  // No start angle is typed: the first range opens at -180, and the last one, whose end was left
  // blank, closes at 180. Item 3 of a row is the pitch offset.
  EXPECT_EQ(v[0][0].get<double>(), -180.0);
  EXPECT_EQ(v[0][1].get<double>(), 30.0);
  EXPECT_EQ(v[1][1].get<double>(), 180.0);
  EXPECT_EQ(v[1][3].get<double>(), -30.0);
}

TEST(NewModelCommandMix, RangeAngleChecks) {
  std::vector<CommandRow> rows(3);
  rows[0].end_angle = "40";
  // The same rows go through three checks, with only the second end angle changed: 20 falls below
  // the 40 before it, 180 sits on the excluded limit, and a is no number, which is then the only
  // thing reported.
  rows[1].end_angle = "20";
  EXPECT_EQ(error_text(check_command_mix(rows)),
            "\nRange angles error angle value should increase at each step given.");
  rows[1].end_angle = "180";
  EXPECT_EQ(error_text(check_command_mix(rows)),
            "\nRange angles error all angles given should be strictly superior to -180° and "
            "strictly inferior to +180°.");
  rows[1].end_angle = "a";
  EXPECT_EQ(error_text(check_command_mix(rows)),
            "\nRange angle input 2 Error : input must be decimal number with . as the decimal "
            "separator.");
}

TEST(NewModelCommandMix, ContributionCurve) {
  std::vector<CommandRow> rows(1);
  rows[0].coef[0] = "0.5";
  rows[0].offset[0] = "2";
  // Called for its side effect: it fills the blank fields with 0 before command_mixing_values
  // converts them to numbers.
  check_command_mix(rows);
  const Curve c = contribution_curve(command_mixing_values(rows), "pitch");
  // One point per degree from -40 to 40, both ends included. With 0.5 * x + 2 the ends are -18 and
  // 22.
  ASSERT_EQ(c.x.size(), 81u);
  EXPECT_EQ(c.x.front(), -40);
  EXPECT_EQ(c.y.front(), -18);
  EXPECT_EQ(c.y.back(), 22);
  EXPECT_EQ(c.y[50], 7);  // x = 10
}

TEST(NewModelImports, Airfoil) {
  const auto selig = parse_airfoil(fixture("selig_af2412.dat"));
  EXPECT_TRUE(selig.ok);
  EXPECT_EQ(selig.x_c.size(), 81u);
  EXPECT_DOUBLE_EQ(selig.x_c.front(), 1.0);
  const auto led = parse_airfoil(fixture("lednicer_af2412.dat"));
  EXPECT_TRUE(led.ok);
  EXPECT_EQ(led.message, "File imported. 82 valid points detected.");
  for (double x : led.x_c) EXPECT_LE(x, 1.0);  // the count line is no point
  // The limit lies between the two fixtures: 19 points are accepted and 18 are refused.
  EXPECT_EQ(parse_airfoil(fixture("airfoil_19_points.dat")).message,
            "File imported. 19 valid points detected.");
  const auto few = parse_airfoil(fixture("airfoil_18_points.dat"));
  EXPECT_FALSE(few.ok);
  EXPECT_EQ(few.message,
            "Import failed. Not enough lines. An airfoil definition should have more than 20 "
            "points.");
  // Line numbers count the name line and blank lines, which is how the faulty line in the first
  // text is number 7. A line that cannot be read is reported instead of the lack of points,
  // although these texts are short as well.
  const std::vector<std::pair<QString, QString>> bad{
      {"name\n0 0\n0.1 0.01\n\n0.2 0.02\n0.3 0.03\n0.5 abc\n", " Error reading line 7."},
      {"name\n0,5 0,01\n", " Error reading line 2."},
      {"",
       "Import failed. Not enough lines. An airfoil definition should have more than 20 "
       "points."}};
  for (const auto &[text, msg] : bad) EXPECT_EQ(parse_airfoil(text).message, msg);
}

TEST(NewModelImports, CoefficientTable) {
  const auto good = parse_coef_table(fixture("coefs_good.csv"));
  EXPECT_TRUE(good.ok);
  EXPECT_EQ(good.message, "File imported. 3 valid points detected.");
  ASSERT_EQ(good.rows.size(), 3u);
  EXPECT_EQ(good.rows[2][6], "");  // a word as coefficient becomes empty
  // Cells are kept as text, just as if they had been typed into the form.
  EXPECT_EQ(good.rows[0][2], "0.02");
  // Faults on different lines are gathered into one message. A bad angle refuses the import, while
  // a bad coefficient is merely blanked.
  EXPECT_EQ(parse_coef_table(fixture("coefs_bad.txt")).message,
            "Import failed. Missing values on line 3. Invalid angle value on line 6.");
  EXPECT_EQ(parse_coef_table(fixture("coefs_decimal_comma.txt")).message,
            "Import failed. Decimal comma on line 2: use . as the decimal separator.");
  // Comment and blank lines do not count as data.
  EXPECT_EQ(parse_coef_table("# only a comment\n\n").message,
            "Import failed. Not enough lines. You must define coefficients for at least 1 "
            "angular value.");
}

TEST(NewModelImports, PropellerTable) {
  const auto good = parse_cpct_table(fixture("cpct_good.dat"));
  EXPECT_TRUE(good.ok);
  EXPECT_EQ(good.message, "File imported. 4 valid lines detected.");
  EXPECT_EQ(good.rows[1], (QStringList{"0.4", "0.042", "0.075"}));
  const auto comma = parse_cpct_table(fixture("cpct_decimal_comma.dat"));
  EXPECT_FALSE(comma.ok);
  EXPECT_EQ(comma.message,
            "Import failed. Decimal comma on line 2: use . as the decimal separator.");
  // Unlike in the coefficient table, a word refuses its line. That leaves one valid line out of
  // the three needed, so both reasons are given.
  EXPECT_EQ(parse_cpct_table("0 1 2\n0.2 x 1\n").message,
            "Import failed. Invalid values on line 2. Not enough lines. You must define "
            "coefficients for at least 3 advance ratio value.");
  EXPECT_EQ(parse_cpct_table("0.2;0.05;0.04\n1 2 3\n1 2 3\n1 2 3\n").message,
            "Import failed. Missing values on line 1.");
  // The accepted forms match what Python's float() takes: single underscores between digits, a
  // bare leading or trailing point, and nan or inf in any case. A field that passes may therefore
  // still not be a finite number.
  const std::vector<std::pair<QString, bool>> fields{
      {"1e-2", true}, {"+.5", true},   {"5.", true},   {"1_000", true}, {"nan", true},
      {"-Inf", true}, {"1__0", false}, {"0,5", false}, {".", false},    {"", false}};
  for (const auto &[f, ok] : fields) EXPECT_EQ(is_number_field(f), ok) << f.toStdString();
}

TEST(NewModelCreate, WritesProjectFileAndRefusesOnFailure) {
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  models_test::add_project(state, "P1", "VLM");
  NewModelInput in = named("Airfoil model");
  // Set by hand in place of a file import, which would otherwise supply the flag and the text.
  in.airfoil_ok = true;
  in.airfoil_data = fixture("selig_af2412.dat");
  auto res = create_model(state, "P1", in, build_record(in));
  ASSERT_TRUE(res.model) << res.error.toStdString();
  EXPECT_EQ(state.model_list.size(), 1u);
  const auto data = serialization::read_project_data_json("P1");
  ASSERT_EQ(data.models.size(), 1u);
  EXPECT_EQ(data.models[0]->param_dict["airfoil_data"].get<std::string>(),
            in.airfoil_data.toStdString());
  // A folder where the project file should be: the write fails, nothing is added.
  const QString file = state.data_dir + "/P1/project-data.json";
  // The file written by the first creation has to go first, since mkpath cannot make a folder
  // where a file stands.
  QFile::remove(file);
  QFile::remove(state.data_dir + "/P1/project-recovery.json");
  ASSERT_TRUE(QDir().mkpath(file));
  // A new name, so that the refusal cannot be put down to a clash with m1.
  in.name = "m2";
  res = create_model(state, "P1", in, build_record(in));
  EXPECT_FALSE(res.model);
  EXPECT_FALSE(res.error.isEmpty());
  // Still the one model from the first creation: a failed write must not leave m2 in memory.
  EXPECT_EQ(state.model_list.size(), 1u);
}

}  // namespace

namespace {

TEST(NewModelExchanger, FitAndRefusals) {
  using models::compute_exchanger;
  const std::vector<QString> v{"36", "72", "108", "144"};
  const std::vector<QString> p{"30", "100", "210", "360"};
  const std::vector<QString> h{"2", "3.5", "4.5", "5"};
  auto r = compute_exchanger(v, p, h, "kph", 4);
  ASSERT_TRUE(r.data) << r.message.toStdString();
  // Velocities are stored in m/s, so 36 kph becomes 10.
  EXPECT_EQ(r.data->velocity_values, (std::vector<double>{10, 20, 30, 40}));
  ASSERT_EQ(r.calculated_pressdrops.size(), 4u);
  // A least-squares fit of p = a V² + b V through the origin (numpy oracle).
  const QByteArray fit = test_support::run_python(
      "import numpy as np\n"
      "V=np.array([10.,20,30,40]); P=np.array([30.,100,210,360])\n"
      "c,*_=np.linalg.lstsq(np.c_[V**2,V],P,rcond=None); print(c[0], c[1])\n");
  const QStringList c = QString::fromUtf8(fit).split(' ');
  ASSERT_EQ(c.size(), 2);
  EXPECT_NEAR(r.coefs_pressdrop[0], c[0].toDouble(), 1e-9);
  EXPECT_NEAR(r.coefs_pressdrop[1], c[1].toDouble(), 1e-9);
  // A blank velocity leaves three complete columns out of four, which is too few for a model.
  EXPECT_EQ(compute_exchanger({"10", "", "30", "40"}, p, h, "m/s", 4).message,
            "Add more data to compute a model.");
  EXPECT_EQ(compute_exchanger({"10", "0", "30", "40"}, p, h, "m/s", 4).message,
            "velocity_2 Error : input must be strictly superior to 0.");
  // With a single velocity the squared and linear terms cannot be told apart, as only the sum 100
  // * a + 10 * b is known, so the input is refused before any fit is returned.
  const auto same = compute_exchanger({"10", "10", "10", "10"}, p, h, "m/s", 4);
  EXPECT_FALSE(same.data);
  EXPECT_EQ(same.message, "velocity Error : the velocities must differ from column to column.");
}

}  // namespace
