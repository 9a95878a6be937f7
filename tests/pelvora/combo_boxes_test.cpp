// The item combo boxes: visibility words, colours and result quantities, and
// the group box over several members.
#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkGlyph3D.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWheelEvent>

#include "pelvora/item_combo_boxes.h"

namespace {

using namespace pelvora;

// An interactor that counts the redraws asked of it.
struct CountingInteractor {
  // The interactor has no render window here. It serves only as the source of the RenderEvent that
  // the counter listens to.
  vtkNew<vtkGenericRenderWindowInteractor> interactor;
  vtkNew<vtkCallbackCommand> counter;
  int redraws = 0;
  CountingInteractor() {
    // With rendering off, Render() skips drawing but still fires RenderEvent, so the boxes can ask
    // for redraws without any window.
    interactor->EnableRenderOff();
    // The raw address of this struct goes to the callback, so an instance must stay where it was
    // built and outlive whatever asks its interactor to render. VTK takes a plain function
    // pointer, which rules out a capturing lambda; the count is reached through the client data
    // instead.
    counter->SetClientData(this);
    counter->SetCallback([](vtkObject *, unsigned long, void *client, void *) {
      ++static_cast<CountingInteractor *>(client)->redraws;
    });
    interactor->AddObserver(vtkCommand::RenderEvent, counter);
  }
};

// Owns the actor, mapper and tree item that a record refers to. Tests declare it before the box,
// so it is destroyed after the box that works on them.
struct Item {
  vtkNew<vtkActor> actor;
  vtkNew<vtkPolyDataMapper> mapper;
  QTreeWidgetItem tree_item;
  // Fills a record with this Item's own objects, so a change made through a box can be read back
  // from actor and mapper. The path is a plain value; no file is opened by the tests here.
  ItemRecord record(const QString &type, const QString &visibility, const QString &colour) {
    ItemRecord r;
    r.part_source = "/x/part.stl";
    r.part_type = type;
    r.part_visibility = visibility;
    r.part_color = colour;
    r.part_actor = actor;
    r.mapper = mapper;
    r.tree_item = &tree_item;
    return r;
  }
};

// Sends one wheel notch downwards: -120 eighths of a degree is 15 degrees. An ordinary QComboBox
// would step to its next entry, so the callers check that the text stays put. sendEvent delivers
// synchronously, so the result can be checked straight after the call.
void wheel(QWidget *w) {
  QWheelEvent event(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &event);
}

// Item types are compared with their case: "C.o.G." gets the size words while "c.o.g." gets the
// surface words. "Y.section" has a shorter list of its own, without the edge choices.
TEST(VisuComboBox, ItemListsFollowTheItemType) {
  CountingInteractor i;
  Item item;
  const QStringList sizes = {"size 0", "size 1", "size 3", "size 6", "size 12", "size 24"};
  const QStringList surfaces = {"faces", "edges", "faces+edges", "clear", "hidden"};
  const std::vector<std::pair<QString, QStringList>> table = {
      {"C.o.G.", sizes},
      {"hole detect.", sizes},
      {"Pathlines", sizes},
      {"Vmax-point", sizes},
      {"Y.section", {"faces", "clear", "hidden"}},
      {"Airtight", surfaces},
      {"surfaceMesh", surfaces},
      {"c.o.g.", surfaces},
  };
  for (const auto &[type, values] : table) {
    // Starting from the first word of the expected list gives each type an initial visibility that
    // it really offers.
    VisuComboBox box(item.record(type, values.front(), "grey"), i.interactor);
    EXPECT_EQ(box.values, values) << type.toStdString();
    EXPECT_EQ(box.count(), values.size());
  }
  VisuComboBox box(item.record("Airtight", "faces", "grey"), i.interactor);
  EXPECT_EQ(box.styleSheet(),
            "background-color: rgb(114, 159, 207);\ncolor: rgb(0, 0, 0);\nfont: 11pt \"Ubuntu\";");
}

// Covers both ways a word reaches the actor: at construction and on a change of text. Each group
// of checks uses a fresh Item, so a property left by one box cannot satisfy a check on another.
TEST(VisuComboBox, AppliesItsWordAtOnceAndOnEveryChoice) {
  CountingInteractor i;
  Item item;
  vtkProperty *p = item.actor->GetProperty();
  VisuComboBox box(item.record("Pathlines", "size 0", "grey"), i.interactor);
  EXPECT_EQ(box.currentText(), "size 0");
  // An actor is visible by default, so finding it hidden shows that the constructor applied "size
  // 0" and did not wait for a choice.
  EXPECT_FALSE(item.actor->GetVisibility());
  box.setCurrentText("size 3");
  EXPECT_TRUE(item.actor->GetVisibility());
  // One size word sets line width and point size together: "size 3" gives 3 for both, and makes
  // the actor visible again after "size 0".
  EXPECT_EQ(p->GetLineWidth(), 3);
  EXPECT_EQ(p->GetPointSize(), 3);
  EXPECT_EQ(p->GetOpacity(), 1);

  Item surface;
  vtkProperty *s = surface.actor->GetProperty();
  VisuComboBox faces(surface.record("Airtight", "faces", "grey"), i.interactor);
  faces.setCurrentText("clear");
  EXPECT_DOUBLE_EQ(s->GetOpacity(), 0.33);
  faces.setCurrentText("faces");
  // "faces" has to undo what earlier words left behind: the 0.33 opacity of "clear" here, and the
  // wireframe and visible edges of "edges" below.
  EXPECT_DOUBLE_EQ(s->GetOpacity(), 1);
  faces.setCurrentText("edges");
  EXPECT_EQ(s->GetRepresentation(), VTK_WIREFRAME);
  faces.setCurrentText("faces");
  EXPECT_EQ(s->GetRepresentation(), VTK_SURFACE);
  EXPECT_FALSE(s->GetEdgeVisibility());
  // visi_change applies the word it is given; the box keeps its text.
  faces.visi_change("clear");
  EXPECT_DOUBLE_EQ(s->GetOpacity(), 0.33);
  // Calling visi_change directly bypasses the selection, so actor and text may disagree
  // afterwards: opacity 0.33 while the box still reads "faces".
  EXPECT_EQ(faces.currentText(), "faces");
  // A size word keeps the wireframe of "edges".
  faces.visi_change("edges");
  faces.visi_change("size 6");
  EXPECT_EQ(s->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_TRUE(s->GetEdgeVisibility());
  EXPECT_EQ(s->GetPointSize(), 6);

  Item hidden;
  VisuComboBox h(hidden.record("Airtight", "hidden", "grey"), i.interactor);
  EXPECT_FALSE(hidden.actor->GetVisibility());
  Item odd;
  // A word outside the type's list leaves the box at "faces", the first entry, with the actor
  // visible.
  VisuComboBox o(odd.record("Airtight", "sparkly", "grey"), i.interactor);
  EXPECT_EQ(o.currentText(), "faces");
  EXPECT_TRUE(odd.actor->GetVisibility());
  EXPECT_GT(i.redraws, 0);

  wheel(&faces);
  EXPECT_EQ(faces.currentText(), "faces");
}

// Two actors share one box: the edges and the glyphs. At most one of them is visible after a
// choice, and "hidden" turns both off.
TEST(Visu2DComboBox, SwitchesBetweenEdgesAndGlyphsOfThreeSizes) {
  CountingInteractor i;
  Item item;
  vtkNew<vtkGlyph3D> glyphs;
  // A starting scale that differs from the one for "small-glyphs", so the later 0.0015 must come
  // from the choice.
  glyphs->SetScaleFactor(0.005);
  vtkNew<vtkActor> glyphs_actor;
  ItemRecord r = item.record("Aircraft", "edges", "grey");
  r.glyphs = glyphs;
  r.glyphs_actor = glyphs_actor;
  Visu2DComboBox box(r, i.interactor);
  EXPECT_EQ(box.values,
            (QStringList{"edges", "small-glyphs", "medium-glyphs", "large-glyphs", "hidden"}));
  EXPECT_TRUE(item.actor->GetVisibility());
  // Both actors start visible by VTK's default; the initial "edges" must therefore have switched
  // the glyphs off during construction.
  EXPECT_FALSE(glyphs_actor->GetVisibility());
  box.setCurrentText("small-glyphs");
  EXPECT_FALSE(item.actor->GetVisibility());
  EXPECT_TRUE(glyphs_actor->GetVisibility());
  EXPECT_DOUBLE_EQ(glyphs->GetScaleFactor(), 0.0015);
  box.setCurrentText("edges");
  EXPECT_FALSE(glyphs_actor->GetVisibility());
  // Going back to "edges" hides the glyphs but leaves their scale as the last glyph word set it.
  EXPECT_DOUBLE_EQ(glyphs->GetScaleFactor(), 0.0015);
  box.setCurrentText("hidden");
  EXPECT_FALSE(item.actor->GetVisibility());
  EXPECT_FALSE(glyphs_actor->GetVisibility());
}

// The eight solid colours head the list of every type in the table; the quantities that follow
// depend on the type. "Airtight" and "Vmax-point" get no quantities at all.
TEST(ColorComboBox, SolidColoursAndItemLists) {
  CountingInteractor i;
  QTreeWidget tree;
  Item item;
  const QStringList colours = {"grey",  "purple", "red",    "white",
                               "green", "blue",   "yellow", "black"};
  const std::vector<std::pair<QString, QStringList>> lists = {
      {"Airtight", colours},
      {"Vmax-point", colours},
      {"Aircraft", colours + QStringList{"Wall Shear Stress", "Static Press. coef.",
                                         "Total Press. coef.", "Drag", "Sideforce", "Lift"}},
      {"Pathlines", colours + QStringList{"Velocity"}},
      {"Y.section", colours + QStringList{"Velocity", "Static Press. coef.", "Total Press. coef."}},
  };
  for (const auto &[type, values] : lists) {
    ColorComboBox box(item.record(type, "faces", "grey"), i.interactor, &tree);
    EXPECT_EQ(box.values, values) << type.toStdString();
  }
  // Expected colour for each word. "mauve" is not in the list and falls back to the same 0.55 grey
  // as "grey".
  const struct {
    QString word;
    std::array<double, 3> rgb;
  } table[] = {
      {"purple", {0.65, 0.35, 0.65}}, {"red", {0.89, 0.15, 0.15}},  {"white", {0.92, 0.92, 0.92}},
      {"green", {0.35, 0.65, 0.35}},  {"blue", {0.3, 0.35, 0.65}},  {"yellow", {0.65, 0.65, 0.35}},
      {"black", {0.2, 0.2, 0.2}},     {"grey", {0.55, 0.55, 0.55}}, {"mauve", {0.55, 0.55, 0.55}},
  };
  for (const auto &row : table) {
    // A new Item per row keeps the colour of the previous row from passing for this one.
    Item it;
    ColorComboBox box(it.record("Airtight", "faces", row.word), i.interactor, &tree);
    const double *c = it.actor->GetProperty()->GetColor();
    EXPECT_EQ((std::array<double, 3>{c[0], c[1], c[2]}), row.rgb) << row.word.toStdString();
    // Solid colours also select an array on the mapper, named "Solid". Choosing a colour after a
    // quantity thus moves the mapper off the quantity's array.
    EXPECT_STREQ(it.mapper->GetArrayName(), "Solid");
  }
  ColorComboBox box(item.record("Airtight", "faces", "purple"), i.interactor, &tree);
  EXPECT_EQ(box.currentText(), "purple");
  EXPECT_TRUE(box.styleSheet().endsWith("font: 8pt \"Ubuntu\";"));
  wheel(&box);
  EXPECT_EQ(box.currentText(), "purple");
}

// A solution view's quantity controls, recording what the colour boxes ask.
class StandInSolutionView : public QObject, public SolutionQuantityControls {
 public:
  // The entries are the texts the colour boxes look for. "Drag", "Sideforce" and "Lift" have no
  // entry of their own; they share the one for force.
  StandInSolutionView() {
    selection.addItems({"Velocity", "Wall Shear Stress", "Static Press. coef.",
                        "Total Press. coef.", "Force (Drag/Sideforce/Lift)"});
    maps.addItems({"Rainbow", "Grayscale", "Cool-to-Warm", "Green-to-Purple"});
  }
  QComboBox *selectionComboBox() override { return &selection; }
  QComboBox *colorMapComboBox() override { return &maps; }
  void map_change(const QString &map) override { calls << "map_change " + map; }
  void range_change() override { calls << "range_change"; }
  // Logs the quantity selected at the moment of the call, so the log also shows that the box
  // changed the selection before it toggled the bar. The flag really flips, because the boxes ask
  // scalarbar_visibility before toggling.
  void bar_toggle() override {
    calls << "bar_toggle " + selection.currentText();
    bars[selection.currentText()] = !bars[selection.currentText()];
  }
  // A quantity whose bar was never toggled counts as hidden.
  bool scalarbar_visibility(const QString &quantity) const override {
    return bars.value(quantity, false);
  }
  QComboBox selection, maps;
  QStringList calls;
  QMap<QString, bool> bars;
};

TEST(ColorComboBox, ADragChoiceColoursByForceComponentZeroAndShowsTheForceBar) {
  CountingInteractor i;
  StandInSolutionView view;
  QTreeWidget tree;
  // The colour box is given the tree, not the view. This call ties the two together, and must come
  // before the box is built for view_widget to be set.
  set_tree_view(&tree, &view);
  Item item;
  ColorComboBox box(item.record("Aircraft", "faces", "grey"), i.interactor, &tree);
  EXPECT_EQ(box.view_widget, &view);
  EXPECT_TRUE(view.calls.isEmpty());  // grey touches no quantity

  box.setCurrentText("Drag");
  EXPECT_STREQ(item.mapper->GetArrayName(), "force");
  EXPECT_EQ(item.mapper->GetArrayComponent(), 0);
  EXPECT_EQ(view.selection.currentText(), "Force (Drag/Sideforce/Lift)");
  // Order matters in this comparison: colour map first, then range, then the bar of the newly
  // selected quantity.
  EXPECT_EQ(view.calls, (QStringList{"map_change Rainbow", "range_change",
                                     "bar_toggle Force (Drag/Sideforce/Lift)"}));
  EXPECT_TRUE(view.scalarbar_visibility("Force (Drag/Sideforce/Lift)"));

  view.calls.clear();
  box.setCurrentText("Lift");  // the same bar, already shown: not toggled again
  // Drag, Sideforce and Lift are components of the single array "force"; Lift is component 2,
  // where Drag was 0. The selected quantity in the view stays the same for both.
  EXPECT_EQ(item.mapper->GetArrayComponent(), 2);
  EXPECT_EQ(view.calls, (QStringList{"map_change Rainbow", "range_change"}));

  view.calls.clear();
  box.setCurrentText("red");  // a solid colour leaves the view's quantity alone
  EXPECT_STREQ(item.mapper->GetArrayName(), "Solid");
  EXPECT_EQ(item.actor->GetProperty()->GetColor()[0], 0.89);
  EXPECT_TRUE(view.calls.isEmpty());
  EXPECT_EQ(view.selection.currentText(), "Force (Drag/Sideforce/Lift)");
}

// Toggling is not idempotent: a second toggle would hide the bar again. The first application
// turns it on, and the second finds it visible and leaves it alone, giving two range changes but
// one toggle.
TEST(ColorComboBox, AnInitialQuantityIsAppliedTwiceButTheBarToggledOnce) {
  CountingInteractor i;
  StandInSolutionView view;
  QTreeWidget tree;
  set_tree_view(&tree, &view);
  Item item;
  ColorComboBox box(item.record("Aircraft", "faces", "Static Press. coef."), i.interactor, &tree);
  EXPECT_STREQ(item.mapper->GetArrayName(), "static(p)_coeffMean");
  EXPECT_EQ(view.selection.currentText(), "Static Press. coef.");
  EXPECT_EQ(view.calls.filter("bar_toggle").size(), 1);
  EXPECT_EQ(view.calls.filter("range_change").size(), 2);
}

TEST(Color2DComboBox, GlyphsTakeTheSameColour) {
  CountingInteractor i;
  QTreeWidget tree;
  Item item;
  vtkNew<vtkPolyDataMapper> glyphs_mapper;
  vtkNew<vtkActor> glyphs_actor;
  ItemRecord r = item.record("Aircraft", "edges", "black");
  r.glyphs_mapper = glyphs_mapper;
  r.glyphs_actor = glyphs_actor;
  Color2DComboBox box(r, i.interactor, &tree);
  // mid(8) skips the eight solid colours and leaves the quantities. Unlike the list for the same
  // type in ColorComboBox, this one has no "Sideforce".
  EXPECT_EQ(box.values.mid(8), (QStringList{"Wall Shear Stress", "Static Press. coef.",
                                            "Total Press. coef.", "Drag", "Lift"}));
  EXPECT_EQ(item.actor->GetProperty()->GetColor()[0], 0.2);
  // One choice colours both actors, at construction as well as later: 0.2 for black here, 0.55 for
  // grey below.
  EXPECT_EQ(glyphs_actor->GetProperty()->GetColor()[0], 0.2);
  box.setCurrentText("grey");
  EXPECT_EQ(item.actor->GetProperty()->GetColor()[0], 0.55);
  EXPECT_EQ(glyphs_actor->GetProperty()->GetColor()[0], 0.55);
  EXPECT_STREQ(glyphs_mapper->GetArrayName(), "Solid");
  box.setCurrentText("Wall Shear Stress");
  EXPECT_STREQ(glyphs_mapper->GetArrayName(), "wallShearStressMean");
  box.setCurrentText("Lift");
  EXPECT_STREQ(item.mapper->GetArrayName(), "force");
  EXPECT_STREQ(glyphs_mapper->GetArrayName(), "wallShearStressMean");  // keeps its array
}

// Changes run both ways: a group choice goes to the members, and a member's change updates the
// group's text. The counts guard against that loop applying a choice more than once.
TEST(GroupComboBox, AChoiceIsAppliedOncePerMemberAndTheGroupShowsTheCommonValue) {
  CountingInteractor i;
  Item a, b, c;
  VisuComboBox ma(a.record("Aircraft", "faces", "grey"), i.interactor);
  VisuComboBox mb(b.record("Aircraft", "faces", "grey"), i.interactor);
  VisuComboBox mc(c.record("Aircraft", "faces", "grey"), i.interactor);
  GroupComboBox group({&ma, &mb, &mc});
  // Five words of the members plus the "-" entry, which comes last and stands for members that
  // differ.
  ASSERT_EQ(group.count(), 6);
  EXPECT_EQ(group.itemText(5), "-");
  EXPECT_EQ(group.currentText(), "faces");
  EXPECT_TRUE(group.styleSheet().endsWith("font: 11pt \"Ubuntu\";"));

  // Attached after construction, so the spies count just the changes made from here on.
  QSignalSpy sa(&ma, &QComboBox::currentTextChanged), sb(&mb, &QComboBox::currentTextChanged),
      sc(&mc, &QComboBox::currentTextChanged);
  // Building the boxes may already have asked for redraws; the difference from this baseline is
  // what the group choice costs, one per member.
  const int redraws = i.redraws;
  group.setCurrentText("edges");
  EXPECT_EQ(sa.count(), 1);
  EXPECT_EQ(sb.count(), 1);
  EXPECT_EQ(sc.count(), 1);
  EXPECT_EQ(i.redraws - redraws, 3);
  EXPECT_EQ(group.currentText(), "edges");
  for (vtkActor *actor : {a.actor.Get(), b.actor.Get(), c.actor.Get()})
    EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_WIREFRAME);

  group.setCurrentText("-");  // changes no member
  EXPECT_EQ(ma.currentText(), "edges");
  EXPECT_EQ(sa.count(), 1);

  mb.setCurrentText("clear");  // members differ
  // The group falls to "-" without pushing it to the members: the counts for the other two are
  // still 1 at the end.
  EXPECT_EQ(group.currentText(), "-");
  mb.setCurrentText("edges");
  EXPECT_EQ(group.currentText(), "edges");
  EXPECT_EQ(sa.count(), 1);
  EXPECT_EQ(sc.count(), 1);
  wheel(&group);
  EXPECT_EQ(group.currentText(), "edges");
}

// With a single member there is nothing to disagree with, so the group shows whatever that member
// shows.
TEST(GroupComboBox, OneMemberFollowsExactlyAndNoMemberIsNoCrash) {
  CountingInteractor i;
  Item a;
  VisuComboBox ma(a.record("Aircraft", "faces", "grey"), i.interactor);
  GroupComboBox group({&ma});
  group.setCurrentText("hidden");
  EXPECT_FALSE(a.actor->GetVisibility());
  ma.setCurrentText("clear");
  EXPECT_EQ(group.currentText(), "clear");
  GroupComboBox empty({});
  // No members means no words to offer, which leaves just "-". Choosing it must be harmless with
  // nothing to apply it to.
  EXPECT_EQ(empty.count(), 1);
  empty.setCurrentText("-");
}

}  // namespace
