#pragma once
// What every fuzz target shares: a Qt core application, a throw-away data
// directory as the program's own, silent loggers, and the cutting of one input
// into several files.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz_support {

// Sets the process up once (call from LLVMFuzzerInitialize): the data
// directory lies in a fresh temporary folder (see sandbox()).
void initialize(int *argc, char ***argv);

// The temporary folder that holds the data directory ("<sandbox>/data") and
// whatever a target writes besides it; nothing may appear elsewhere.
QString sandbox();
QString data_dir();

// The input cut at each "\n=====\n" into at most `parts` pieces; the last
// piece keeps the rest.
std::vector<QByteArray> split(const std::uint8_t *data, std::size_t size, int parts);

// Writes `content` to `path`, making its folder.
void write(const QString &path, const QByteArray &content);

// Empties `folder` (made when missing).
void fresh_folder(const QString &folder);

// Ends the process with `what` on stderr: a broken invariant is a finding.
[[noreturn]] void finding(const QString &what);

}  // namespace fuzz_support
