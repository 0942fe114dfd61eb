// The insertion leaves the stream's format state as it found it, on every path, and behaves as
// a formatted output function towards failing and throwing stream buffers.
#include <format/fixed_field>

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using fixfmt::fixed_field;

struct format_state {
  std::ios_base::fmtflags flags;
  std::streamsize precision;
  char fill;

  explicit format_state(const std::ostream& os)
      : flags(os.flags()), precision(os.precision()), fill(os.fill()) {}
  bool operator==(const format_state& other) const {
    return flags == other.flags && precision == other.precision && fill == other.fill;
  }
};

// One record for each way through the insertion.
const fixed_field every_branch[] = {
    fixed_field(9.9999, 15, 3),   // width and decimals
    fixed_field(2.5, 5, 0),       // no decimals
    fixed_field(1.05, 10, -1),    // width without decimals
    fixed_field(9.9999, -1, -1),  // nothing requested: the stream's own conversion
    fixed_field(-0.125, 0, 2),    // negative, no width
    fixed_field(std::numeric_limits<long double>::infinity(), 8, 2),
    fixed_field(1e300, 0, 80),  // long integer part and decimals past the short buffer
};

void set_unusual_state(std::ostream& os) {
  os << std::scientific << std::showpos << std::uppercase << std::left << std::setprecision(3)
     << std::setfill('*');
}

TEST(FixedFieldStreamState, IsRestoredAfterEveryBranch) {
  for (const fixed_field& field : every_branch) {
    for (const bool unusual : {false, true}) {
      std::ostringstream os;
      if (unusual) {
        set_unusual_state(os);
      }
      const format_state before(os);
      os << std::setw(20) << field;
      EXPECT_TRUE(format_state(os) == before) << os.str();
      EXPECT_EQ(os.width(), 0) << os.str();
      EXPECT_TRUE(os.good());
    }
  }
}

TEST(FixedFieldStreamState, ChainsWithFurtherInsertions) {
  std::ostringstream os;
  os << fixed_field(9.9999, 8, 3) << '|' << 2.5 << '|' << fixed_field(0.125, 0, 2) << std::endl;
  EXPECT_EQ(os.str(), "  10.000|2.5|0.13\n");
}

TEST(FixedFieldStreamState, AFailedStreamWritesNothingAndIsRestored) {
  for (const fixed_field& field : every_branch) {
    std::ostringstream os;
    set_unusual_state(os);
    os.setstate(std::ios_base::failbit);
    const format_state before(os);
    os << field;
    EXPECT_EQ(os.str(), "");
    EXPECT_TRUE(format_state(os) == before);
    EXPECT_TRUE(os.fail());
  }
}

// A stream buffer that takes `room` characters, then refuses or throws.
class limited_buffer : public std::streambuf {
 public:
  limited_buffer(std::size_t room, bool throws) : room_(room), throws_(throws) {}
  const std::string& text() const { return text_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const auto taken = static_cast<std::streamsize>(std::min<std::size_t>(room_, n));
    text_.append(s, static_cast<std::size_t>(taken));
    room_ -= static_cast<std::size_t>(taken);
#if FIXFMT_HAS_EXCEPTIONS
    if (taken < n && throws_) {
      throw std::runtime_error("device gone");
    }
#endif
    return taken;
  }

 private:
  std::size_t room_;
  bool throws_;
  std::string text_;
};

TEST(FixedFieldStreamState, AShortWriteMarksTheStreamBad) {
  for (const std::size_t room : {0, 5, 12}) {
    limited_buffer buffer(room, false);
    std::ostream os(&buffer);
    os << fixed_field(9.9999, 15, 3);
    EXPECT_TRUE(os.bad()) << room;
    EXPECT_EQ(buffer.text(), std::string("         10.000").substr(0, room));
  }
}

#if FIXFMT_HAS_EXCEPTIONS  // what the buffer throws

TEST(FixedFieldStreamState, AFailureThrowsWhenTheStreamAsksAndIsRestored) {
  for (const bool buffer_throws : {false, true}) {
    limited_buffer buffer(3, buffer_throws);
    std::ostream os(&buffer);
    set_unusual_state(os);
    os.exceptions(std::ios_base::badbit);
    const format_state before(os);
    if (buffer_throws) {
      EXPECT_THROW(os << fixed_field(-9.9999, 15, 3), std::runtime_error);
    } else {
      EXPECT_THROW(os << fixed_field(-9.9999, 15, 3), std::ios_base::failure);
    }
    EXPECT_TRUE(os.bad());
    EXPECT_TRUE(format_state(os) == before);
    EXPECT_EQ(os.width(), 0);
  }
}

TEST(FixedFieldStreamState, AThrowingBufferOnAQuietStreamOnlyMarksItBad) {
  limited_buffer buffer(0, true);
  std::ostream os(&buffer);
  EXPECT_NO_THROW(os << fixed_field(1.5, 6, 2));
  EXPECT_TRUE(os.bad());
}

#endif

// Counts flushes, to see the stream's unitbuf and tie rules kept.
class counting_buffer : public std::stringbuf {
 public:
  int syncs = 0;

 protected:
  int sync() override {
    ++syncs;
    return 0;
  }
};

TEST(FixedFieldStreamState, FlushesUnderUnitbufAndFlushesTheTiedStream) {
  counting_buffer target;
  counting_buffer tied;
  std::ostream os(&target);
  std::ostream other(&tied);
  os.tie(&other);
  os << fixed_field(1.5, 6, 2);
  EXPECT_EQ(tied.syncs, 1);
  EXPECT_EQ(target.syncs, 0);
  os << std::unitbuf << fixed_field(1.5, 6, 2);
  EXPECT_EQ(target.syncs, 1);
  EXPECT_EQ(target.str(), "  1.50  1.50");
}

// Keeps its text in a put area of `size` characters, which it empties into text() when it is full
// or synced: fields that fit the room left go straight into it, the others through overflow.
class window_buffer : public std::streambuf {
 public:
  explicit window_buffer(std::size_t size) : area_(size) { reset(); }
  std::string text() {
    pubsync();
    return text_;
  }

 protected:
  int_type overflow(int_type c) override {
    empty();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      text_ += traits_type::to_char_type(c);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    empty();
    return 0;
  }

 private:
  void reset() { setp(area_.data(), area_.data() + area_.size()); }
  void empty() {
    text_.append(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    reset();
  }

  std::vector<char> area_;
  std::string text_;
};

// What a run of insertions, records among other output, writes into `os`.
void write_mixed(std::ostream& os) {
  os << "[";
  for (const fixed_field& field : every_branch) {
    os << field << '|' << std::setw(12) << std::setfill('#') << fixed_field(-3.25, -1, 3) << "|";
  }
  os << std::showpos << fixed_field(0.5, 0, 0) << std::left << std::setw(9)
     << fixed_field(7.0, 0, 1) << fixed_field(1e-30, 0, 40) << std::right << std::setw(700)
     << fixed_field(-12.5, 0, 2)
     << "]";  // padding longer than the insertion's own buffer, before the digits
}

TEST(FixedFieldStreamState, WritesInOrderThroughAPutAreaOfAnySize) {
  std::ostringstream expected;
  write_mixed(expected);
  for (std::size_t size = 1; size <= 100; ++size) {
    window_buffer buffer(size);
    std::ostream os(&buffer);
    write_mixed(os);
    EXPECT_TRUE(os.good()) << size;
    EXPECT_EQ(buffer.text(), expected.str()) << size;
  }
}

}  // namespace
