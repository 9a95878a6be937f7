/*
 * Checks the helpers the calculations share: one named logger, the data directory from the
 * configuration, and the NA marker for an entry without a value, which number_of refuses to read
 * as a number.
 */
#include <gtest/gtest.h>

#include "core/pytext.h"
#include "morvix/morvix.h"
#include "platform/configuration.h"

namespace {

TEST(MorvixFrame, LoggerAndDataDirectory) {
  EXPECT_EQ(morvix::logger()->name(), "morvix");
  EXPECT_EQ(morvix::data_dir().toStdString(), configuration::get_paths().at("data_path"));
  // The same logger on every call.
  EXPECT_EQ(morvix::logger().get(), morvix::logger().get());
}

TEST(MorvixFrame, NotAvailableEntries) {
  EXPECT_TRUE(morvix::is_NA(morvix::NA()));
  EXPECT_FALSE(morvix::is_NA(Json(0.0)));
  EXPECT_FALSE(morvix::is_NA(Json("TBD")));
  EXPECT_EQ(pytext::str(morvix::NA()), "NA");
  EXPECT_EQ(morvix::number_of(Json(3)), 3.0);
  EXPECT_THROW(morvix::number_of(morvix::NA()), std::invalid_argument);
}

}  // namespace
