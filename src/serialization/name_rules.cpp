#include "serialization/name_rules.h"

#include <algorithm>

#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "objectives/Objecti.h"
#include "runs/Run.h"
#include "serialization/serialization.h"

namespace serialization::name_rules {

namespace {

using Check = dorlent::CheckResult (*)(const QString &, const QString &);

// Collects the first refusal of an object's names.
class Names {
 public:
  // `what` says which of the object's names it is ("name", "geometry" ...).
  Names &name(const char *what, const QString &value, Check check = &dorlent::check_name) {
    if (!why_.isEmpty()) return *this;
    const dorlent::CheckResult result = check(QString(), value);
    if (!result.accepted)
      why_ = QStringLiteral("its %1 \"%2\" is refused (%3)")
                 .arg(QString::fromLatin1(what), shown(value), result.text());
    return *this;
  }
  // A reference to another object: an empty one refers to nothing.
  Names &reference(const char *what, const QString &value) {
    return value.isEmpty() ? *this : name(what, value);
  }
  // A name held in a json row; a value that is no text is left to the object's
  // own readers.
  Names &json_name(const char *what, const Json &value, Check check) {
    if (value.is_string()) name(what, QString::fromStdString(value.get<std::string>()), check);
    return *this;
  }
  // The first item of each row of `rows` (a part that rotates, translates ...).
  Names &row_heads(const char *what, const Json &rows, Check check) {
    if (!rows.is_array()) return *this;
    for (const Json &row : rows)
      if (row.is_array() && !row.empty()) json_name(what, row[0], check);
    return *this;
  }
  QString why() const { return why_; }

 private:
  QString why_;
};

template <typename List>
void drop_from(List &list, const QString &kind, const QString &source) {
  const auto refused = [&](const auto &object) {
    if (!object) return false;
    const QString why = refusal(*object);
    if (why.isEmpty()) return false;
    log_error("serialization: " + source + " holds the " + kind + " \"" + shown(object->name) +
              "\" : " + why + "; it is skipped");
    return true;
  };
  list.erase(std::remove_if(list.begin(), list.end(), refused), list.end());
}

}  // namespace

QString shown(const QString &name) {
  QString out;
  out.reserve(name.size());
  for (QChar c : name) {
    if (c == QLatin1Char('\n'))
      out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r'))
      out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t'))
      out += QStringLiteral("\\t");
    else if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format ||
             c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}

QString refusal(const project::Analysis &a) {
  // The one name the program gives itself, outside the rule: the analysis that
  // gathers a project's orphaned runs.
  static const QString orphaned_runs = QStringLiteral("Orphaned runs");
  Names names;
  if (a.name != orphaned_runs) names.name("name", a.name);
  return names.name("project name", a.parent_project_name)
      .reference("geometry", a.geometry)
      .reference("configuration", a.configuration)
      .why();
}

QString refusal(const geometry::Geometry &g) {
  Names names;
  names.name("name", g.name).name("project name", g.parent_project_name);
  // Vortex-lattice parts are {"name", ...}; the parts of a Navier-Stokes
  // geometry are rows [CAD file, part name, converted, type].
  if (g.ref_parts.is_array())
    for (const Json &part : g.ref_parts) {
      if (part.is_object() && part.contains("name"))
        names.json_name("part name", part["name"], &dorlent::check_name);
      else if (part.is_array() && part.size() > 1)
        names.json_name("part name", part[1], &dorlent::check_of_pid_name);
    }
  // The moving-part rows name parts in the lines the case template's scripts read.
  names.row_heads("rotating part", g.part_rotations, &dorlent::check_of_pid_name)
      .row_heads("translating part", g.part_translations, &dorlent::check_of_pid_name);
  return names.why();
}

QString refusal(const geometry::Configuration &c) {
  return Names()
      .name("name", c.name)
      .name("project name", c.parent_project_name)
      .name("geometry", c.parent_geometry_name)
      .why();
}

QString refusal(const model::Model &m) {
  return Names().name("name", m.name).name("project name", m.parent_project_name).why();
}

QString refusal(const run::Run &r) {
  return Names()
      .name("project name", r.parent_project_name)
      .reference("geometry", r.geometry)
      .reference("configuration", r.configuration)
      .why();
}

QString refusal(const objectives::Objecti &o) {
  return Names().name("name", o.name).why();
}

void drop_refused(ProjectData &data, const QString &source) {
  const QString file = "the project file of " + source;
  drop_from(data.analyses, QStringLiteral("analysis"), file);
  drop_from(data.geometries, QStringLiteral("geometry"), file);
  drop_from(data.configurations, QStringLiteral("configuration"), file);
  drop_from(data.models, QStringLiteral("model"), file);
}

void drop_refused(RunList &runs, const QString &source) {
  const QString file = "the runs file of " + source;
  runs.erase(std::remove_if(runs.begin(), runs.end(),
                            [&](const auto &r) {
                              if (!r) return false;
                              const QString why = refusal(*r);
                              if (why.isEmpty()) return false;
                              log_error("serialization: " + file + " holds the run run_" +
                                        pytext::str(r->ID) + " : " + why + "; it is skipped");
                              return true;
                            }),
             runs.end());
}

void drop_refused(ObjectivesList &objectives) {
  drop_from(objectives, QStringLiteral("objectives definition"), QStringLiteral("objectives.json"));
}

}  // namespace serialization::name_rules
