// A whole number of one word times a power of two below 2^1024 (every double of 2^64 or more, and
// an x87 long double's below 2^1088), or an integer of two words: its digits in blocks of nineteen,
// worked out from a table of the powers 2^(8k) in such blocks, one product with a word a block,
// or by division, without the exact engine's state.
#ifndef FIXFMT_FORMAT_ENGINE_WHOLE_DECIMAL_H
#define FIXFMT_FORMAT_ENGINE_WHOLE_DECIMAL_H

#include "../detail/export.h"
#include "../detail/inline.h"
#include "assertion.h"
#include "digit_text.h"
#include "wide_multiply.h"
#include "word_decimal.h"

#include <cstdint>

namespace fixfmt {
namespace detail {

// The most blocks of nineteen digits that such a number has: it lies below 2^1088 (328 digits, 18
// blocks), and the sum of two products that makes it has room for a carry.
constexpr int whole_number_blocks = 17 + 2;

// Writes the decimal blocks of significand * 2^scale (scale 0 or more) into `blocks`, the lowest
// first, and returns their count, with no zero block on top; 0, writing nothing, for a scale of
// 1024 or more, which the table does not reach.
FIXFMT_API int whole_number_to_blocks(std::uint64_t significand, int scale,
                                      std::uint64_t (&blocks)[whole_number_blocks]) noexcept;

// A whole number's digits and `decimals` zeros after the point: no fraction, so no rule changes
// it. Its integer part is written one block at a time.
class whole_decimal {
 public:
  static constexpr int block_digits = word_decimals;

  // Works out the digits of `parts` when they are a whole number that the table reaches; returns
  // false otherwise, having done nothing that counts.
  bool assign(const word_parts& parts, int decimals) noexcept {
    if (parts.scale < 0) {
      return false;  // a fraction: known here, without the call
    }
    block_count_ = whole_number_to_blocks(parts.significand, parts.scale, blocks_);
    top_size_ = block_count_ > 0 ? top_digit_count(blocks_[block_count_ - 1]) : 0;
    negative_ = parts.negative;
    decimals_ = decimals;
    return block_count_ > 0;
  }

  // Works out the digits of the integer high * 2^64 + low (any two words), of sign `negative`.
  void assign(std::uint64_t high, std::uint64_t low, bool negative, int decimals) noexcept {
    block_count_ = two_words_to_blocks(high, low);
    top_size_ = top_digit_count(blocks_[block_count_ - 1]);
    negative_ = negative;
    decimals_ = decimals;
  }

  bool negative() const noexcept { return negative_; }
  int decimals() const noexcept { return decimals_; }
  int integer_size() const noexcept { return (block_count_ - 1) * block_digits + top_size_; }

  // The integer digits by block, the top first: the top without its leading zeros.
  int block_count() const noexcept { return block_count_; }
  int block_size(int block) const noexcept { return block == 0 ? top_size_ : block_digits; }
  FIXFMT_INLINE void put_block(char* out, int block) const noexcept {
    const std::uint64_t digits = blocks_[block_count_ - 1 - block];
    if (block == 0) {
      put_digits(out, top_size_, digits);
    } else {
      put_block_digits(out, digits);
    }
  }

  // The top block and the one below it together, top_size + 19 digits (at most 38), where there
  // are two blocks or more: the top block's digits with as many zeros after them as make sixteen
  // (a top of up to 16 digits) or nineteen, then the next block written over those zeros. The
  // digits of the top block are written by the same steps for each of those two sizes, with one
  // branch between them rather than put_digits's several on its count, which a run of values
  // with tops of every size would mispredict; the sixteen spare the shorter tops a block's steps.
  int top_pair_size() const noexcept { return top_size_ + block_digits; }
  FIXFMT_INLINE void put_top_pair(char* out) const noexcept {
    FIXFMT_ASSERT(block_count_ >= 2 && top_size_ >= 1 && top_size_ <= block_digits);
    constexpr int sixteen = 16;
    const std::uint64_t top = blocks_[block_count_ - 1];  // below 10^top_size_
    if (top_size_ <= sixteen) {
      put_sixteen_digits(out, top * powers_of_ten[sixteen - top_size_]);  // below 10^16
    } else {
      put_block_digits(out, top * powers_of_ten[block_digits - top_size_]);  // below 10^19
    }
    put_block_digits(out + top_size_, blocks_[block_count_ - 2]);
  }

  // All the integer digits at `out`, integer_size() of them.
  void put_integer(char* out) const noexcept {
    int block = 0;
    if (block_count_ >= 2) {
      put_top_pair(out);
      out += top_pair_size();
      block = 2;
    }
    for (; block < block_count_; ++block) {
      put_block(out, block);
      out += block_size(block);
    }
  }

 private:
  // The digits of a top block (not zero): digit_count's estimate from the bit length and the one
  // comparison that settles it, without its branch for small values, which a top block's size,
  // spread from 1 to 19, would mispredict.
  static int top_digit_count(std::uint64_t top) noexcept {
    const int estimate = (bit_length(top) * 1233) >> 12;  // 0 to 19
    return estimate + (top >= powers_of_ten[estimate] ? 1 : 0);
  }

  // Writes the blocks of high * 2^64 + low (below 2^128 < 10^39: at most three), the lowest
  // first, and returns their count: one block for zero, else no zero block on top.
  int two_words_to_blocks(std::uint64_t high, std::uint64_t low) noexcept {
    constexpr std::uint64_t ten_to_19 = 10000000000000000000u;
    int count = 0;
    // (high, low) = ((high / d) * 2^64 + (high % d, low) / d) * d + (high % d, low) % d, with
    // d = 10^19: each step leaves the quotient in (high, low), high % d < d as the division asks.
    while (high != 0) {
      std::uint64_t rest = high % ten_to_19;
      high /= ten_to_19;
      low = divide_by_ten_to_19(rest, low);
      blocks_[count++] = rest;
    }
    // One word left: it is not zero when a block was taken (the number was 2^64 or more).
    blocks_[count++] = low % ten_to_19;
    if (low >= ten_to_19) {
      blocks_[count++] = low / ten_to_19;
    }
    return count;
  }

  std::uint64_t blocks_[whole_number_blocks];  // the lowest first
  int block_count_ = 0;
  int top_size_ = 0;
  int decimals_ = 0;
  bool negative_ = false;
};

}  // namespace detail
}  // namespace fixfmt

#endif  // FIXFMT_FORMAT_ENGINE_WHOLE_DECIMAL_H
