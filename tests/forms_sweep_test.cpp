// The precision forms swept over every power of ten and both ends of every binade of double and
// float, both signs, under every rule: the text that the forms write from the value's binary
// digits against the text that they write from a decimal_string of the value's exact expansion,
// and both against a reference worked out here from that expansion. The two sources share only
// the forms' front; their digits come from the binary engine and from the decimal text's own
// digits, and where the forms ask each for an exponent or whether it ends by a decimal, each
// answers from its own representation. The reference checks what they share.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "exact_reference.h"

namespace {

using fixfmt::rounding;

// The forms swept: significant digits from one to past a double's 17, fraction digits with and
// without zeros to drop, and increments of a multiple that is not a power of ten, of a whole
// multiple and of one unit far past a float's last digit.
const fixfmt::precision_form sweep_forms[] = {
    fixfmt::significant(1),         fixfmt::significant(2),  fixfmt::significant(7),
    fixfmt::significant(17),        fixfmt::significant(25), fixfmt::fraction_digits(0, 3),
    fixfmt::fraction_digits(2, 20), fixfmt::increment(5, 2), fixfmt::increment(25, 0),
    fixfmt::increment(1, 30)};

// Room for the longest text of the sweep: significant(25) of the smallest subnormal double is
// about 350 characters, fraction_digits(2, 20) of the largest double about 330.
constexpr std::size_t room = 2048;

// The nearest value to every power of ten from `lowest_power` to `highest_power` with its two
// neighbours, and 2^e and the largest value below 2^(e + 1) for every e from `lowest_binade` to
// `highest_binade`.
template <class Float>
std::vector<Float> sweep_values(int lowest_power, int highest_power, int lowest_binade,
                                int highest_binade) {
  std::vector<Float> values;
  for (int k = lowest_power; k <= highest_power; ++k) {
    const std::string text = "1e" + std::to_string(k);
    const Float power =
        static_cast<Float>(sizeof(Float) == sizeof(float) ? std::strtof(text.c_str(), nullptr)
                                                          : std::strtod(text.c_str(), nullptr));
    values.push_back(std::nextafter(power, Float(0)));
    values.push_back(power);
    values.push_back(std::nextafter(power, std::numeric_limits<Float>::infinity()));
  }
  for (int e = lowest_binade; e <= highest_binade; ++e) {
    values.push_back(std::ldexp(Float(1), e));
    // 2^(e + 1) is infinite for the last binade: the value below it is the largest.
    values.push_back(std::nextafter(std::ldexp(Float(1), e + 1), Float(0)));
  }
  return values;
}

// The exact expansion of a finite positive double (a float's is that of the double holding it),
// "ddd.ddd", trailing zeros and a bare point dropped.
std::string exact_text(double magnitude) {
  std::string text = fixfmt_test::exact_decimal(magnitude);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  return text;
}

// The third text, worked out from the exact expansion by the test support's rounding of decimal
// strings (fixfmt_test::round_exact, every rule), with the forms' definitions spelled out here:
// what both sources share, the forms' front, is checked too.

// The place of the first non-zero digit of a positive "I.F" or "I": X with 10^X <= value.
long long exponent_of(const std::string& text) {
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::size_t first = text.find_first_not_of("0.");
  return first < point ? static_cast<long long>(point - first) - 1
                       : static_cast<long long>(point) - static_cast<long long>(first);
}

// The digits of "I.F" (or "I") and the count of them after the point.
std::string digits_of(const std::string& text, long long& decimals) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) {
    decimals = 0;
    return text;
  }
  decimals = static_cast<long long>(text.size() - point - 1);
  return text.substr(0, point) + text.substr(point + 1);
}

// digits * 10^-decimals as "I.F" or "I" (a negative count of decimals appends zeros).
std::string text_of_digits(std::string digits, long long decimals) {
  if (decimals < 0) {
    digits.append(static_cast<std::size_t>(-decimals), '0');
    decimals = 0;
  }
  const auto places = static_cast<std::size_t>(decimals);
  if (digits.size() < places + 1) {
    digits.insert(0, places + 1 - digits.size(), '0');
  }
  const std::size_t leading = std::min(digits.find_first_not_of('0'), digits.size() - places - 1);
  digits.erase(0, leading);
  if (places != 0) {
    digits.insert(digits.size() - places, ".");
  }
  return digits;
}

// The exact expansion cut after the decimals that any form of the sweep decides by, with a 1 after
// them for what was cut: every place where a rule of the sweep's forms changes its mind (the
// multiples and half multiples of 0.05, of 25, of 10^-30, and of 10^-(24 - X) for significant
// digits, X the exponent) is a multiple of the last place kept. An expansion that is cut is no such
// multiple, so it and the one cut lie strictly between the same two such places and round alike,
// also once multiplied for an increment's quotient. The subnormals' long expansions (up to 1074
// decimals) then cost the reference little.
std::string cut_for_reference(const std::string& exact) {
  const std::size_t point = exact.find('.');
  const long long kept = std::max(40LL, 30 - exponent_of(exact));
  if (point == std::string::npos || exact.size() - point - 1 <= static_cast<std::size_t>(kept)) {
    return exact;
  }
  return exact.substr(0, point + 1 + static_cast<std::size_t>(kept)) + "1";
}

// A string of decimal digits times a small factor, exactly.
std::string times(const std::string& digits, unsigned factor) {
  std::string out(digits.size(), '0');
  unsigned carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const unsigned product = static_cast<unsigned>(digits[i] - '0') * factor + carry;
    out[i] = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  return carry != 0 ? std::to_string(carry) + out : out;
}

// The text of `form` for the value of magnitude `exact` and the given sign, by `rule`.
std::string reference_text(const std::string& exact, bool negative,
                           const fixfmt::precision_form& form, rounding rule) {
  using fixfmt_test::round_exact;
  const std::string sign = negative ? "-" : "";
  long long decimals = 0;
  const std::string digits = digits_of(exact, decimals);
  switch (form.kind) {
    case fixfmt::form_kind::significant: {
      // At n - 1 - X decimals, X the exact value's exponent; a carry to 10^(X + 1) takes one
      // decimal fewer, where there is one; left of the point, rounded as a whole number of
      // 10^(X + 1 - n), zeros after it.
      const long long x = exponent_of(exact);
      const long long places = form.count - 1 - x;
      if (places < 0) {
        const std::string whole =
            round_exact(text_of_digits(digits, decimals - places), 0, rule, negative);
        return sign + whole + std::string(static_cast<std::size_t>(-places), '0');
      }
      const std::string text = round_exact(exact, static_cast<int>(places), rule, negative);
      if (exponent_of(text) > x && places > 0) {
        return sign + round_exact(exact, static_cast<int>(places - 1), rule, negative);
      }
      return sign + text;
    }
    case fixfmt::form_kind::increment: {
      // The quotient value / (u * 10^-d) as value * k * 10^(d - m), where u * k = 10^m (the sweep's
      // units have no prime factor but 2 and 5), rounded to a whole Q, then Q * u at d decimals.
      unsigned long long power = 1;
      long long m = 0;
      while (power % form.units != 0) {
        power *= 10;
        ++m;
      }
      const auto k = static_cast<unsigned>(power / form.units);
      const std::string quotient = text_of_digits(times(digits, k), decimals + m - form.count);
      const std::string whole = round_exact(quotient, 0, rule, negative);
      return sign + text_of_digits(times(whole, static_cast<unsigned>(form.units)), form.count);
    }
    case fixfmt::form_kind::fraction_digits: {
      // At the greatest count of decimals, then trailing zeros dropped down to the least.
      std::string text = round_exact(exact, form.limit, rule, negative);
      const std::size_t point = text.find('.');
      if (point != std::string::npos) {
        std::size_t keep = text.size();
        while (keep > point + 1 + static_cast<std::size_t>(form.count) && text[keep - 1] == '0') {
          --keep;
        }
        text.erase(keep == point + 1 ? point : keep);
      }
      return sign + text;
    }
  }
  return "?";
}

std::string form_name(const fixfmt::precision_form& form) {
  switch (form.kind) {
    case fixfmt::form_kind::significant:
      return "significant(" + std::to_string(form.count) + ")";
    case fixfmt::form_kind::increment:
      return "increment(" + std::to_string(form.units) + ", " + std::to_string(form.count) + ")";
    case fixfmt::form_kind::fraction_digits:
      return "fraction_digits(" + std::to_string(form.count) + ", " + std::to_string(form.limit) +
             ")";
  }
  return "?";
}

// The text of a to_chars result into `buffer`, or why there is none (no text of the sweep is too
// long for the room, so either is a failure).
std::string text_of(const char* buffer, std::to_chars_result result) {
  if (result.ec != std::errc()) {
    return result.ec == std::errc::value_too_large ? "<value_too_large>" : "<other error>";
  }
  return std::string(buffer, static_cast<const char*>(result.ptr));
}

// One share of the sweep, every `step`-th value from `first`, and its negation, every form, every
// rule: the value's text against the exact expansion's and the reference's. Counts the mismatches,
// and reports the first few.
template <class Float>
void sweep_share(const std::vector<Float>& values, std::size_t first, std::size_t step,
                 const char* type, int& mismatches, std::vector<std::string>& reports) {
  std::vector<char> binary(room);
  std::vector<char> decimal(room);
  char* const binary_last = binary.data() + binary.size();
  char* const decimal_last = decimal.data() + decimal.size();
  for (std::size_t i = first; i < values.size(); i += step) {
    const Float magnitude = values[i];
    const std::string exact_magnitude = exact_text(static_cast<double>(magnitude));
    const std::string reference_magnitude = cut_for_reference(exact_magnitude);
    for (const Float value : {magnitude, -magnitude}) {
      const bool negative = value < 0;
      const std::string exact = (negative ? "-" : "") + exact_magnitude;
      for (const fixfmt::precision_form& form : sweep_forms) {
        for (const rounding rule : fixfmt::rounding_rules) {
          const std::string from_value = text_of(
              binary.data(), fixfmt::to_chars(binary.data(), binary_last, value, form, rule));
          const std::string from_text =
              text_of(decimal.data(), fixfmt::to_chars(decimal.data(), decimal_last,
                                                       fixfmt::decimal_string(exact), form, rule));
          const std::string expected = reference_text(reference_magnitude, negative, form, rule);
          if ((from_value != expected || from_text != expected) && ++mismatches <= 10) {
            std::ostringstream report;
            report << type << " " << std::hexfloat << value << std::defaultfloat << " ("
                   << exact.substr(0, 40) << (exact.size() > 40 ? "..." : "") << ") "
                   << form_name(form) << " rule " << static_cast<int>(rule) << "\n  from the value "
                   << from_value << "\n  from its text  " << from_text << "\n  reference      "
                   << expected;
            reports.push_back(report.str());
          }
        }
      }
    }
  }
}

// The whole sweep on a few threads, each with its share of the values. Returns the count of
// mismatches, the first few of each share reported.
template <class Float>
int sweep_mismatches(const std::vector<Float>& values, const char* type) {
  for (const Float magnitude : values) {
    EXPECT_TRUE(std::isfinite(magnitude) && magnitude > 0) << type << " " << magnitude;
  }
  const unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> mismatches(threads);
  std::vector<std::vector<std::string>> reports(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back(
        [&, t] { sweep_share(values, t, threads, type, mismatches[t], reports[t]); });
  }
  int total = 0;
  for (unsigned t = 0; t < threads; ++t) {
    workers[t].join();
    total += mismatches[t];
    for (const std::string& report : reports[t]) {
      ADD_FAILURE() << report;
    }
  }
  return total;
}

TEST(PrecisionFormsSweep, DoublesMatchTheirExactExpansions) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  using limits = std::numeric_limits<double>;
  // 10^-323 is the lowest power whose nearest double (twice the smallest subnormal) has a
  // neighbour below it that is not zero (10^-324 rounds to zero); 10^308 the highest.
  const std::vector<double> values =
      sweep_values<double>(-323, 308, limits::min_exponent - 53, limits::max_exponent - 1);
  ASSERT_EQ(std::strtod("1e-324", nullptr), 0.0);
  ASSERT_EQ(values.front(), limits::denorm_min());
  ASSERT_EQ(values.back(), limits::max());
  ASSERT_EQ(values[values.size() - 2 * 2098], limits::denorm_min());
  EXPECT_EQ(sweep_mismatches(values, "double"), 0);
}

TEST(PrecisionFormsSweep, FloatsMatchTheirExactExpansions) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  using limits = std::numeric_limits<float>;
  // 10^-45 rounds to the smallest subnormal float (1.4e-45), whose neighbour below is zero: from
  // 10^-44 with neighbours, and 10^-45 itself as the first binade's end.
  const std::vector<float> values =
      sweep_values<float>(-44, 38, limits::min_exponent - 24, limits::max_exponent - 1);
  ASSERT_EQ(std::strtof("1e-45", nullptr), limits::denorm_min());
  ASSERT_EQ(values.back(), limits::max());
  ASSERT_EQ(values[values.size() - 2 * 277], limits::denorm_min());
  EXPECT_EQ(sweep_mismatches(values, "float"), 0);
}

}  // namespace
