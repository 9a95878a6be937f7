/*
 * Builds vortex-lattice datasets from AVL force listings and checks each stage: the raw sums per
 * file, the rows sorted by angle, the records per surface, and the curves resampled to 200 rows.
 * Most tests write small listings into a temporary folder with the support helpers and construct
 * the dataset on that folder. The real listings are checked against a Python script that reads and
 * interpolates them independently. The queries for minimum drag, best lift-to-drag ratio and stall
 * are then run on the resampled rows.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "core/Json.h"
#include "morvix/AeroDataSetVLM.h"
#include "morvix/AeroDataSetVLM_pitch_and_yaw.h"
#include "morvix_support.h"
#include "support/test_support.h"
#include "vlm/listing_readers.h"
#include "vlm_dataset_support.h"

namespace {

using morvix::AeroDataSetVLM;
using morvix::AeroDataSetVLM_pitch_and_yaw;
using morvix::is_NA;
using morvix::PointResult;
using morvix::Table;
using namespace vlm_dataset_test;

// The analysis type decides whether a constructor reads any files: AeroDataSetVLM reads for this
// one, the pitch-and-yaw class for the next one, and each stays empty when given the other's type.
const char *const forward = "Forward long. stab. limit (VLM)";
const char *const sideslip = "Aerodynamics-and-sideslip";

QString fixtures() {
  return QString(NIMBREL_FIXTURES_DIR) + "/avl";
}

// Scipy's Akima curve and an independent fixed-column reading of the real
// listings: the oracle of the fixture tests.
Json python_oracle(const QString &name, bool yaw) {
  // The listing is cut by column because neighbouring fields can touch: 2 + 1 + 9 characters come
  // first, so CL is at 12 to 20, CD at 20 to 28, and so on. Each row becomes aoa, aoy, CD, CY, CL,
  // Cl, Cm, Cn, an order the index numbers in the tests below rely on. A sweep keeps the rows
  // whose other angle is zero.
  const QString code = R"PY(
import json, math, os, sys
import numpy as np
from scipy.interpolate import Akima1DInterpolator
folder, name, yaw, cdmin = sys.argv[1], sys.argv[2], sys.argv[3] == "1", float(sys.argv[4])
rows = []
for f in os.listdir(folder):
    ext = f[f.rfind("."):]
    if f != name + ext or not ext.startswith(".aoa"):
        continue
    if yaw:
        aoa = float(ext[4:].split("aos")[0]); aoy = float(ext.split("aos")[1])
    else:
        aoa = float(ext[4:]); aoy = 0.0
    b = math.radians(aoy)
    s = [cdmin, 0, 0, 0, 0, 0]  # CD CY CL Cl Cm Cn
    lines = open(os.path.join(folder, f)).read().split("\n")
    i = [k for k, l in enumerate(lines) if l.startswith(" n      Area      CL")][0] + 1
    while lines[i].strip():
        l = lines[i]
        v = [float(l[12 + 8 * k:20 + 8 * k]) for k in range(6)]  # CL CD Cm CY Cn Cl
        CL, CD, Cm, CY, Cn, Cl = v
        s[0] += CD * math.cos(b) - CY * math.sin(b)
        s[1] += CY * math.cos(b) + CD * math.sin(b)
        s[2] += CL
        s[3] += Cl * math.cos(b) + Cm * math.sin(b)
        s[4] += Cm * math.cos(b) - Cl * math.sin(b)
        s[5] += Cn
        i += 1
    rows.append([aoa, aoy] + s)
def sweep(key, zero):
    r = sorted([x for x in rows if x[zero] == 0], key=lambda x: x[key])
    a = np.array([x[key] for x in r]); g = np.linspace(a[0], a[-1], 200)
    cols = [Akima1DInterpolator(a, np.array([x[c] for x in r]))(g).tolist() for c in range(2, 8)]
    return {"raw": r, "grid": g.tolist(), "curves": cols}
print(json.dumps({"aoa": sweep(0, 1), "aoy": sweep(1, 0) if yaw else None}))
)PY";
  // The last argument is the minimum drag and must equal the 0.0123 that the fixture tests give
  // their analyses, or every drag value would be off.
  const QByteArray out =
      test_support::run_python(code, {fixtures(), name, yaw ? "1" : "0", "0.0123"});
  return Json::parse(out.toStdString());
}

TEST(AeroDataSetVLM, TwoPartListingGivesTheSumsAndThePartRecords) {
  QTemporaryDir dir;
  // The digits after ".aoa" are the angle of attack, so this file gives a row at 12 degrees.
  write(dir.filePath("wing.aoa12"),
        listing({wing(0.5, 0.01, -0.05), wing(0.02, 0.002, -0.1, 0, 0, 0, "Tail")}));
  const AeroDataSetVLM ds(analysis("wing", forward, 0.0150), dir.path());
  ASSERT_EQ(ds.data.size(), 1u);
  const auto &row = ds.data[0];
  EXPECT_EQ(row[0], 12.0);
  // The drag sum starts from the minimum drag of the analysis: 0.0150 + 0.01 + 0.002. Lift and
  // moment start from zero.
  EXPECT_NEAR(row[1], 0.0270, 1e-12);
  EXPECT_NEAR(row[2], 0.5200, 1e-12);
  EXPECT_NEAR(row[3], -0.1500, 1e-12);
  ASSERT_EQ(ds.data_parts[0].size(), 2u);
  // A record holds name, CD, CL and Cm, unlike the listing, where CL comes first. The minimum drag
  // belongs to the sum and is not added to a part.
  EXPECT_EQ(ds.data_parts[0][0], (morvix::VLMPartRecord{"Wing", 0.01, 0.5, -0.05}));
  EXPECT_EQ(ds.data_parts[0][1], (morvix::VLMPartRecord{"Tail", 0.002, 0.02, -0.1}));
  EXPECT_EQ(ds.sorted_parts, ds.data_parts);
  // A single angle spans no interval, so there is nothing to resample.
  EXPECT_TRUE(ds.interpolated_data.empty());
}

TEST(AeroDataSetVLM, FieldsRunTogetherStarsAndNames) {
  struct Case {
    Surface surface;
    morvix::VLMPartRecord expected;
  };
  const std::vector<Case> cases = {
      // CD and Cm touch: "  0.0123-10.0456".
      {wing(0.3, 0.0123, -10.0456, 0, 0, 0, "Fin"), {"Fin", 0.0123, 0.3, -10.0456}},
      // A value too wide for its field is printed as stars: that coefficient is 0.
      {{{std::nullopt, 0.02, -0.03, 0, 0, 0, 0, 0}, "Main wing"}, {"Main wing", 0.02, 0.0, -0.03}},
      {wing(0.1, 0.01, 0.0, 0, 0, 0, "Main wing left"), {"Main wing", 0.01, 0.1, 0.0}},
      // A name with periods stays whole.
      {wing(0.1, 0.01, 0.0, 0, 0, 0, "Wing.v1.2"), {"Wing.v1.2", 0.01, 0.1, 0.0}},
  };
  for (const Case &c : cases) {
    // A new folder for each case keeps the listing of the previous case out of the dataset.
    QTemporaryDir dir;
    write(dir.filePath("w.aoa3"), listing({c.surface}));
    const AeroDataSetVLM ds(analysis("w", forward, 0.01), dir.path());
    // at() throws when no row was read, where operator[] would be undefined behaviour.
    ASSERT_EQ(ds.data_parts.at(0).size(), 1u) << c.expected.name.toStdString();
    const auto &p = ds.data_parts[0][0];
    EXPECT_EQ(p.name, c.expected.name);
    EXPECT_NEAR(p.CD, c.expected.CD, 1e-12) << c.expected.name.toStdString();
    EXPECT_NEAR(p.CL, c.expected.CL, 1e-12);
    EXPECT_NEAR(p.Cmm, c.expected.Cmm, 1e-12);
    // Stars in the CL field leave the drag untouched: that case gives 0.01 + 0.02 = 0.03.
    EXPECT_NEAR(ds.data[0][1], 0.01 + c.expected.CD, 1e-12);
  }
}

TEST(AeroDataSetVLM, TableEndsAtTheFirstBlankLineAndAHeaderlessListingGivesCdmin) {
  QTemporaryDir dir;
  // A second table further down is not read.
  write(dir.filePath("w.aoa0"),
        listing({wing(0.1, 0.01, 0)}) + header() + "\n" + surface_line(1, wing(5, 5, 5)) + "\n");
  write(dir.filePath("w.aoa5"), " nothing AVL would call a table\n");
  const AeroDataSetVLM ds(analysis("w", forward, 0.02), dir.path());
  ASSERT_EQ(ds.sorted_data.size(), 2u);
  // The drag is written as a sum so that it rounds as the dataset's own addition does, which lets
  // the rows be compared exactly. Had the second table been read, its values of 5 would show here.
  EXPECT_EQ(ds.sorted_data[0], (morvix::Row{0, 0.02 + 0.01, 0.1, 0}));
  // A listing without a table still gives a row for its angle, with the minimum drag, zero lift
  // and moment, and no parts.
  EXPECT_EQ(ds.sorted_data[1], (morvix::Row{5, 0.02, 0, 0}));
  EXPECT_TRUE(ds.sorted_parts[1].empty());
}

TEST(AeroDataSetVLM, OnlyThisAnalysissListingsAreRead) {
  QTemporaryDir dir;
  // Written out of order, so the ascending list checked below has to come from sorting.
  for (const char *name : {"w.aoa4", "w.aoa-2", "w.aoa0"})
    write(dir.filePath(name), listing({wing(0.1, 0.01, 0)}));
  // Passed over: other analyses (also one named "w.v2"), other outputs, a
  // fractional angle, a stability listing.
  for (const char *name :
       {"tail.aoa4", "w.v2.aoa6", "w.avl", "w.log", "w.aoa2.5", "w.STaoa0aos0", "xw.aoa1"})
    write(dir.filePath(name), listing({wing(9, 9, 9)}));
  const AeroDataSetVLM ds(analysis("w", forward), dir.path());
  EXPECT_EQ(ds.aoa_list(), (std::vector<double>{-2, 0, 4}));
  EXPECT_EQ(ds.data.size(), 3u);
  EXPECT_EQ(ds.interpolated_data.size(), 200u);
  for (double CL : ds.CL_list()) EXPECT_DOUBLE_EQ(CL, 0.1);
}

TEST(AeroDataSetVLM, FailuresReachTheCaller) {
  QTemporaryDir dir;
  EXPECT_THROW(AeroDataSetVLM(analysis("w", forward), dir.filePath("missing")), vlm::ListingError);
  // The suffix has no number after "aoa", so no angle can be taken from it.
  write(dir.filePath("w.aoa"), listing({}));
  EXPECT_THROW(AeroDataSetVLM(analysis("w", forward), dir.path()), vlm::ListingError);
  // Left in place, this file would go on throwing and hide whether the next one is refused.
  QFile::remove(dir.filePath("w.aoa"));
  QFile f(dir.filePath("w.aoa3"));
  f.open(QIODevice::WriteOnly);
  // The byte 0xff cannot occur in UTF-8. It is written through QFile directly because the write()
  // helper encodes its text as UTF-8.
  f.write("\xff\xfe not UTF-8\n");
  // Closing flushes the bytes to disk before the constructor opens the file.
  f.close();
  EXPECT_THROW(AeroDataSetVLM(analysis("w", forward), dir.path()), vlm::ListingError);
}

TEST(AeroDataSetVLM, OtherTypesReadNothing) {
  morvix_test::LogCapture log;
  // The logger is shared with the other tests, so its level is saved here and put back after the
  // loop.
  const auto level = morvix::logger()->level();
  morvix::logger()->set_level(spdlog::level::debug);
  test_support::ScopedAppState state;  // no project folder at all
  for (const char *type : {"Aerodynamics", "Aerodynamics-and-sideslip", "Custom (VLM)"}) {
    const AeroDataSetVLM ds(analysis("w", type));
    EXPECT_EQ(ds.type, type);
    EXPECT_TRUE(ds.data.empty() && ds.sorted_data.empty() && ds.interpolated_data.empty());
    // On empty rows the minimum search gives 99999999 and the maximum search gives 0, each with
    // "NA" in place of the angle. Callers have to expect these values.
    EXPECT_EQ(ds.cdmin(), (PointResult{99999999, "NA"}));
    EXPECT_EQ(ds.ld_ratio_max(), (PointResult{0, "NA"}));
    EXPECT_EQ(ds.cd_0lift(), (PointResult{"NA", "NA"}));
    EXPECT_EQ(ds.stall(), (PointResult{"NA", "NA"}));
    EXPECT_TRUE(ds.interpolated_LDratio_list().empty() && ds.Cmm_list().empty());
  }
  morvix::logger()->set_level(level);
  EXPECT_TRUE(log.contains("OTHER|An AeroDataSetVLM was created for w."));
}

TEST(AeroDataSetVLM, ReadsTheProjectsVLMFolderInTheDataDirectory) {
  test_support::ScopedAppState state;
  // "p" is the default project name of the analysis() helper; with no folder argument the dataset
  // looks in that project's VLM folder.
  const QString folder = state.data_dir() + "/p/VLM";
  QDir().mkpath(folder);
  write(folder + "/w.aoa0", listing({wing(0.1, 0.01, 0)}));
  write(folder + "/w.aoa10", listing({wing(1.1, 0.05, -0.2)}));
  const AeroDataSetVLM ds(analysis("w", forward, 0.0));
  ASSERT_EQ(ds.interpolated_data.size(), 200u);
  // Two rows: the straight line between them.
  for (std::size_t i = 0; i < 200; ++i) {
    // 200 rows enclose 199 intervals, so row 0 is at 0 degrees and row 199 at 10.
    const double t = static_cast<double>(i) / 199;
    EXPECT_NEAR(ds.interpolated_data[i][0], 10 * t, 1e-12);
    EXPECT_NEAR(ds.interpolated_data[i][1], 0.01 + 0.04 * t, 1e-12);
    EXPECT_NEAR(ds.interpolated_data[i][2], 0.1 + 1.0 * t, 1e-12);
    EXPECT_NEAR(ds.interpolated_data[i][3], -0.2 * t, 1e-12);
  }
  // The last row must hit the last angle and its lift exactly, without rounding left over from the
  // grid steps.
  EXPECT_EQ(ds.interpolated_data.back()[0], 10.0);
  EXPECT_EQ(ds.interpolated_data.back()[2], 1.1);
  // A project name that would leave the data directory is refused.
  EXPECT_ANY_THROW(AeroDataSetVLM(analysis("w", forward, 0.0, "../p")));
}

TEST(AeroDataSetVLM, RealListingsGiveTheirPrintedSumsAndScipysAkimaCurves) {
  const Json oracle = python_oracle("fw_fwd", false);
  // Stops the test when the script gave no result, before its fields are indexed.
  ASSERT_TRUE(oracle.is_object()) << "python3 with numpy and scipy is needed";
  const AeroDataSetVLM ds(analysis("fw_fwd", forward, 0.0123), fixtures());
  const Json &raw = oracle["aoa"]["raw"];
  ASSERT_EQ(ds.sorted_data.size(), 9u);
  ASSERT_EQ(raw.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(ds.sorted_data[i][0], 3.0 * static_cast<double>(i));
    // The script's rows carry the sideslip angle and CY as well, so CD, CL and Cm are its columns
    // 2, 4 and 6 against 1, 2 and 3 in the dataset.
    EXPECT_NEAR(ds.sorted_data[i][1], raw[i][2].get<double>(), 1e-12);  // CD
    EXPECT_NEAR(ds.sorted_data[i][2], raw[i][4].get<double>(), 1e-12);  // CL
    EXPECT_NEAR(ds.sorted_data[i][3], raw[i][6].get<double>(), 1e-12);  // Cm
    EXPECT_EQ(ds.sorted_parts[i].size(), 2u);
    // AVL adds "(YDUP)" to the name of a surface mirrored by its YDUPLICATE keyword, so one wing
    // appears as two parts.
    EXPECT_EQ(ds.sorted_parts[i][1].name, "FlyingWing (YDUP)");
  }
  ASSERT_EQ(ds.interpolated_data.size(), 200u);
  const Json &curves = oracle["aoa"]["curves"];
  for (std::size_t k = 0; k < 200; ++k) {
    EXPECT_NEAR(ds.interpolated_data[k][0], oracle["aoa"]["grid"][k].get<double>(), 1e-12);
    // The curve list leaves out the two angles, which puts CD, CL and Cm at 0, 2 and 4. The looser
    // tolerance leaves room for rounding in the two curve evaluations.
    EXPECT_NEAR(ds.interpolated_data[k][1], curves[0][k].get<double>(), 1e-10);
    EXPECT_NEAR(ds.interpolated_data[k][2], curves[2][k].get<double>(), 1e-10);
    EXPECT_NEAR(ds.interpolated_data[k][3], curves[4][k].get<double>(), 1e-10);
  }
  // The lists pair up with the rows, the ratios are formed at the call.
  const auto CL = ds.interpolated_CL_list(), CD = ds.interpolated_CD_list(),
             LD = ds.interpolated_LDratio_list();
  // Exact, because both sides divide the same two doubles.
  for (std::size_t k = 0; k < 200; ++k) EXPECT_EQ(LD[k], CL[k] / CD[k]);
  // Never a stall: the guard asks for a type no vortex-lattice dataset has.
  EXPECT_EQ(ds.stall(), (PointResult{"NA", "NA"}));
  EXPECT_TRUE(is_NA(ds.preliminary_stall()));
}

// --- The queries over resampled rows -------------------------------------

Table rows_of(const std::vector<std::array<double, 3>> &aoa_CD_CL) {
  // Input order is angle, CD, CL; the moment column is filled with zero to give rows of the
  // dataset's width.
  Table t;
  for (const auto &r : aoa_CD_CL) t.push_back({r[0], r[1], r[2], 0.0});
  return t;
}

TEST(AeroDataSetVLM, QueriesOverTheResampledRows) {
  QTemporaryDir dir;
  // The folder is empty, so the rows come only from the assignments below, and this type lets
  // stall() answer.
  AeroDataSetVLM ds(analysis("w", "Aerodynamics-with-stall"), dir.path());
  // The onset: the first pair above 5 degrees whose lift grows less than drag.
  ds.interpolated_data = rows_of({{4, 0.01, 0.4},
                                  {5, 0.02, 0.5},
                                  {6, 0.03, 0.6},
                                  {8, 0.04, 0.7},
                                  {8.5, 0.10, 0.72},
                                  {9, 0.2, 0.6}});
  // From 6 to 8 degrees lift grows by 0.1 and drag by 0.01; from 8 to 8.5 lift grows by 0.02 and
  // drag by 0.06. The result is the lower angle of that second pair.
  EXPECT_EQ(ds.preliminary_stall(), Json(8.0));
  // Stall is the row of highest lift, 0.72 at 8.5 degrees, which comes after the onset at 8.
  EXPECT_EQ(ds.stall(), (PointResult{0.72, 8.5}));
  // The smallest drag is on the first row, where the curve may still be falling beyond the data,
  // so no angle is given. In the second set the minimum is on the middle row and its angle is
  // returned.
  EXPECT_EQ(ds.cdmin(), (PointResult{0.01, "NA"}));
  EXPECT_NEAR(ds.ld_ratio_max().first.get<double>(), 40.0, 1e-9);
  EXPECT_TRUE(is_NA(ds.ld_ratio_max().second));  // on the first row
  // cd_0lift: negative, exactly zero, positive.
  ds.interpolated_data = rows_of({{-4, 0.02, -0.2}, {0, 0.01, 0.0}, {4, 0.03, 0.3}});
  EXPECT_EQ(ds.cd_0lift(), (PointResult{0.01, 0.0}));
  EXPECT_EQ(ds.cdmin(), (PointResult{0.01, 0.0}));
  // The three ratios are -10, 0 and 10.
  EXPECT_NEAR(ds.ld_ratio_max().first.get<double>(), 10.0, 1e-9);
  EXPECT_TRUE(is_NA(ds.ld_ratio_max().second));  // on the last row
}

// --- Pitch and yaw --------------------------------------------------------

TEST(AeroDataSetVLM_pitch_and_yaw, SeventeenRealListingsGiveBothSweeps) {
  const Json oracle = python_oracle("fw_aero", true);
  ASSERT_TRUE(oracle.is_object()) << "python3 with numpy and scipy is needed";
  const AeroDataSetVLM_pitch_and_yaw ds(analysis("fw_aero", sideslip, 0.0123), fixtures());
  // 13 angles of attack and 5 sideslip angles share the condition at zero, which leaves 17 files.
  EXPECT_EQ(ds.data.size(), 17u);
  ASSERT_EQ(ds.sorted_aoa_data.size(), 13u);
  ASSERT_EQ(ds.sorted_aoy_data.size(), 5u);
  std::vector<double> aoa, aoy;
  for (int a = -12; a <= 24; a += 3) aoa.push_back(a);
  for (int a = -6; a <= 6; a += 3) aoy.push_back(a);
  EXPECT_EQ(ds.aoa_list(), aoa);
  EXPECT_EQ(ds.aoy_list(), aoy);
  // The condition at 0 and 0 is in both sweeps.
  EXPECT_EQ(ds.sorted_aoa_data[4], ds.sorted_aoy_data[2]);
  for (const char *sweep : {"aoa", "aoy"}) {
    const bool is_aoa = std::string(sweep) == "aoa";
    const Table &raw = is_aoa ? ds.sorted_aoa_data : ds.sorted_aoy_data;
    const Table &res = is_aoa ? ds.interpolated_aoa_data : ds.interpolated_aoy_data;
    const Json &o = oracle[sweep];
    ASSERT_EQ(res.size(), 200u);
    for (std::size_t i = 0; i < raw.size(); ++i)
      for (std::size_t c = 0; c < 8; ++c)
        EXPECT_NEAR(raw[i][c], o["raw"][i][c].get<double>(), 1e-12);
    for (std::size_t k = 0; k < 200; ++k) {
      EXPECT_NEAR(res[k][0], o["grid"][k].get<double>(), 1e-12);
      // Resampled rows keep only the swept angle before the six coefficients, hence the shift by
      // one; the raw rows keep both angles and match the script column for column.
      for (std::size_t c = 0; c < 6; ++c)
        EXPECT_NEAR(res[k][c + 1], o["curves"][c][k].get<double>(), 1e-10) << sweep << " " << c;
    }
  }
  EXPECT_EQ(ds.interpolated_aoa_list().front(), -12.0);
  EXPECT_EQ(ds.interpolated_aoa_list().back(), 24.0);
  EXPECT_EQ(ds.interpolated_aoy_list().back(), 6.0);
  // The queries answer from the angle-of-attack sweep.
  EXPECT_EQ(ds.cdmin(), morvix::polar::cdmin(ds.interpolated_aoa_data, 1));
  EXPECT_EQ(ds.stall(), (PointResult{"NA", "NA"}));
  // Resampled columns are angle, CD, CY, CL, so lift is at 3 here but at 2 in the dataset without
  // yaw.
  EXPECT_EQ(ds.flight_CL_column(), 3);
}

TEST(AeroDataSetVLM_pitch_and_yaw, YawTurnsDragSideForceAndMoments) {
  QTemporaryDir dir;
  // CL CD Cm CY Cn Cl
  const Surface s = {{0.4, 0.02, -0.05, 0.03, 0.004, 0.006, 0.0, 0.0}, "Main wing left"};
  write(dir.filePath("y.aoa0aos0"), listing({s}));
  write(dir.filePath("y.aoa0aos90"), listing({s}));
  // Neither angle is zero, so this file counts in data but belongs to neither sweep.
  write(dir.filePath("y.aoa5aos3"), listing({s}));
  // Stars in the CY field: CD and CY are 0, the others are read.
  write(dir.filePath("y.aoa3aos0"),
        listing({{{0.4, 0.02, -0.05, std::nullopt, 0.004, 0.006, 0, 0}, "Fin"}}));
  const AeroDataSetVLM_pitch_and_yaw ds(analysis("y", sideslip, 0.0150), dir.path());
  EXPECT_EQ(ds.data.size(), 4u);
  ASSERT_EQ(ds.sorted_aoa_data.size(), 2u);  // aoa 0 and 3 at aoy 0
  ASSERT_EQ(ds.sorted_aoy_data.size(), 2u);  // aoy 0 and 90 at aoa 0
  const auto &zero = ds.sorted_aoa_parts[0][0];
  EXPECT_EQ(zero.name, "Main wing");
  EXPECT_NEAR(zero.CD, 0.02, 1e-12);
  EXPECT_NEAR(zero.CY, 0.03, 1e-12);
  EXPECT_NEAR(zero.Cmm, -0.05, 1e-12);
  EXPECT_NEAR(zero.Cml, 0.006, 1e-12);
  EXPECT_NEAR(ds.sorted_aoa_data[0][2], 0.035, 1e-12);  // drag sum starts from VLM_Cdmin
  const auto &ninety = ds.sorted_aoy_parts[1][0];
  // At 90 degrees the cosine is 0 and the sine 1: CD cos - CY sin gives -0.03, CY cos + CD sin
  // gives 0.02, Cm cos - Cl sin gives -0.006 and Cl cos + Cm sin gives -0.05. CL and Cn are not
  // turned.
  EXPECT_NEAR(ninety.CD, -0.03, 1e-12);
  EXPECT_NEAR(ninety.CY, 0.02, 1e-12);
  EXPECT_NEAR(ninety.Cmm, -0.006, 1e-12);
  EXPECT_NEAR(ninety.Cml, -0.05, 1e-12);
  EXPECT_NEAR(ninety.CL, 0.4, 1e-12);
  EXPECT_NEAR(ninety.Cmn, 0.004, 1e-12);
  const auto &stars = ds.sorted_aoa_parts[1][0];
  // Turning by the yaw angle mixes CD and CY, so without CY both become 0, even though 0.02 was
  // printed for CD.
  EXPECT_EQ(stars.CD, 0.0);
  EXPECT_EQ(stars.CY, 0.0);
  EXPECT_NEAR(stars.CL, 0.4, 1e-12);
  EXPECT_NEAR(stars.Cml, 0.006, 1e-12);
  // Two rows per sweep: straight lines, 200 rows.
  EXPECT_EQ(ds.interpolated_aoa_data.size(), 200u);
  EXPECT_EQ(ds.interpolated_aoy_data.back()[0], 90.0);
  EXPECT_NEAR(ds.interpolated_aoy_data.back()[1], 0.015 - 0.03, 1e-12);
  // Ratio lists: CL / CD of the same row.
  const auto LD = ds.LDratio_aoy_list(), CL = ds.CL_aoy_list(), CD = ds.CD_aoy_list();
  for (std::size_t i = 0; i < LD.size(); ++i) EXPECT_EQ(LD[i], CL[i] / CD[i]);
  // The drag at 90 degrees is 0.015 - 0.03 = -0.015, so the ratio is 0.4 / -0.015 and turns
  // negative.
  EXPECT_LT(LD[1], 0.0);
}

TEST(AeroDataSetVLM_pitch_and_yaw, EmptyFolderOtherTypesAndBadNames) {
  QTemporaryDir dir;
  // An existing folder without matching files is a valid, empty dataset; a missing folder is an
  // error, but only for the type that reads.
  const AeroDataSetVLM_pitch_and_yaw none(analysis("y", sideslip), dir.path());
  EXPECT_TRUE(none.data.empty() && none.interpolated_aoa_data.empty() &&
              none.interpolated_aoy_data.empty());
  EXPECT_EQ(none.cdmin(), (PointResult{99999999, "NA"}));
  EXPECT_TRUE(none.CD_aoa_list().empty() && none.interpolated_Cmn_aoy_list().empty());
  const AeroDataSetVLM_pitch_and_yaw other(analysis("y", forward), dir.filePath("missing"));
  EXPECT_EQ(other.type, forward);
  EXPECT_TRUE(other.data.empty());
  EXPECT_THROW(AeroDataSetVLM_pitch_and_yaw(analysis("y", sideslip), dir.filePath("missing")),
               vlm::ListingError);
  // This name is complete for the dataset without yaw, but here the sideslip part is required.
  write(dir.filePath("y.aoa5"), listing({}));
  EXPECT_THROW(AeroDataSetVLM_pitch_and_yaw(analysis("y", sideslip), dir.path()),
               vlm::ListingError);
}

}  // namespace
