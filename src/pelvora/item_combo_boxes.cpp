/*
 * Ties the combo boxes of an item tree to the VTK actors and mappers they control. An item box
 * fills its list, selects the text stored in its ItemRecord and applies it once; later changes
 * arrive through currentTextChanged, and the handler sets the actor or mapper, then calls
 * interactor->Initialize() to have the scene drawn again. A colour box set to a result quantity
 * also drives the view found through the tree's parentC property. GroupComboBox passes texts to
 * its members and back. Lists are filled before handlers are connected, because QComboBox already
 * signals a change when its first entry is added.
 */
#include "pelvora/item_combo_boxes.h"

#include <vtkActor.h>
#include <vtkGlyph3D.h>
#include <vtkMapper.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>

#include <QTreeWidget>
#include <QVariant>
#include <QWheelEvent>

#include "pelvora/view_rules.h"
#include "pelvora/vtk_support.h"

namespace pelvora {
namespace {

const char *const kParentC = "parentC";

QString style_sheet(int points) {
  return QStringLiteral(
             "background-color: rgb(114, 159, 207);\ncolor: rgb(0, 0, 0);\nfont: %1pt "
             "\"Ubuntu\";")
      .arg(points);
}

// "size 0" has no branch of its own in VisuComboBox::visi_change, so it ends in the final else
// there and hides the actor.
const QStringList &size_words() {
  static const QStringList words = {QStringLiteral("size 0"),  QStringLiteral("size 1"),
                                    QStringLiteral("size 3"),  QStringLiteral("size 6"),
                                    QStringLiteral("size 12"), QStringLiteral("size 24")};
  return words;
}

const QStringList &colour_words() {
  static const QStringList words = {QStringLiteral("grey"),   QStringLiteral("purple"),
                                    QStringLiteral("red"),    QStringLiteral("white"),
                                    QStringLiteral("green"),  QStringLiteral("blue"),
                                    QStringLiteral("yellow"), QStringLiteral("black")};
  return words;
}

// Items of these types get the size words instead of the face and edge words, so the comparison
// must match the record's part_type exactly, including dots and case.
bool is_point_type(const QString &type) {
  return type == QLatin1String("C.o.G.") || type == QLatin1String("hole detect.") ||
         type == QLatin1String("Pathlines") || type == QLatin1String("Vmax-point");
}

// A field entry of the colour boxes: the mapper's array (and component, -1
// for a whole array) and the view quantity it selects.
struct FieldEntry {
  const char *array;
  int component;
  // The text to select in the view's own selector. It differs from the box's text for Drag,
  // Sideforce and Lift, which share one force entry.
  QString quantity;
};

// Doubles as the test for "is this a result quantity": colour names and unknown texts give
// nullopt. "Lift", for example, gives array "force", component 2 and the quantity "Force
// (Drag/Sideforce/Lift)", while "Velocity" gives "UMean", component -1 and its own text.
std::optional<FieldEntry> field_entry(const QString &value) {
  const QString force = QStringLiteral("Force (Drag/Sideforce/Lift)");
  if (value == QLatin1String("Wall Shear Stress"))
    return FieldEntry{"wallShearStressMean", -1, value};
  if (value == QLatin1String("Velocity")) return FieldEntry{"UMean", -1, value};
  if (value == QLatin1String("Static Press. coef."))
    return FieldEntry{"static(p)_coeffMean", -1, value};
  if (value == QLatin1String("Total Press. coef."))
    return FieldEntry{"total(p)_coeffMean", -1, value};
  if (value == QLatin1String("Drag")) return FieldEntry{"force", 0, force};
  if (value == QLatin1String("Sideforce")) return FieldEntry{"force", 1, force};
  if (value == QLatin1String("Lift")) return FieldEntry{"force", 2, force};
  return std::nullopt;
}

// Grey is left out because Color2DComboBox::color_change handles it in its last branch, together
// with any unknown text.
bool is_named_colour(const QString &value) {
  return colour_words().contains(value) && value != QLatin1String("grey");
}

void set_colour(vtkActor *actor, const QString &value) {
  const auto rgb = solid_colour(value);
  actor->GetProperty()->SetColor(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

std::array<double, 3> solid_colour(const QString &name) {
  if (name == QLatin1String("purple")) return {0.65, 0.35, 0.65};
  if (name == QLatin1String("red")) return {0.89, 0.15, 0.15};
  if (name == QLatin1String("white")) return {0.92, 0.92, 0.92};
  if (name == QLatin1String("green")) return {0.35, 0.65, 0.35};
  if (name == QLatin1String("blue")) return {0.3, 0.35, 0.65};
  if (name == QLatin1String("yellow")) return {0.65, 0.65, 0.35};
  if (name == QLatin1String("black")) return {0.2, 0.2, 0.2};
  // Serves "grey" itself as well as unknown names, so a caller cannot tell the two apart from the
  // result.
  return {0.55, 0.55, 0.55};
}

// The property holds a plain pointer that is not cleared when the view is destroyed, so the view
// must outlive every use of tree_view on this tree. Call this before building colour boxes, since
// they read the property once, in their constructor.
void set_tree_view(QTreeWidget *tree, QObject *view) {
  tree->setProperty(kParentC, QVariant::fromValue(view));
}

QObject *tree_view(const QTreeWidget *tree) {
  return tree ? tree->property(kParentC).value<QObject *>() : nullptr;
}

// ---------------------------------------------------------------------------

ItemComboBox::ItemComboBox() : QComboBox(nullptr) {}

// An ignored wheel event goes on to the parent widget, so scrolling over the tree does not change
// the value of a box under the pointer.
void ItemComboBox::wheelEvent(QWheelEvent *event) {
  event->ignore();
}

// Keeps values and the shown entries in the same order; GroupComboBox copies values to build its
// own list. Repeated calls append, which is how a colour box puts its quantities after the
// colours.
void ItemComboBox::add_values(const QStringList &texts) {
  for (const QString &text : texts) {
    values << text;
    addItem(text);
  }
}

// ---------------------------------------------------------------------------

VisuComboBox::VisuComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor_)
    : part_type(part_data.part_type),
      part_visibility(part_data.part_visibility),
      part_actor(part_data.part_actor),
      parent(part_data.tree_item),
      interactor(interactor_) {
  if (is_point_type(part_type)) {
    add_values(size_words());
  } else if (part_type == QLatin1String("Y.section")) {
    add_values({QStringLiteral("faces"), QStringLiteral("clear"), QStringLiteral("hidden")});
  } else {
    add_values({QStringLiteral("faces"), QStringLiteral("edges"), QStringLiteral("faces+edges"),
                QStringLiteral("clear"), QStringLiteral("hidden")});
  }
  setStyleSheet(style_sheet(11));
  connect(this, &QComboBox::currentTextChanged, this, &VisuComboBox::visi_change);
  // A stored text that the list lacks changes nothing: "edges" on a Y.section leaves the first
  // entry, "faces", selected.
  update_text();
  // Needed because no signal comes when the stored text is already the current one, as with
  // "faces". When the text did change, the handler simply runs a second time with the same value.
  visi_change(currentText());
}

// Goes back to what part_visibility holds. visi_change does not write the user's choice there, so
// the field must be set first if another text is wanted.
void VisuComboBox::update_text() {
  setCurrentText(part_visibility);
}

// The face and edge branches each set visibility, representation, edges and opacity in full,
// because the property keeps its state between choices. Without SetOpacity(1), going from "clear"
// to "faces" would leave the item at 0.33.
void VisuComboBox::visi_change(const QString &value) {
  vtkProperty *property = part_actor->GetProperty();
  if (value == QLatin1String("faces")) {
    part_actor->VisibilityOn();
    property->SetRepresentationToSurface();
    property->EdgeVisibilityOff();
    property->SetOpacity(1);
  } else if (value == QLatin1String("faces+edges")) {
    part_actor->VisibilityOn();
    property->SetRepresentationToSurface();
    property->EdgeVisibilityOn();
    property->SetOpacity(1);
  } else if (value == QLatin1String("edges")) {
    part_actor->VisibilityOn();
    property->SetRepresentationToWireframe();
    property->EdgeVisibilityOn();
    property->SetOpacity(1);
  } else if (value == QLatin1String("clear")) {
    part_actor->VisibilityOn();
    property->SetRepresentationToSurface();
    property->EdgeVisibilityOff();
    property->SetOpacity(0.33);
  } else if (value == QLatin1String("size 1") || value == QLatin1String("size 3") ||
             value == QLatin1String("size 6") || value == QLatin1String("size 12") ||
             value == QLatin1String("size 24")) {
    const double n = parse_size_word(value);
    part_actor->VisibilityOn();
    // Both sizes are set so that the same word works whether the actor's data is drawn as points
    // or as lines.
    property->SetPointSize(n);
    property->SetLineWidth(n);
    property->SetOpacity(1);
  } else {
    part_actor->VisibilityOff();
  }
  interactor->Initialize();
}

// ---------------------------------------------------------------------------

Visu2DComboBox::Visu2DComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor_)
    : part_visibility(part_data.part_visibility),
      part_actor(part_data.part_actor),
      glyphs(part_data.glyphs),
      glyphs_actor(part_data.glyphs_actor),
      interactor(interactor_) {
  add_values({QStringLiteral("edges"), QStringLiteral("small-glyphs"),
              QStringLiteral("medium-glyphs"), QStringLiteral("large-glyphs"),
              QStringLiteral("hidden")});
  setStyleSheet(style_sheet(11));
  connect(this, &QComboBox::currentTextChanged, this, &Visu2DComboBox::visi_change);
  update_text();
  visi_change(currentText());
}

void Visu2DComboBox::update_text() {
  setCurrentText(part_visibility);
}

void Visu2DComboBox::visi_change(const QString &value) {
  // Line and glyphs exclude each other: a glyph size hides the part's own actor and shows the
  // glyph actor. The glyph pointers may be null and are then skipped, but part_actor must be
  // valid.
  const auto glyph_size = [&](double factor) {
    part_actor->VisibilityOff();
    if (glyphs_actor) glyphs_actor->VisibilityOn();
    if (glyphs) glyphs->SetScaleFactor(factor);
  };
  if (value == QLatin1String("edges")) {
    part_actor->VisibilityOn();
    if (glyphs_actor) glyphs_actor->VisibilityOff();
  } else if (value == QLatin1String("small-glyphs")) {
    glyph_size(0.0015);
  } else if (value == QLatin1String("medium-glyphs")) {
    glyph_size(0.005);
  } else if (value == QLatin1String("large-glyphs")) {
    glyph_size(0.015);
  } else {
    part_actor->VisibilityOff();
    if (glyphs_actor) glyphs_actor->VisibilityOff();
  }
  interactor->Initialize();
}

// ---------------------------------------------------------------------------

ColorComboBox::ColorComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor_,
                             QTreeWidget *tree, const QStringList &field_entries)
    : part_type(part_data.part_type),
      part_color(part_data.part_color),
      part_actor(part_data.part_actor),
      parent(part_data.tree_item),
      mapper(part_data.mapper),
      interactor(interactor_),
      view_widget(tree_view(tree)) {
  // The colours come first so that grey is entry 0, the one that stays selected when part_color is
  // not in the list.
  add_values(colour_words());
  add_values(field_entries);
  setStyleSheet(style_sheet(8));
}

// The lambda reads the type from part_data, not from the member part_type, because it runs before
// the delegated constructor has initialised any member.
ColorComboBox::ColorComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor_,
                             QTreeWidget *tree)
    : ColorComboBox(part_data, interactor_, tree, [&] {
        const QString &type = part_data.part_type;
        if (type == QLatin1String("Aircraft"))
          return QStringList{
              QStringLiteral("Wall Shear Stress"),  QStringLiteral("Static Press. coef."),
              QStringLiteral("Total Press. coef."), QStringLiteral("Drag"),
              QStringLiteral("Sideforce"),          QStringLiteral("Lift")};
        if (type == QLatin1String("Pathlines")) return QStringList{QStringLiteral("Velocity")};
        if (type == QLatin1String("Y.section"))
          return QStringList{QStringLiteral("Velocity"), QStringLiteral("Static Press. coef."),
                             QStringLiteral("Total Press. coef.")};
        return QStringList{};
      }()) {
  finish_construction();
}

// Called from the body of the concrete class's constructor, not from the shared protected one.
// There color_change, being virtual, would still resolve to the base version, and the glyph
// pointers of Color2DComboBox would not be set yet.
void ColorComboBox::finish_construction() {
  connect(this, &QComboBox::currentTextChanged, this,
          [this](const QString &value) { color_change(value); });
  update_text();
  color_change(currentText());
}

void ColorComboBox::update_text() {
  setCurrentText(part_color);
}

void ColorComboBox::apply_to_item(const QString &value) {
  // A quantity leaves the actor's solid colour untouched and only redirects the mapper. A
  // component of -1 selects the whole array; 0 to 2 colour by one component of "force".
  if (const auto field = field_entry(value)) {
    if (field->component < 0)
      mapper->SelectColorArray(field->array);
    else
      mapper->ColorByArrayComponent(field->array, field->component);
    return;
  }
  set_colour(part_actor, value);  // a named colour, or grey for any other text
  // Replaces a result array selected earlier, which would otherwise stay the mapper's choice after
  // a switch to a solid colour.
  mapper->SelectColorArray("Solid");
}

void ColorComboBox::drive_view_quantity(const QString &quantity) {
  // SolutionQuantityControls is no QObject, so this casts across to the view's other base class;
  // it gives null for a null view too.
  auto *view = dynamic_cast<SolutionQuantityControls *>(view_widget);
  if (!view) return;  // geometry and mesh views offer no quantity
  view->selectionComboBox()->setCurrentText(quantity);
  view->map_change(view->colorMapComboBox()->currentText());
  view->range_change();
  // Asked for first, so that choosing a quantity whose bar is already visible does not toggle it
  // again.
  if (!view->scalarbar_visibility(quantity)) view->bar_toggle();
}

// Runs as a signal handler, and exceptions must not pass through Qt's event handling, so failures
// are logged here. Steps done before the failure stay in place, and the redraw request is skipped.
void ColorComboBox::color_change(const QString &value) {
  try {
    apply_to_item(value);
    if (const auto field = field_entry(value)) drive_view_quantity(field->quantity);
  } catch (const std::exception &e) {
    log_error(
        QStringLiteral("Colouring by \"%1\" failed: %2").arg(value, QString::fromUtf8(e.what())));
    return;
  }
  interactor->Initialize();
}

// ---------------------------------------------------------------------------

Color2DComboBox::Color2DComboBox(const ItemRecord &part_data,
                                 vtkRenderWindowInteractor *interactor_, QTreeWidget *tree)
    : ColorComboBox(
          part_data, interactor_, tree,
          {QStringLiteral("Wall Shear Stress"), QStringLiteral("Static Press. coef."),
           QStringLiteral("Total Press. coef."), QStringLiteral("Drag"), QStringLiteral("Lift")}),
      glyphs_mapper(part_data.glyphs_mapper),
      glyphs_actor(part_data.glyphs_actor) {
  // The base constructor has only filled the list; the glyph members are set by now, so the first
  // color_change can use them.
  finish_construction();
}

void Color2DComboBox::color_change(const QString &value) {
  try {
    const auto field = field_entry(value);
    if (field) {
      apply_to_item(value);
      // Only whole arrays are passed on to the glyphs; for Drag and Lift the glyph mapper keeps
      // its earlier selection.
      if (field->component < 0 && glyphs_mapper) glyphs_mapper->SelectColorArray(field->array);
      drive_view_quantity(field->quantity);
    } else if (is_named_colour(value)) {
      apply_to_item(value);
      if (glyphs_actor) set_colour(glyphs_actor, value);
      if (glyphs_mapper) glyphs_mapper->SelectColorArray("Solid");
    } else {  // grey: the glyphs first
      if (glyphs_actor) set_colour(glyphs_actor, value);
      if (glyphs_mapper) glyphs_mapper->SelectColorArray("Solid");
      apply_to_item(value);
    }
  } catch (const std::exception &e) {
    log_error(
        QStringLiteral("Colouring by \"%1\" failed: %2").arg(value, QString::fromUtf8(e.what())));
    return;
  }
  interactor->Initialize();
}

// ---------------------------------------------------------------------------

GroupComboBox::GroupComboBox(std::vector<ItemComboBox *> members)
    : QComboBox(nullptr), list_of_comboboxes(std::move(members)) {
  // Reads the member list, not the parameter, which has been moved from. With no members, "-" is
  // the only entry.
  if (!list_of_comboboxes.empty())
    for (const QString &text : list_of_comboboxes.front()->values) addItem(text);
  addItem(QStringLiteral("-"));
  setStyleSheet(style_sheet(11));
  if (!list_of_comboboxes.empty()) setCurrentText(list_of_comboboxes.front()->currentText());
  // Connected after the initial selection, so that building the group does not push a value into
  // its members.
  connect(this, &QComboBox::currentTextChanged, this, &GroupComboBox::downward_value_change);
  for (ItemComboBox *member : list_of_comboboxes)
    connect(member, &QComboBox::currentTextChanged, this, [this] { upward_value_change(); });
}

void GroupComboBox::wheelEvent(QWheelEvent *event) {
  event->ignore();
}

// Each member set here calls upward_value_change at once. With two members on "faces" and "hidden"
// chosen, the first change makes the group show "-", which returns on the line below; the second
// makes them equal and the group shows "hidden" again. The call that follows finds the members
// already set, so no more signals come and the exchange ends.
void GroupComboBox::downward_value_change(const QString &value) {
  if (value == QLatin1String("-")) return;
  for (ItemComboBox *member : list_of_comboboxes) member->setCurrentText(value);
}

void GroupComboBox::upward_value_change() {
  if (list_of_comboboxes.empty()) return;
  const QString first = list_of_comboboxes.front()->currentText();
  for (ItemComboBox *member : list_of_comboboxes)
    if (member->currentText() != first) {
      setCurrentText(QStringLiteral("-"));
      return;
    }
  setCurrentText(first);
}

}  // namespace pelvora
