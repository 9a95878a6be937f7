#pragma once
// Result workbooks read back with a real reader (openpyxl under Debian's
// python3), PNG files for the plot images, and a page of label texts.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <map>
#include <stdexcept>

#include "core/Json.h"
#include "serialization/workbooks.h"
#include "support/test_support.h"

namespace workbook_test {

// Every sheet in order: its title, its cells by address (value, kind, bold,
// font colour, number format) and its images (anchor cell, display width and
// height in pixels, from the drawing's own extent).
inline const char *dump_code() {
  return R"PY(
import json, sys, zipfile, warnings
warnings.simplefilter("ignore")
import openpyxl
from openpyxl.utils import get_column_letter
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            color = c.font.color.rgb if c.font is not None and c.font.color is not None else None
            cells[c.coordinate] = {"v": c.value, "t": c.data_type, "bold": bool(c.font.b),
                                   "color": color if isinstance(color, str) else None,
                                   "fmt": c.number_format}
    images = []
    for img in ws._images:
        a = img.anchor
        f = a._from
        ext = a.pic.spPr.xfrm.ext
        images.append({"anchor": get_column_letter(f.col + 1) + str(f.row + 1),
                       "width": round(ext.cx / 9525), "height": round(ext.cy / 9525),
                       "offset": [f.colOff, f.rowOff]})
    out.append({"title": ws.title, "cells": cells, "images": images})
print(json.dumps(out))
)PY";
}

// The workbook's sheets, or null when it cannot be read.
inline Json read_workbook(const QString &path) {
  const QByteArray out = test_support::run_python(dump_code(), {path});
  if (out.isEmpty()) return Json();
  return Json::parse(out.toStdString());
}

inline const Json *sheet(const Json &book, const std::string &title) {
  for (const Json &s : book)
    if (s["title"] == title) return &s;
  return nullptr;
}

inline std::uint32_t crc32(const QByteArray &data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : data) {
    crc ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

inline QByteArray chunk(const char *type, const QByteArray &payload) {
  QByteArray out(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
  const QByteArray body = QByteArray(type, 4) + payload;
  QByteArray crc(4, '\0');
  qToBigEndian<quint32>(crc32(body), crc.data());
  return out + body + crc;
}

// A grey RGB picture of `width` × `height` pixels, optionally with a resolution.
inline QByteArray png(int width, int height, int dpi = 0) {
  QByteArray ihdr(13, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(width), ihdr.data());
  qToBigEndian<quint32>(static_cast<quint32>(height), ihdr.data() + 4);
  ihdr[8] = 8;  // bit depth
  ihdr[9] = 2;  // RGB
  QByteArray raw;
  for (int y = 0; y < height; ++y) raw += QByteArray(1, '\0') + QByteArray(3 * width, '\x80');
  QByteArray z = qCompress(raw);
  z.remove(0, 4);  // Qt's length prefix; the rest is a zlib stream
  QByteArray out = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
  if (dpi > 0) {
    QByteArray phys(9, '\0');
    const auto ppm = static_cast<quint32>(dpi / 0.0254 + 0.5);
    qToBigEndian<quint32>(ppm, phys.data());
    qToBigEndian<quint32>(ppm, phys.data() + 4);
    phys[8] = 1;
    out += chunk("pHYs", phys);
  }
  return out + chunk("IDAT", z) + chunk("IEND", QByteArray());
}

inline void write(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("cannot write test file");
  f.write(bytes);
}

inline void write_pngs(const QString &folder, const QStringList &names) {
  for (const QString &n : names) write(QDir(folder).filePath(n), png(64, 40));
}

// Label texts by object name; a label the test did not give fails.
inline serialization::PageTexts page(std::map<QString, QString> texts) {
  return [texts = std::move(texts)](const QString &name) {
    const auto found = texts.find(name);
    if (found == texts.end()) throw std::out_of_range(("no page label " + name).toStdString());
    return found->second;
  };
}

}  // namespace workbook_test
