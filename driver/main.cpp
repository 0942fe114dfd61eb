// fixed_compare: writes five test values through fixfmt::fixed_field into a file, and the same
// values through printf to standard output, so that the two listings can be read side by side.
#include <format/fixed_field>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

// The file "test" in the root of drive D; elsewhere that root is the working directory.
#ifdef _WIN32
constexpr char output_path[] = "d:\\test";
#else
constexpr char output_path[] = "test";
#endif

struct test_case {
  double value;  // the double nearest the decimal value; the record gets it widened
  int width;
  int decimals;
  const char* reference_format;
};

constexpr test_case test_cases[] = {
    {9.9999, 15, 3, "%15.3lf\n"},     {9.9999, 15, 5, "%15.5lf\n"}, {3.004, 15, 2, "%15.2lf\n"},
    {1.00009999, 15, 4, "%15.4lf\n"}, {0.0, 15, 2, "%15.2lf\n"},
};

// The first thing that failed and the errno that came with it; error 0 while all is well.
struct failure {
  const char* what = nullptr;
  int error = 0;

  void note(bool failed, const char* action) {
    if (failed && error == 0) {
      what = action;
      error = errno != 0 ? errno : EIO;
    }
  }
  // One line on standard error; returns whether there was anything to report.
  bool report(const char* target) const {
    if (error != 0) {
      std::fprintf(stderr, "fixed_compare: cannot %s %s: %s\n", what, target, std::strerror(error));
    }
    return error != 0;
  }
};

failure write_test_file() {
  failure result;
  errno = 0;
  std::ofstream file(output_path);  // output only, text mode, truncated
  result.note(!file.is_open(), "open");
  if (file.is_open()) {
    for (const test_case& c : test_cases) {
      file << fixfmt::fixed_field(c.value, c.width, c.decimals) << std::endl;
      result.note(!file, "write");
    }
    file.close();  // writes out what is left: a full disk shows here
    result.note(!file, "write");
  }
  return result;
}

failure write_reference() {
  failure result;
  errno = 0;
  std::cout << "printf" << std::endl;  // the flush puts the heading before printf's lines
  result.note(!std::cout, "write");
  for (const test_case& c : test_cases) {
    result.note(std::printf(c.reference_format, c.value) < 0, "write");
  }
  result.note(std::fflush(stdout) != 0 || std::ferror(stdout) != 0, "write");
  return result;
}

}  // namespace

int main() {
  const failure file = write_test_file();
  const failure console = write_reference();
  const bool file_failed = file.report(output_path);
  const bool console_failed = console.report("standard output");
  return file_failed || console_failed ? 1 : 0;
}
