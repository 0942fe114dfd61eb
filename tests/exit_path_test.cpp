// Insertions late in a program's and a thread's life: from a thread-local object's destructor
// that runs after fixfmt's own thread-local state has gone, from an atexit handler, and from a
// static object's destructor, into streams with locales of their own, one of them still in use by
// another stream. Exits 0 when every text is right; run under valgrind, it must also be clean.
#include <format/fixed_field>

#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct comma_point : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

struct grouped_by_threes : std::numpunct<char> {
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

void expect(const std::string& wrote, const char* expected, const char* where) {
  if (wrote != expected) {
    std::fprintf(stderr, "%s: wrote \"%s\", expected \"%s\"\n", where, wrote.c_str(), expected);
    std::_Exit(1);
  }
}

// Writes into `os` and checks the text, for any stream left over from before.
void check(std::ostringstream& os, long double value, const char* expected, const char* where) {
  os.str("");
  os << fixfmt::fixed_field(value, 10, 2);
  expect(os.str(), expected, where);
}

// Two streams that share a locale, and one with another; each locale is held by its streams
// alone, so that one release too many frees it while a stream still uses it.
struct streams {
  std::ostringstream first;
  std::ostringstream shared;
  std::ostringstream grouped;

  streams() {
    first.imbue(std::locale(std::locale::classic(), new comma_point));
    shared.imbue(first.getloc());
    grouped.imbue(std::locale(std::locale::classic(), new grouped_by_threes));
  }

  void write_all(const char* where) {
    check(first, 2.5L, "      2,50", where);
    check(grouped, 1234567.125L, "1.234.567.13", where);
    check(shared, -0.125L, "     -0,13", where);
    check(first, 9.9999L, "     10,00", where);
  }
};

// Destroyed after main returns, after the main thread's thread-local objects.
struct logs_on_exit {
  streams* out = nullptr;
  ~logs_on_exit() {
    out->write_all("static destructor");
    delete out;
    std::fputs("exit path: all texts as expected\n", stdout);
  }
} at_exit_logger;

streams* exit_streams = nullptr;

void log_at_exit() {
  exit_streams->write_all("atexit handler");
  delete exit_streams;  // releases the streams' locales: each count must still be right
}

// A thread-local object made before the thread's first insertion, so destroyed after fixfmt's
// thread-local state.
struct logs_on_thread_exit {
  streams* out = nullptr;
  ~logs_on_thread_exit() {
    if (out != nullptr) {
      out->write_all("thread-local destructor");
      delete out;
    }
  }
};

void thread_body() {
  thread_local logs_on_thread_exit logger;
  logger.out = new streams;
  logger.out->write_all("thread");
}

}  // namespace

int main() {
  std::thread(thread_body).join();
  at_exit_logger.out = new streams;
  exit_streams = new streams;
  std::atexit(log_at_exit);
  at_exit_logger.out->write_all("main");
  exit_streams->write_all("main");
  return 0;
}
