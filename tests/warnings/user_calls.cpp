// A user's everyday calls, as the README shows them: the record from a double, an integer and a
// value as written, to_chars and to_string with and without decimals (of values and of the
// decimal sources), the stream insertion, and
// both formatters (std::format where the translation unit and its library have it). CI compiles
// it under every warning that clang has (.ci/check-warnings): nothing in fixfmt's headers that
// these calls instantiate may warn.
#include <format/fixed_field>
#include <format/fmt>

#include <charconv>
#include <iostream>
#include <string>
#if defined(FIXFMT_HAS_STD_FORMAT)
#include <format>
#elif defined(FIXFMT_REQUIRE_STD_FORMAT)
#error "the std::format formatter is not there to check"
#endif

int main() {
  const double price = 1.5;
  const float ratio = 0.25f;
  std::cout << fixfmt::fixed_field(price, 8, 2) << '\n';
  std::cout << fixfmt::fixed_field(ratio, 8, 2, fixfmt::rounding::half_even) << '\n';
  std::cout << fixfmt::fixed_field(1, 8, 2) << '\n';
  std::cout << fixfmt::fixed_field(fixfmt::as_written(1.005), 8, 2) << '\n';

  char buffer[64];
  const std::to_chars_result shown = fixfmt::to_chars(buffer, buffer + sizeof buffer, price, 2);
  std::cout.write(buffer, shown.ptr - buffer) << '\n';
  const std::to_chars_result shortest = fixfmt::to_chars(buffer, buffer + sizeof buffer, 0.1);
  std::cout.write(buffer, shortest.ptr - buffer) << '\n';
  std::cout << fixfmt::to_chars(buffer, buffer + sizeof buffer, fixfmt::as_written(2.675), 2).ptr -
                   buffer
            << '\n';
  std::cout << fixfmt::to_chars(buffer, buffer + sizeof buffer, price, fixfmt::significant(4)).ptr -
                   buffer
            << '\n';

  const std::string texts[] = {
      fixfmt::to_string(price, 2),
      fixfmt::to_string(ratio, 3, fixfmt::rounding::ceiling),
      fixfmt::to_string(12345678901234567LL, 1),
      fixfmt::to_string(fixfmt::as_written(1.005), 2),
      fixfmt::to_string(1e23),
      fixfmt::to_string(ratio),
      fixfmt::to_string(42),
      fixfmt::to_string(fixfmt::fixed_field(price, 10, 3)),
      fixfmt::to_string(fixfmt::scaled(12345, 2), 1),
      fixfmt::to_string(fixfmt::scaled(150U, 2)),
      fixfmt::to_string(fixfmt::decimal_string("1.005"), 2, fixfmt::rounding::half_even),
      fixfmt::to_string(fixfmt::decimal_string("150e-2")),
      fixfmt::to_string(price, fixfmt::significant(3)),
      fixfmt::to_string(ratio, fixfmt::increment(5, 2), fixfmt::rounding::half_even),
      fixfmt::to_string(fixfmt::as_written(1.225), fixfmt::fraction_digits(0, 2)),
      fixfmt::to_string(1234, fixfmt::increment(50u, 0)),
      fixfmt::to_string(fixfmt::decimal_string("1.225"), fixfmt::increment(5, 2)),
      fixfmt::to_string(fixfmt::scaled(123456, 3), fixfmt::significant(2)),
  };
  for (const std::string& text : texts) {
    std::cout << text << '\n';
  }

  fmt::print("[{}] [{:>12}] [{:+010}]\n", fixfmt::fixed_field(price, 8, 2),
             fixfmt::fixed_field(0.125, 0, 2), fixfmt::fixed_field(-1.25, 0, 2));
  std::cout << fmt::format(L"{:*^12}", fixfmt::fixed_field(2.5, 0, 0)).size() << '\n';
  fmt::print("[{:.2f}] [{}]\n", fixfmt::rounded(fixfmt::decimal_string("1.005")),
             fixfmt::rounded(fixfmt::scaled(-5LL, 1)));
  std::cout << fixfmt::to_chars(buffer, buffer + sizeof buffer, fixfmt::scaled(7, 1), 2).ptr -
                   buffer
            << '\n';
#if defined(FIXFMT_HAS_STD_FORMAT)
  std::cout << std::format("[{:10}] [{:08}]\n", fixfmt::fixed_field(0.125, 0, 2),
                           fixfmt::fixed_field(-1.25, 0, 2));
  std::wcout << std::format(L"[{:L}]\n", fixfmt::fixed_field(1234.5, 0, 1));
#endif
}
