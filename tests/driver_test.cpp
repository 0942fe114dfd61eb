// The comparison program end to end, run in a fresh directory of its own.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Each number is right-aligned in 15 columns. The same text is expected in the file and, below a
// heading, in the listing.
const std::string expected_lines =
    "         10.000\n"
    "        9.99990\n"
    "           3.00\n"
    "         1.0001\n"
    "           0.00\n";

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ComparisonProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/fixed_compare_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Runs the program in the directory; returns its exit status.
  int run(const std::string& stdout_target = "out") {
    // The macro must expand to a string literal, since it is joined to its neighbours. The cd
    // comes first, so relative names, "out" and "err" among them, land in the test's directory.
    const std::string command =
        "cd '" + dir_ + "' && " FIXED_COMPARE_COMMAND " > " + stdout_target + " 2> err";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string file(const std::string& name) const { return read_file(dir_ + "/" + name); }

  std::string dir_;
};

TEST_F(ComparisonProgram, WritesTheTestFileAndTheReferenceListing) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(file("test"), expected_lines);
  EXPECT_EQ(file("out"), "printf\n" + expected_lines);
  EXPECT_EQ(file("err"), "");
}

TEST_F(ComparisonProgram, TruncatesTheFileOnEveryRun) {
  // 1000 characters are far more than the 80 expected, so a leftover tail would show; the second
  // run would show appending.
  std::ofstream(dir_ + "/test") << std::string(1000, 'x');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(file("test"), expected_lines);
}

TEST_F(ComparisonProgram, ReportsAFileThatCannotBeOpenedAfterTheListing) {
  // A directory of that name makes opening for writing fail even for root, which a permission bit
  // would not.
  ASSERT_EQ(mkdir((dir_ + "/test").c_str(), 0755), 0);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(file("out"), "printf\n" + expected_lines);
  EXPECT_EQ(file("err"), "fixed_compare: cannot open test: Is a directory\n");
}

TEST_F(ComparisonProgram, ReportsAFailingStandardOutput) {
  // Linux's /dev/full opens normally but fails each write with ENOSPC.
  EXPECT_EQ(run("/dev/full"), 1);
  EXPECT_EQ(file("test"), expected_lines);
  EXPECT_EQ(file("err"), "fixed_compare: cannot write standard output: No space left on device\n");
}

}  // namespace
