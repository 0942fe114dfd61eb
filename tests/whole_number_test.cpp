// Whole numbers of 2^64 and more, whose digits come from the table of powers of two in blocks of
// nineteen digits: both ends of every binade, the powers of ten and their neighbours, and random
// patterns, through to_chars of a double under every rule at several counts of decimals, against
// std::to_chars's exact text (a whole number is the same under every rule); and the blocks of
// significands of up to a word (a long double's, whose upper bits take a second product) at every
// scale, against the number doubled one scale at a time; and the digits through streams, grouped
// by a locale and widened.
#include <format/engine/whole_decimal.h>
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

double double_of_bits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The exponent field of 2^64.
constexpr std::uint64_t field_of_2_to_64 = 1023 + 64;
constexpr std::uint64_t significand_bits = (std::uint64_t{1} << 52) - 1;

// The exact decimal text of a double at `decimals` places, as std::to_chars writes it.
std::string reference(double value, int decimals) {
  char text[400];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(text, result.ptr);
}

class whole_checker {
 public:
  // The value and its negation at each count of decimals, under every rule.
  void check(double value) {
    for (const int decimals : {0, 1, 2, 19, 20, 37}) {
      const std::string expected = reference(value, decimals);
      for (const fixfmt::rounding rule : fixfmt::rounding_rules) {
        report(value, decimals, rule, ours(value, decimals, rule), expected);
        report(-value, decimals, rule, ours(-value, decimals, rule), "-" + expected);
      }
    }
  }

 private:
  static std::string ours(double value, int decimals, fixfmt::rounding rule) {
    char text[400];
    const auto result = fixfmt::to_chars(text, text + sizeof text, value, decimals, rule);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(text, result.ptr);
  }

  void report(double value, int decimals, fixfmt::rounding rule, const std::string& actual,
              const std::string& expected) {
    if (actual != expected && ++mismatches_ <= 10) {
      ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals, rule "
                    << static_cast<int>(rule) << "\n  wrote    " << actual << "\n  expected "
                    << expected;
    }
  }

  int mismatches_ = 0;
};

// The lowest two and the highest two doubles of each binade from 2^64 to the largest double.
TEST(WholeNumbers, MatchStdToCharsAtBothEndsOfEachBinadeFrom2To64Up) {
  whole_checker checker;
  for (std::uint64_t field = field_of_2_to_64; field < 0x7ff; ++field) {
    const std::uint64_t bottom = field << 52;
    for (const std::uint64_t bits :
         {bottom, bottom + 1, bottom | (significand_bits - 1), bottom | significand_bits}) {
      checker.check(double_of_bits(bits));
    }
  }
}

// 10^20 to 10^308, read by the C library, and the two doubles on each side of each.
TEST(WholeNumbers, MatchStdToCharsAtThePowersOfTenAndTheirNeighbours) {
  whole_checker checker;
  for (int exponent = 20; exponent <= 308; ++exponent) {
    const std::string text = "1e" + std::to_string(exponent);
    const double power = std::strtod(text.c_str(), nullptr);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &power, sizeof bits);
    for (const std::uint64_t near : {bits - 2, bits - 1, bits, bits + 1, bits + 2}) {
      if ((near >> 52) < 0x7ff) {  // the largest power's neighbours above are not finite
        checker.check(double_of_bits(near));
      }
    }
  }
}

// Random significands with random exponents from 2^64 up.
TEST(WholeNumbers, MatchStdToCharsForRandomPatterns) {
  whole_checker checker;
  std::mt19937_64 rng(64);
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t field = field_of_2_to_64 + rng() % (0x7ff - field_of_2_to_64);
    checker.check(double_of_bits(field << 52 | (rng() & significand_bits)));
  }
}

// Thousands grouped by commas, as a locale may ask.
struct comma_thousands : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

// A text of digits, a point and decimals with a comma before each group of three integer digits
// but the first.
std::string grouped(const std::string& text) {
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string out;
  for (std::size_t i = 0; i < point; ++i) {
    if (i > 0 && (point - i) % 3 == 0) {
      out += ',';
    }
    out += text[i];
  }
  return out + text.substr(point);
}

// Through streams: the digits as text where the locale groups them, and into a wide stream, which
// takes them a run at a time; both ends of each binade from 2^64 up, at 0 and 3 decimals.
TEST(WholeNumbers, GroupAndWidenAsStdToCharsWritesThem) {
  std::ostringstream narrow;
  narrow.imbue(std::locale(std::locale::classic(), new comma_thousands));
  std::wostringstream wide;
  for (std::uint64_t field = field_of_2_to_64; field < 0x7ff; ++field) {
    for (const std::uint64_t bits : {field << 52, field << 52 | significand_bits}) {
      const double value = double_of_bits(bits);
      for (const int decimals : {0, 3}) {
        const std::string expected = reference(value, decimals);
        narrow.str("");
        narrow << fixfmt::fixed_field(value, 0, decimals);
        ASSERT_EQ(narrow.str(), grouped(expected)) << std::hexfloat << value;
        wide.str(L"");
        wide << fixfmt::fixed_field(value, 0, decimals);
        ASSERT_EQ(wide.str(), std::wstring(expected.begin(), expected.end()))
            << std::hexfloat << value;
      }
    }
  }
}

// A number in base 10^9, the lowest limb first, doubled in place.
void double_limbs(std::vector<std::uint32_t>& limbs) {
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : limbs) {
    const std::uint32_t twice = limb * 2 + carry;
    carry = twice >= 1000000000u ? 1 : 0;
    limb = twice - carry * 1000000000u;
  }
  if (carry != 0) {
    limbs.push_back(carry);
  }
}

// Digits in groups of `width`, the top group first and without its leading zeros.
template <class Group>
std::string groups_text(const Group* groups, std::size_t count, std::size_t width) {
  std::string text = std::to_string(groups[count - 1]);
  for (std::size_t i = count - 1; i-- > 0;) {
    const std::string group = std::to_string(groups[i]);
    text += std::string(width - group.size(), '0') + group;
  }
  return text;
}

// Every scale from 0 to 1023 for significands at the edges of one product and two: the largest
// below 2^53 (a double's), the same as a long double's 64 bits (whose eleven zero bits go to the
// scale, below a scale of 1013), around 2^(64 - s) for each shift s of the table's step
// of 8 (the first whose shifted bits reach a second word), the largest word, and random words of
// each size.
TEST(WholeNumberBlocks, MatchTheNumberDoubledForWordSignificandsAtEveryScale) {
  std::vector<std::uint64_t> significands = {
      1, (std::uint64_t{1} << 53) - 1, ((std::uint64_t{1} << 53) - 1) << 11, ~std::uint64_t{0}};
  for (int shift = 1; shift < 8; ++shift) {
    const std::uint64_t edge = std::uint64_t{1} << (64 - shift);
    significands.insert(significands.end(), {edge - 1, edge, edge + 1});
  }
  std::mt19937_64 rng(1024);
  for (int bits = 53; bits <= 64; ++bits) {
    significands.push_back(rng() >> (64 - bits) | std::uint64_t{1} << (bits - 1));
  }
  for (const std::uint64_t significand : significands) {
    std::vector<std::uint32_t> limbs = {
        static_cast<std::uint32_t>(significand % 1000000000u),
        static_cast<std::uint32_t>(significand / 1000000000u % 1000000000u),
        static_cast<std::uint32_t>(significand / 1000000000000000000u)};
    while (limbs.size() > 1 && limbs.back() == 0) {
      limbs.pop_back();
    }
    for (int scale = 0; scale < 1024; ++scale) {
      std::uint64_t blocks[fixfmt::detail::whole_number_blocks] = {};
      const int count = fixfmt::detail::whole_number_to_blocks(significand, scale, blocks);
      ASSERT_GE(count, 1) << significand << " * 2^" << scale;
      ASSERT_NE(blocks[count - 1], 0u) << significand << " * 2^" << scale;
      ASSERT_EQ(groups_text(blocks, static_cast<std::size_t>(count), 19),
                groups_text(limbs.data(), limbs.size(), 9))
          << significand << " * 2^" << scale;
      double_limbs(limbs);
    }
  }
}

}  // namespace
