// Links only where the GoogleTest found was built for this compiler's standard library.
#include <gtest/gtest.h>

#include <string>

TEST(Probe, LinksWithThisStandardLibrary) {
  EXPECT_EQ(std::string("fixfmt"), "fixfmt");
}
