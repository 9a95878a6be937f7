#pragma once
// Resampling shared by the vortex-lattice, draft and typical-aircraft polars:
// 200 evenly spaced angles from the first to the last sorted angle, every
// chosen column on an Akima curve (3 distinct angles or more) or a straight
// line (2), nothing with fewer.
#include <cstddef>
#include <vector>

#include "morvix/AeroDataSet.h"

namespace morvix::sampling {

// `sorted_rows` ascend in column `angle`.  Resampled row k is the k-th angle
// followed by the chosen columns in the order given.  A curve needs one point
// per angle and finite values: a row at an angle already taken, or with a
// value that is not finite, keeps its place in the raw rows but stays out of
// the curves (the first row at an angle wins).
polar::Sampling resample(const Table &sorted_rows, std::size_t angle,
                         const std::vector<std::size_t> &columns, Table &interpolated);

// The rows sorted stably by column `key`.
Table sorted_by(const Table &rows, std::size_t key);
// The positions of `rows` in the stable order of column `key`.
std::vector<std::size_t> stable_order(const Table &rows, std::size_t key);

}  // namespace morvix::sampling
