#pragma once
// A result workbook held in memory until its one write: sheets of cells (a
// number, a text or a truth value, with an optional bold or red font) and PNG
// images anchored at a cell with a display size.  The whole workbook is
// composed first and written once, to a temporary file of the target's folder
// renamed over the target, so a failure at any step leaves an earlier
// workbook byte for byte as it was.
#include <QByteArray>
#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "core/Json.h"

namespace serialization::xlsx {

enum class Font { none, bold, red };

struct Cell {
  Json value;  // number, text, boolean; null gives an empty cell
  Font font = Font::none;
};

struct Image {
  int row = 1, column = 1;    // anchor cell, counted from 1
  int width = 0, height = 0;  // display size in pixels
  QString file_name;
  QByteArray png;
  int pixel_width = 0, pixel_height = 0;
  double x_dpi = 96, y_dpi = 96;
};

// (row, column), both counted from 1.
using CellKey = std::pair<int, int>;

class Sheet {
 public:
  explicit Sheet(QString title) : title(std::move(title)) {}
  // By address ("B32") or by row and column counted from 1.
  void set(const QString &address, Json value, Font font = Font::none);
  void set(int row, int column, Json value, Font font = Font::none);
  // Reads `file_name` in `folder` now, so that a missing or broken image
  // fails before anything is written; throws serialization::Error.
  void add_image(const QString &address, const QString &folder, const QString &file_name,
                 int height, int width);

  QString title;
  std::map<CellKey, Cell> cells;
  std::vector<Image> images;
};

// "B32" -> (32, 2); throws serialization::Error for anything else.
CellKey cell_key(const QString &address);

struct Workbook {
  std::vector<Sheet> sheets;
  Sheet &add_sheet(const QString &title) { return sheets.emplace_back(title); }
};

// Writes the workbook to `path` through a temporary file in the same folder;
// throws serialization::Error when it cannot be written, leaving `path` as
// it was.
void save(const Workbook &workbook, const QString &path);

}  // namespace serialization::xlsx
