/*
 * Checks how the records that use a model are found and how that answer gates deletion. The
 * fixture puts analyses, geometries and configurations straight into the lists of a scoped
 * application state, and find_model_usage reads that state and returns a result with a flag and a
 * text. Deletion runs on the same state: a use that is found, or a search that fails, gives a
 * refusal and keeps the model, while an unused model leaves the list and the project file is
 * rewritten without it.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "models/model_usage.h"
#include "models/models_test_support.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

namespace {

using namespace models_test;

// The reference state is bound through scoped, so scoped has to stay declared first: members are
// initialised in declaration order. GoogleTest builds a new fixture object for each test, so the
// lists filled by one test are not carried over in these members.
class ModelUsage : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();

  // Arguments the tests do not vary get fixed values, so project, name and power_models are what
  // tell two analyses apart. A row of power_models starts with the model name, as in ["Prop",
  // 2400]. The returned pointer shares the object held in the list.
  std::shared_ptr<project::Analysis> add_analysis(const QString &project, const QString &name,
                                                  const Json &power_models) {
    const Json na = "NA";
    auto a =
        std::make_shared<project::Analysis>(name, "Custom", "", project, "NA", "NA", "NA", na, na,
                                            na, na, "NA", na, na, na, na, na, na, na, na, na);
    a->power_models = power_models;
    state.analysis_list.push_back(a);
    return a;
  }
  // Geometries name models in two places: airfoils inside ref_parts and command mixing models
  // inside rotations. The remaining lists stay empty so that they cannot add a match.
  std::shared_ptr<geometry::Geometry> add_geometry(const QString &project, const QString &name,
                                                   const Json &ref_parts,
                                                   const Json &rotations = Json::array()) {
    auto g = std::make_shared<geometry::Geometry>(
        name, "VLM", "", project, ref_parts, Json::array(), rotations, Json::array(), "mm",
        std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{});
    state.geometry_list.push_back(g);
    return g;
  }
  std::shared_ptr<geometry::Configuration> add_configuration(const QString &project,
                                                             const QString &geometry,
                                                             const QString &name,
                                                             const Json &rotor_models,
                                                             const Json &exchanger_models = {}) {
    auto c = std::make_shared<geometry::Configuration>(name, "3D", project, geometry);
    c->rotors["model_name"] = rotor_models;
    // The default argument {} is a null Json. It is turned into an empty array so that the
    // model_name entry is a list even when a test gives no exchanger.
    c->exchangers["model_name"] = exchanger_models.is_null() ? Json::array() : exchanger_models;
    state.configuration_list.push_back(c);
    return c;
  }
};

// Cruise names Prop in two rows and Base names it twice, yet each gives one entry. The P2 records
// have matching model names but belong to another project, so they are left out. Cruise comes
// before Climb because it was added first, and a configuration is written as geometry/name.
TEST_F(ModelUsage, PowerModelUsersAreListedByKindInListOrder) {
  add_project(state, "P1");
  auto m =
      add_model(state, "P1", "Prop", "Power model (fixed pitch propeller)", fixed_pitch_params());
  add_analysis("P1", "Cruise",
               Json::array({Json::array({"Prop", 2400}), Json::array({"Prop", 2000})}));
  add_analysis("P2", "Other", Json::array({Json::array({"Prop", 2400})}));  // another project
  add_analysis("P1", "Climb", Json::array({Json::array({"Prop", 2700})}));
  add_analysis("P1", "Glide", Json::array());
  add_configuration("P1", "G1", "Base", Json::array({"Prop", "Prop"}));
  add_configuration("P1", "G1", "Clean", Json::array({"Other prop"}));
  add_configuration("P2", "G1", "Base", Json::array({"Prop"}));

  const auto usage = models::find_model_usage(state, *m);
  EXPECT_TRUE(usage.used());
  EXPECT_EQ(usage.text(), "(Analysis) Cruise, Climb(Configurations) G1/Base");
}

// G1 mentions wing2 three times, in two sections and in the body, and still counts once. G3 shows
// that a body alone is enough, and G2 that a surface with another airfoil is not.
TEST_F(ModelUsage, AirfoilUsedBySectionsAndBodyOfOneGeometryGivesOneEntry) {
  auto m = add_model(state, "P1", "wing2", "Airfoil model", airfoil_params());
  const Json surface = {
      {"type", "Surface"},
      {"params", {{"sections", Json::array({{{"airfoil", "wing2"}}, {{"airfoil", "wing2"}}})}}}};
  // A Body keeps its airfoil directly in params, while a Surface keeps one per section, so the
  // search has to look in both shapes.
  const Json body = {{"type", "Body"}, {"params", {{"airfoil", "wing2"}}}};
  const Json other = {{"type", "Surface"},
                      {"params", {{"sections", Json::array({{{"airfoil", "tail"}}})}}}};
  add_geometry("P1", "G1", Json::array({surface, body}));
  add_geometry("P1", "G2", Json::array({other}));
  add_geometry("P1", "G3", Json::array({body}));
  EXPECT_EQ(models::find_model_usage(state, *m).text(), "(Geometries) G1, G3");
  EXPECT_EQ(models::address_line(*m), "P1 > Airfoil models > wing2");
}

TEST_F(ModelUsage, CommandMixingAndExchangerUsers) {
  auto mix = add_model(state, "P1", "Elevons", "Command mixing model", command_mixing_params());
  auto ex = add_model(state, "P1", "Rad", "Exchanger model", exchanger_params());
  // The model name is the last of the nine items of a rotation. The same rotation is added twice
  // below to check that the geometry is still listed once.
  Json rotation = Json::array({"elevon_L", "pitch", 0, 0, 0, 0, 1, 0, "Elevons"});
  add_geometry("P1", "Flying wing", Json::array(), Json::array({rotation, rotation}));
  add_configuration("P1", "Flying wing", "Cooling", Json::array(), Json::array({"Rad"}));
  EXPECT_EQ(models::find_model_usage(state, *mix).text(), "(Geometries) Flying wing");
  EXPECT_EQ(models::find_model_usage(state, *ex).text(), "(Configurations) Flying wing/Cooling");
}

// The analysis belongs to the same project but names Prop, so a record that merely exists does not
// count as a use of Fuel.
TEST_F(ModelUsage, UnusedModelHasAnEmptyText) {
  auto m = add_model(state, "P1", "Fuel", "Fuel consumption model", fuel_params());
  add_analysis("P1", "Cruise", Json::array({Json::array({"Prop", 2400})}));
  const auto usage = models::find_model_usage(state, *m);
  EXPECT_FALSE(usage.used());
  EXPECT_EQ(usage.text(), "");
}

TEST_F(ModelUsage, AnEntryWithoutWhatTheSearchReadsIsAnError) {
  auto m =
      add_model(state, "P1", "Prop", "Power model (fixed pitch propeller)", fixed_pitch_params());
  // The inner row is empty, so there is no first item to compare with the model name. The search
  // must throw here: reporting no use instead would let a deletion go ahead.
  add_analysis("P1", "Broken", Json::array({Json::array()}));
  EXPECT_ANY_THROW(models::find_model_usage(state, *m));
}

TEST_F(ModelUsage, AddressLinesOfEveryType) {
  // The three power model types share one group label. A type outside the known ones gives an
  // empty address, not a partial one.
  const std::vector<std::pair<QString, QString>> cases{
      {"Power model (fixed pitch propeller)", "P1 > Power models > M"},
      {"Power model (constant speed propeller)", "P1 > Power models > M"},
      {"Power model (custom coefficients)", "P1 > Power models > M"},
      {"Exchanger model", "P1 > Exchanger models > M"},
      {"Aero. Coef. model", "P1 > Aero. Coef. models > M"},
      {"Fuel consumption model", "P1 > Fuel consumption models > M"},
      {"Electricity consumption model", "P1 > Elec. consumption models > M"},
      {"Command mixing model", "P1 > Command mixing models > M"},
      {"Something else", ""}};
  for (const auto &[type, address] : cases)
    EXPECT_EQ(models::address_line(model::Model("M", type, "", "P1")), address)
        << type.toStdString();
}

TEST_F(ModelUsage, DeletionRewritesTheProjectFileAndLogs) {
  add_project(state, "P1", "VLM");
  auto m1 = add_model(state, "P1", "M1", "Fuel consumption model", fuel_params());
  add_model(state, "P1", "M2", "Electricity consumption model", elec_params());
  // Same model name in another project. It must survive, which is why two of the three models
  // remain after M1 of P1 is deleted.
  add_model(state, "P2", "M1", "Fuel consumption model", fuel_params());
  // The capture has to exist before the deletion, since it only sees lines logged during its
  // lifetime.
  LogCapture log;
  const auto outcome = models::delete_model(state, m1);
  ASSERT_TRUE(outcome.deleted) << outcome.refusal.toStdString();
  EXPECT_EQ(state.model_list.size(), 2u);
  const auto lines = log.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "info This model will be deleted : P1/M1"),
            lines.end());
  // Reading the file back checks what was written to disk and not just the list in memory. Only M2
  // is expected, as the M1 of P2 does not belong in this file.
  const auto data = serialization::read_project_data_json("P1");
  ASSERT_EQ(data.models.size(), 1u);
  EXPECT_EQ(data.models[0]->name, "M2");
}

TEST_F(ModelUsage, AModelInUseIsNotDeleted) {
  add_project(state, "P1");
  auto m =
      add_model(state, "P1", "Prop", "Power model (fixed pitch propeller)", fixed_pitch_params());
  add_analysis("P1", "Cruise", Json::array({Json::array({"Prop", 2400})}));
  const auto outcome = models::delete_model(state, m);
  EXPECT_FALSE(outcome.deleted);
  EXPECT_EQ(outcome.refusal, "This model cannot be deleted: it is used by (Analysis) Cruise.");
  EXPECT_EQ(state.model_list.size(), 1u);
  // add_project only fills the list in memory, so the absence of the file shows that a refused
  // deletion writes nothing.
  EXPECT_FALSE(QFile::exists(QDir(scoped.data_dir()).filePath("P1/project-data.json")));
}

TEST_F(ModelUsage, AFailedSearchRefusesTheDeletion) {
  add_project(state, "P1");
  auto m =
      add_model(state, "P1", "Prop", "Power model (fixed pitch propeller)", fixed_pitch_params());
  add_analysis("P1", "Broken", Json::array({Json::array()}));
  const auto outcome = models::delete_model(state, m);
  EXPECT_FALSE(outcome.deleted);
  // Only the start of the refusal is compared, so the test does not depend on the wording of the
  // underlying error.
  EXPECT_TRUE(
      outcome.refusal.startsWith("This model cannot be deleted: its uses could not be checked"));
  EXPECT_EQ(state.model_list.size(), 1u);
}

}  // namespace
