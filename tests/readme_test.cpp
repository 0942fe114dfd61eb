// The README's C++ examples are whole programs, each followed by a text block with what it
// prints: each is compiled against this build's library, run, and its output compared, so that
// the README stays true.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct example {
  std::string code;
  std::string output;
  int line;
  bool shows_output;
};

// The ```cpp blocks, each with the ```text block that must follow it (blank lines between).
std::vector<example> readme_examples() {
  std::ifstream readme(FIXFMT_README_PATH);
  std::vector<example> found;
  std::string line;
  int number = 0;
  enum class state { outside, code, between, output } at = state::outside;
  while (std::getline(readme, line)) {
    ++number;
    if (at == state::outside && line == "```cpp") {
      found.push_back({"", "", number, false});
      at = state::code;
    } else if (at == state::code) {
      at = line == "```" ? state::between : state::code;
      found.back().code += line == "```" ? "" : line + "\n";
    } else if (at == state::between && !line.empty()) {
      found.back().shows_output = line == "```text";
      at = found.back().shows_output ? state::output : state::outside;
    } else if (at == state::output) {
      at = line == "```" ? state::outside : state::output;
      found.back().output += line == "```" ? "" : line + "\n";
    }
  }
  return found;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Readme, EveryExampleCompilesAndPrintsWhatItShows) {
  const std::vector<example> examples = readme_examples();
  ASSERT_GE(examples.size(), 8u) << "the README's examples were not found";
  int compiled = 0;
  for (const example& e : examples) {
    SCOPED_TRACE("README.md line " + std::to_string(e.line));
    EXPECT_TRUE(e.shows_output) << "an example with no text block of its output after it";
    std::string compile = FIXFMT_README_COMPILE;
    if (contains(e.code, "<format/fmt>")) {
#ifdef FIXFMT_README_FMT
      compile += " " FIXFMT_README_FMT;
#else
      continue;  // no {fmt} in this build
#endif
    }
    if (contains(e.code, "std::format")) {
#ifdef FIXFMT_README_STD_FORMAT
      compile += " " FIXFMT_README_STD_FORMAT;
#else
      continue;  // no std::format in this build
#endif
    }
    const std::string base = std::string(FIXFMT_README_WORK) + "/example_" + std::to_string(e.line);
    std::ofstream(base + ".cpp") << e.code;
    const std::string build = compile + " " + base + ".cpp -o " + base + " " FIXFMT_README_LINK;
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    ASSERT_EQ(std::system((base + " > " + base + ".out").c_str()), 0);
    EXPECT_EQ(read_file(base + ".out"), e.output);
    ++compiled;
  }
  EXPECT_GT(compiled, 0);
}

}  // namespace
