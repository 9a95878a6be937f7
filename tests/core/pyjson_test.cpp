// The json text of our files must be byte for byte what Python's json module
// writes, and the reader must take (and refuse) what json.loads takes (refuses).
// Python itself is the reference: every expectation here comes from python3.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <cmath>

#include "core/pyjson.h"
#include "support/test_support.h"

namespace {

// Uses EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and cannot
// be used in a function that returns one. A failed run is thus reported, and the caller goes on
// with empty bytes.
QByteArray python(const QString &code, const QStringList &args = {}) {
  const QByteArray out = test_support::run_python(code, args);
  EXPECT_FALSE(out.isEmpty()) << "python3 gave no output";
  return out;
}

// A document touching every corner of the writer, built by Python.
const char *kRichDocument = R"PY(
import json, math, sys
doc = {
    "date": "2024-05-01", "name": "Wing \u00e9t\u00e9 \u00b0C", "emoji": "\U0001F680 x",
    "controls": "\x00\x01\x1f\x7f\t\n\r\b\f\"\\/",
    "empty_list": [], "empty_dict": {}, "nested": [[], {}, [[1, 2], {"a": None}]],
    "ints": [0, -1, 7, 2**53 + 1, -2**63, 2**64 - 1],
    "floats": [0.0, -0.0, 1.25, 250.0, 0.0001, 1e-05, 2.5e16, 1e16, 9999999999999998.0,
               0.1 + 0.2, 5e-324, 1.7976931348623157e308, 1e22, 0.0041 * 1000, -123.456e-7],
    "specials": [float("nan"), float("inf"), float("-inf")],
    "bools": [True, False, None],
    "analysis_list": [2, {"name": "beta", "CoGs": [[0.1, "NA", 0.0]]}, {"name": "Alpha"}],
    "z": {"b": 1, "a": 2, "\u0394": "\u2211"},
}
mode = sys.argv[1]
sys.stdout.write(json.dumps(doc, indent=4) if mode == "indent" else json.dumps(doc))
)PY";

TEST(PyJson, RewritesPythonsIndentedDocumentByteForByte) {
  const QByteArray reference = python(kRichDocument, {"indent"});
  const Json parsed = pyjson::loads(reference);
  // Comparing bytes also checks what comparing values would miss: key order ("z" holds "b" before
  // "a"), number spelling, escapes and indentation.
  EXPECT_EQ(pyjson::dump_bytes(parsed, 4), reference);
  EXPECT_FALSE(reference.endsWith('\n'));
  // json.dumps escapes non-ASCII characters by default. The cast matters where char is signed: a
  // byte such as 0xC3 would be negative there and pass the comparison with 128.
  for (char c : reference) EXPECT_LT(static_cast<unsigned char>(c), 128) << "non-ASCII byte";
}

TEST(PyJson, RewritesPythonsOneLineDocumentByteForByte) {
  const QByteArray reference = python(kRichDocument, {"flat"});
  // An indent of -1 selects the one-line layout, with ", " and ": " as separators, like json.dumps
  // without an indent.
  EXPECT_EQ(pyjson::dump_bytes(pyjson::loads(reference), -1), reference);
}

TEST(PyJson, KeepsIntegersAndFloatsApart) {
  // A fraction or an exponent makes a number a float, even when its value is whole: 1E5 is written
  // back as 100000.0. "-0" has neither, so it is an integer and loses its sign, unlike the float
  // -0.0.
  const Json v = pyjson::loads(QByteArray(R"({"i": 30, "f": 30.0, "e": 1E5, "n": -0})"));
  EXPECT_TRUE(v["i"].is_number_integer());
  EXPECT_TRUE(v["f"].is_number_float());
  EXPECT_TRUE(v["e"].is_number_float());
  EXPECT_EQ(pyjson::dumps(v, -1), R"({"i": 30, "f": 30.0, "e": 100000.0, "n": 0})");
}

TEST(PyJson, RandomDoublesRoundTripAsPythonWritesThem) {
  // Random bit patterns cover the whole range, subnormals included.
  const QByteArray reference = python(R"PY(
import json, random, struct, math, sys
random.seed(12345)
values = []
while len(values) < 3000:
    d = struct.unpack("<d", random.getrandbits(64).to_bytes(8, "little"))[0]
    if math.isfinite(d):
        values.append(d)
values += [random.uniform(-1000, 1000) for _ in range(1000)]
sys.stdout.write(json.dumps(values, indent=4))
)PY");
  // The call gives no indent and must still match the reference written with indent=4, so this
  // also fixes the writer's default layout.
  EXPECT_EQ(pyjson::dump_bytes(pyjson::loads(reference)), reference);
}

TEST(PyJson, PythonReadsOurOutputAsTheSameDocument) {
  Json doc = Json::object();
  // The escapes are the UTF-8 bytes of an accented letter and of an emoji outside the 16-bit
  // range, which the writer must turn into a surrogate pair.
  doc["name"] = "caf\xc3\xa9 \xf0\x9f\x9a\x80";
  doc["values"] = {1, 2.5, -0.0, std::nan(""), INFINITY, "NA", nullptr, true};
  doc["empty"] = Json::object();
  // Naming the arrays avoids nlohmann's rule that a brace list made only of pairs starting with a
  // string becomes an object.
  doc["rows"] = Json::array({Json::array({"a", 1}), Json::array()});
  const QByteArray ours = pyjson::dump_bytes(doc);
  // Python parses our text and writes it again. The two texts are compared, not the values,
  // because NaN is not equal to itself.
  const QByteArray again = python(
      "import json,sys; sys.stdout.write(json.dumps(json.loads(sys.argv[1]), indent=4))",
      {QString::fromUtf8(ours)});
  EXPECT_EQ(again, ours);
}

// Piece by piece, the writer gives the bytes of dumps() for the same document,
// in both layouts.
TEST(PyJson, TextWriterWritesWhatDumpsWrites) {
  const Json doc = pyjson::loads(python(kRichDocument, {"indent"}));
  // 0 is not the same as -1: as in Python, it breaks the lines but indents them by nothing.
  for (int indent : {4, -1, 0, 2}) {
    pyjson::TextWriter w(indent, 1);  // a tiny first buffer: growth on every path
    w.begin_object();
    for (const auto &[key, value] : doc.items()) {
      w.key(key);
      // Arrays are opened here and filled item by item, while other values go to value() whole.
      // Both ways of writing nested data are thus mixed in one document.
      if (value.is_array()) {
        w.begin_array();
        for (const Json &item : value) w.value(item);
        w.end_array();
      } else {
        w.value(value);
      }
    }
    // This key is written last, and assigning a new key to the copy below also puts it last, so
    // the two orders agree.
    w.key("texts");
    w.begin_array();
    w.string(QString::fromUtf8("plain"));
    w.string(QString::fromUtf8("caf\u00e9 \"q\" \\ \t \U0001F680"));
    // A null QString must come out as an empty string, not as null.
    w.string(QString());
    // Empty containers are a case of their own: they are written as {} and [] on one line, even in
    // the indented layouts.
    w.begin_object();
    w.end_object();
    w.begin_array();
    w.end_array();
    w.end_array();
    w.end_object();
    Json expected = doc;
    // The same five items as given to the writer, with the texts spelled as UTF-8 bytes.
    expected["texts"] = Json::array(
        {"plain", "caf\xc3\xa9 \"q\" \\ \t \xf0\x9f\x9a\x80", "", Json::object(), Json::array()});
    EXPECT_EQ(w.take(), pyjson::dump_bytes(expected, indent)) << "indent " << indent;
  }
}

TEST(PyJson, ReleaseEmptiesEvenTheDeepestDocument) {
  // 900 nested arrays around one object are still accepted by the reader, while the 100000 of the
  // last test in this file are refused.
  const QByteArray deep = QByteArray(900, '[') + "{\"a\": [1, \"x\"]}" + QByteArray(900, ']');
  Json doc = pyjson::loads(deep);
  pyjson::release(doc);
  // release() empties a container but keeps its type, so the document is still an array
  // afterwards.
  EXPECT_TRUE(doc.is_array());
  EXPECT_TRUE(doc.empty());
  Json text = "kept";
  // A value that is not a container is left as it was.
  pyjson::release(text);
  EXPECT_EQ(text, "kept");
}

// Reader: each text is given to json.loads by Python and to our reader; both
// must refuse it, or both must accept it with the same value (compared through
// json.dumps).
struct ReadCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the list.
  const char *label;
  // The raw bytes given to both readers; they need not be valid UTF-8.
  QByteArray text;
};
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.label; }

class PyJsonReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PyJsonReader, AgreesWithJsonLoads) {
  const ReadCase &c = GetParam();
  // The text travels as hex digits, because some cases hold invalid UTF-8 or control characters
  // that might not survive as a command-line argument. The strict decode happens inside the try,
  // so bad UTF-8 counts as a refusal, like bad JSON.
  const QByteArray expected = python(R"PY(
import json, sys
text = bytes.fromhex(sys.argv[1])
try:
    s = text.decode("utf-8")
    sys.stdout.write("OK " + json.dumps(json.loads(s)))
except Exception as e:
    sys.stdout.write("ERROR")
)PY",
                                     {QString::fromLatin1(c.text.toHex())});
  QByteArray ours;
  try {
    // The "OK " prefix keeps an accepted text apart from a refused one, whatever its value.
    ours = "OK " + pyjson::dump_bytes(pyjson::loads(c.text), -1);
  } catch (const pyjson::ParseError &) {
    // Only ParseError counts as a refusal; another exception type escapes and fails the test.
    ours = "ERROR";
  }
  EXPECT_EQ(ours, expected) << c.text.toStdString();
}

// Some results are easy to get wrong. A repeated key keeps its first place but takes its last
// value, so a, b, a with 1, 2, 3 gives {"a": 3, "b": 2}. 1e400 becomes Infinity and 1e-400 becomes
// 0.0. A lone surrogate is accepted and written back as its escape, while a leading byte order
// mark and "-NaN" are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, PyJsonReader,
    ::testing::Values(
        ReadCase{"empty", ""}, ReadCase{"blanks", "  \n "}, ReadCase{"padded", " \t1\r\n"},
        ReadCase{"truncated_object", "{\"a\": [1, 2"}, ReadCase{"truncated_string", "\"abc"},
        ReadCase{"trailing_comma_list", "[1,]"}, ReadCase{"trailing_comma_object", "{\"a\":1,}"},
        ReadCase{"leading_zero", "01"}, ReadCase{"extra_data", "1 2"},
        ReadCase{"control_char", "\"a\x01\""}, ReadCase{"raw_newline", "\"a\nb\""},
        ReadCase{"single_quotes", "'a'"}, ReadCase{"lower_nan", "nan"},
        ReadCase{"minus_nan", "-NaN"}, ReadCase{"plus_sign", "+1"},
        ReadCase{"bare_tokens", "[NaN, Infinity, -Infinity]"},
        ReadCase{"bom", "\xef\xbb\xbf{}"}, ReadCase{"bad_escape", "\"\\x\""},
        ReadCase{"short_unicode", "\"\\u12\""}, ReadCase{"invalid_utf8", "\"\xff\""},
        ReadCase{"overlong_utf8", "\"\xc0\xaf\""}, ReadCase{"raw_utf8", "\"\xc3\xa9\xe2\x82\xac\""},
        ReadCase{"lone_surrogate", "\"\\ud800x\""}, ReadCase{"surrogate_pair", "\"\\ud83d\\ude80\""},
        ReadCase{"upper_hex", "\"\\u00E9\""}, ReadCase{"slash_escape", "\"\\/\""},
        ReadCase{"exponent", "[1E5, 1e-7, -2.5E+3]"}, ReadCase{"dot_without_digit", "1."},
        ReadCase{"e_without_digit", "1e"}, ReadCase{"overflow", "[1e400, -1e400, 1e-400]"},
        ReadCase{"big_int", "[9223372036854775807, -9223372036854775808, 18446744073709551615]"},
        ReadCase{"duplicate_keys", "{\"a\": 1, \"b\": 2, \"a\": 3}"},
        ReadCase{"literals", "[true, false, null]"}, ReadCase{"bad_literal", "tru"},
        ReadCase{"unquoted_key", "{a: 1}"}, ReadCase{"missing_colon", "{\"a\" 1}"},
        ReadCase{"nested", "{\"x\": [[[{\"y\": {}}]]], \"z\": []}"}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.label); });

// Large documents are read in parts on several threads: whatever the layout,
// wherever the faults and repeated keys, the result is json.loads's.
TEST(PyJson, LargeDocumentsReadAsJsonLoadsReadsThem) {
  QTemporaryDir dir;
  // For each document, the script writes the text and json.loads's verdict to two files and prints
  // the name. Slicing off the last two characters removes the closing newline and brace, so that a
  // member or a comma can be added at the end. The run names hold quotes and newlines that look
  // like member starts once unescaped.
  const QByteArray listing = python(R"PY(
import json, sys, os
folder = sys.argv[1]
runs = {"list_size": 10000}
for k in range(1, 10001):
    runs[str(k)] = {"ID": k, "name": "run \u00e9 \"%d\"\n    \"x\": 1" % k, "aoa": k * 0.1,
                    "CD": [1e-05, float("nan"), {"a": None}], "empty": {}}
docs = {
    "indent4": json.dumps(runs, indent=4),
    "one_line": json.dumps(runs),
    "indent2": json.dumps(runs, indent=2),
    # nested members laid out as if they were top-level ones
    "fake_cuts": "{" + ",".join('\n    "%d": {\n    "v": %d,\n    "w": [\n    "s"]}' % (k, k)
                            for k in range(90000)) + "\n}",
    "repeated_key": json.dumps(runs, indent=4)[:-2] + ',\n    "1": "last"\n}',
    "trailing_comma": json.dumps(runs, indent=4)[:-2] + ',\n}',
    "extra_data": json.dumps(runs, indent=4) + " 1",
    "bad_in_middle": json.dumps(runs, indent=4).replace('"5000": {', '"5000": {,', 1),
}
for name, text in docs.items():
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    try:
        out = "OK " + json.dumps(json.loads(text))
    except Exception:
        out = "ERROR"
    with open(path + ".expected", "w") as f:
        f.write(out)
    print(name)
)PY",
                                    {dir.path()});
  const QStringList names = QString::fromUtf8(listing).split('\n', Qt::SkipEmptyParts);
  // Stops if the script ended early, since the loop would otherwise pass with fewer documents.
  ASSERT_EQ(names.size(), 8);
  for (const QString &name : names) {
    const QByteArray text = test_support::read_file(dir.filePath(name));
    // Each text must exceed 1048576 bytes, so that a later change to the script cannot quietly
    // turn this into a test of small documents.
    ASSERT_GT(text.size(), 1 << 20) << name.toStdString();
    QByteArray ours;
    try {
      ours = "OK " + pyjson::dump_bytes(pyjson::loads(text), -1);
    } catch (const pyjson::ParseError &) {
      ours = "ERROR";
    }
    // A fault in the middle or at the very end must refuse the whole document, not only the part
    // that holds it.
    EXPECT_EQ(ours, test_support::read_file(dir.filePath(name + ".expected")))
        << name.toStdString();
  }
}

TEST(PyJson, RefusesAbsurdNestingInsteadOfOverflowingTheStack) {
  // The brackets are balanced, so depth is the only reason to refuse this text.
  const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
  EXPECT_THROW(pyjson::loads(deep), pyjson::ParseError);
}

}  // namespace
