#pragma once
// Copy of a directory tree, or of one file, for the run component.
#include <QString>
#include <stdexcept>

namespace run {

class CopyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// overwrite_mode false: copies the tree `src` to `dst`, which must not exist
// (made with its parents); files keep their permissions and modification
// times, links are followed.  A plain file as `src` is copied as a file (into
// `dst` when that is a folder).  overwrite_mode true: merges `src` into
// `dst`, entry by entry, replacing files of the same name and deleting
// nothing.  Logs each call at debug level and a failed whole-tree copy at
// error level; throws CopyError on failure.
void copy_anything(const QString &src, const QString &dst, bool overwrite_mode = false);

}  // namespace run
