/*
 * Collects cells and pictures in memory, then turns them into an xlsx file with libxlsxwriter.
 * Addresses and images are checked while a sheet is filled, so bad input throws before any output
 * exists. Saving goes through a temporary file beside the target: sheets are written, the library
 * closes the book, and only then does a rename put the result in place. Rows and columns count
 * from 1 here and are lowered by one where they enter the library, which counts from 0.
 */
#include "serialization/workbook_model.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>
#include <system_error>

#include "serialization/serialization.h"

namespace serialization::xlsx {

namespace {

// The caller makes sure that four bytes exist from `at`. Going through unsigned char keeps bytes
// of 0x80 and above from being sign-extended: 00 00 01 2C gives 256 + 44 = 300.
std::uint32_t big_endian(const QByteArray &bytes, qsizetype at) {
  const auto b = [&](qsizetype i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// Size and resolution of a PNG file, checked chunk by chunk up to its end.
void read_png(Image &image, const QString &path) {
  const QByteArray &png = image.png;
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  // 33 bytes are the 8 of the signature plus a full IHDR chunk: length 4, type 4, data 13,
  // checksum 4. That places the type at 12, the width at 16 and the height at 20, so the fixed
  // reads below stay inside the data.
  if (!png.startsWith(signature) || png.size() < 33 || png.mid(12, 4) != "IHDR")
    throw Error(path + " is not a PNG image");
  image.pixel_width = static_cast<int>(big_endian(png, 16));
  image.pixel_height = static_cast<int>(big_endian(png, 20));
  // A size beyond the range of int turns negative in the cast and is refused here along with zero;
  // write_sheet later divides by both values.
  if (image.pixel_width <= 0 || image.pixel_height <= 0) throw Error(path + " is not a PNG image");
  bool ended = false;
  // A chunk takes 12 bytes besides its data, so `at` moves from one length field to the next. Data
  // that would run past the end of the file stops the walk before IEND is seen, and a truncated
  // image is thus refused.
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const qsizetype length = big_endian(png, at);
    const QByteArray type = png.mid(at + 4, 4);
    if (length < 0 || at + 12 + length > png.size()) break;
    // Pixels per metre in pHYs (unit 1): the resolution the spreadsheet
    // scales the picture by.
    if (type == "pHYs" && length >= 9 && png[at + 16] == 1) {
      // There are 0.0254 metres to an inch: 3780 pixels per metre give about 96 dpi. A stored 0
      // falls back to 96 below, since write_sheet divides by the resolution.
      image.x_dpi = big_endian(png, at + 8) * 0.0254;
      image.y_dpi = big_endian(png, at + 12) * 0.0254;
      if (image.x_dpi <= 0) image.x_dpi = 96;
      if (image.y_dpi <= 0) image.y_dpi = 96;
    }
    if (type == "IEND") {
      ended = true;
      break;
    }
    at += 12 + length;
  }
  if (!ended) throw Error(path + " is not a complete PNG image");
}

}  // namespace

CellKey cell_key(const QString &address) {
  static const QRegularExpression form("^([A-Z]{1,3})([1-9][0-9]*)$");
  const auto match = form.match(address);
  if (!match.hasMatch()) throw Error("not a cell address: " + address);
  int column = 0;
  // Reads the letters as a base-26 number with digits 1 to 26 and no zero: "Z" is 26 and "AA" is 1
  // * 26 + 1 = 27.
  for (const QChar c : match.captured(1)) column = column * 26 + (c.unicode() - 'A' + 1);
  return {match.captured(2).toInt(), column};
}

void Sheet::set(const QString &address, Json value, Font font) {
  const auto [row, column] = cell_key(address);
  set(row, column, std::move(value), font);
}

void Sheet::set(int row, int column, Json value, Font font) {
  // The largest sheet the xlsx format allows. The address form needs this test too, as three
  // letters can go beyond it: "ZZZ" is column 18278.
  if (row < 1 || column < 1 || row > 1048576 || column > 16384)
    throw Error("no cell at row " + QString::number(row) + ", column " + QString::number(column));
  // Setting a cell again replaces both its value and its font, so a second call without a font
  // removes an earlier bold or red.
  cells[{row, column}] = Cell{std::move(value), font};
}

void Sheet::add_image(const QString &address, const QString &folder, const QString &file_name,
                      int height, int width) {
  Image image;
  std::tie(image.row, image.column) = cell_key(address);
  image.height = height;
  image.width = width;
  image.file_name = file_name;
  const QString path = QDir(folder).filePath(file_name);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error("the image " + path + " cannot be read: " + file.errorString());
  image.png = file.readAll();
  read_png(image, path);
  images.push_back(std::move(image));
}

namespace {

// Closes the book when an exception leaves save() early, which frees the library's memory; the
// temporary file it writes to is then removed.
struct WorkbookCloser {
  void operator()(lxw_workbook *w) const {
    if (w) workbook_close(w);
  }
};

void check(lxw_error error, const QString &what) {
  if (error != LXW_NO_ERROR) throw Error(what + ": " + lxw_strerror(error));
}

void write_sheet(lxw_workbook *book, const Sheet &sheet, lxw_format *bold, lxw_format *red) {
  const QByteArray title = sheet.title.toUtf8();
  lxw_worksheet *ws = workbook_add_worksheet(book, title.constData());
  if (!ws) throw Error("the sheet \"" + sheet.title + "\" cannot be added");
  for (const auto &[key, cell] : sheet.cells) {
    const auto row = static_cast<lxw_row_t>(key.first - 1);
    const auto col = static_cast<lxw_col_t>(key.second - 1);
    // Null stands for the default look.
    lxw_format *format = cell.font == Font::bold ? bold : cell.font == Font::red ? red : nullptr;
    const Json &v = cell.value;
    lxw_error e = LXW_NO_ERROR;
    if (v.is_boolean()) {
      e = worksheet_write_boolean(ws, row, col, v.get<bool>(), format);
    } else if (v.is_number()) {
      e = worksheet_write_number(ws, row, col, v.get<double>(), format);
    } else if (v.is_string()) {
      const std::string &s = v.get_ref<const std::string &>();
      // The text is passed as a C string, so it ends at the first null character.
      e = worksheet_write_string(ws, row, col, s.c_str(), format);
    } else if (format) {
      // A null value matters only with a font: it gives a blank formatted cell, while without one
      // nothing is written.
      e = worksheet_write_blank(ws, row, col, format);
    }
    check(e, "a cell of \"" + sheet.title + "\" cannot be written");
  }
  for (const Image &image : sheet.images) {
    lxw_image_options options{};
    // The spreadsheet shows pixels × scale × 96 / dpi.
    options.x_scale = image.width / (image.pixel_width * 96.0 / image.x_dpi);
    options.y_scale = image.height / (image.pixel_height * 96.0 / image.y_dpi);
    check(worksheet_insert_image_buffer_opt(
              ws, static_cast<lxw_row_t>(image.row - 1), static_cast<lxw_col_t>(image.column - 1),
              reinterpret_cast<const unsigned char *>(image.png.constData()),
              static_cast<size_t>(image.png.size()), &options),
          "the image " + image.file_name + " cannot be placed");
  }
}

}  // namespace

void save(const Workbook &workbook, const QString &path) {
  const QFileInfo target(path);
  // In the target's own folder, so that the rename stays within one file system. Until
  // setAutoRemove(false) below, every exit by exception deletes this file.
  QTemporaryFile temporary(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
  if (!temporary.open())
    throw Error("the workbook " + path + " cannot be written: " + temporary.errorString());
  // Only the name is needed from here on, as the library opens the file itself; the object still
  // owns its removal.
  temporary.close();
  const QByteArray temporary_path = QFile::encodeName(temporary.fileName());
  {
    std::unique_ptr<lxw_workbook, WorkbookCloser> book(workbook_new(temporary_path.constData()));
    if (!book) throw Error("the workbook " + path + " cannot be written");
    lxw_format *bold = workbook_add_format(book.get());
    format_set_bold(bold);
    lxw_format *red = workbook_add_format(book.get());
    format_set_font_color(red, 0xFF0000);
    for (const Sheet &sheet : workbook.sheets) write_sheet(book.get(), sheet, bold, red);
    // workbook_close writes the file and frees the book even when it fails, so ownership is
    // released first; otherwise the deleter would close it a second time. Its result must be
    // checked before the rename, because write errors such as a full disk show up here.
    const lxw_error closed = workbook_close(book.release());
    check(closed, "the workbook " + path + " cannot be written");
  }
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(temporary_path.toStdString()),
                          std::filesystem::path(QFile::encodeName(path).toStdString()), error);
  if (error)
    throw Error("the workbook " + path +
                " cannot be written: " + QString::fromStdString(error.message()));
  // The temporary name no longer exists after the rename, so there is nothing left to remove.
  temporary.setAutoRemove(false);
  // Temporary files are created for their owner alone; this lets the group and others read the
  // finished workbook.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

}  // namespace serialization::xlsx
