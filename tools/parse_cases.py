#!/usr/bin/env python3
"""Writes the table of cases for fixfmt::from_chars (tests/parse_test.cpp), each worked out with
Python's decimal module: a text, a scale, how many characters the number takes (-1 for none), and
the units under each rule in the order of fixfmt::rounding_rules, as exact integers that the test
compares with every integer type's range (one integer where every rule gives the same, else nine
apart by spaces).

The number is the longest prefix that matches the grammar of std::from_chars's decimal format,
found with a regular expression; its value is decimal.Decimal's reading of that prefix, and the
units its quantize at the scale, times 10^scale, in each rule's decimal mode for the value's sign
(tools/rounding_rules.py).

    python3 tools/parse_cases.py OUTPUT
"""

import decimal
import random
import re
import sys

from rounding_rules import RULES, mode

NUMBER = re.compile(r"-?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?")

CONTEXT = decimal.Context(prec=10000, Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN)


def units(value, scale, rule):
    rounded = value.quantize(decimal.Decimal(1).scaleb(-scale, CONTEXT),
                             rounding=mode(rule, value.is_signed()), context=CONTEXT)
    return int(rounded.scaleb(scale, CONTEXT))


def case(text, scale):
    match = NUMBER.match(text)
    if match is None:
        return (text, scale, -1, [""] * len(RULES))
    value = decimal.Decimal(match.group(0))
    return (text, scale, match.end(),
            [str(units(value, scale, rule)) for rule in range(len(RULES))])


class Draw:
    """Draws from a seeded generator through getrandbits alone, whose sequence Python keeps."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def below(self, n):
        bits = max(1, (n - 1).bit_length())
        while True:
            value = self.rng.getrandbits(bits)
            if value < n:
                return value

    def digits(self, count, leading_nonzero=False):
        out = "".join(str(self.below(10)) for _ in range(count))
        if leading_nonzero and out:
            out = str(1 + self.below(9)) + out[1:]
        return out

    def pick(self, items):
        return items[self.below(len(items))]


def random_decimals(draw, count):
    """Decimals of every length and form: with and without an integer part, a point, a fraction
    and an exponent (either letter, any sign, leading zeros), either sign."""
    out = []
    for _ in range(count):
        integer = draw.digits(draw.pick([0, 1, 1, 2, 3, 5, 8, 12, 17, 19, 20, 25, 40]))
        fraction = draw.digits(draw.pick([0, 1, 2, 2, 3, 4, 6, 9, 15, 20, 30, 45]))
        if not integer and not fraction:
            integer = draw.digits(1)
        text = integer
        if fraction or draw.below(4) == 0:
            text += "." + fraction
        form = draw.below(6)
        if form >= 3:
            sign = draw.pick(["", "+", "-"])
            exponent = draw.pick(["0", str(draw.below(10)), str(draw.below(45)), "00" +
                                  str(draw.below(30)), str(draw.below(70))])
            text += draw.pick(["e", "E"]) + sign + exponent
        if draw.below(2):
            text = "-" + text
        out.append((text, scale_for(draw, text)))
    return out


def scale_for(draw, text):
    """A scale from 0 to 30 that mostly keeps from 1 to 25 significant digits of the number, so
    that most units fit some integer type and something is often dropped; now and then any."""
    value = decimal.Decimal(NUMBER.match(text).group(0))
    if value == 0 or draw.below(8) == 0:
        return draw.below(31)
    top = value.adjusted()  # the place of the leading digit
    fitting = [s for s in range(31) if 1 <= top + 1 + s <= 25]
    return draw.pick(fitting) if fitting else draw.below(31)


def ties_and_neighbours(draw, count):
    """Ties at the last place kept, with odd and even digits before them, trailing zeros after,
    written with or without an exponent; and the values just beside them."""
    out = []
    for _ in range(count):
        scale = draw.below(31)
        kept = draw.digits(draw.below(20), leading_nonzero=True) or "0"
        integer_digits = draw.below(min(len(kept), 19) + 1)
        digits = kept + "5"
        tail = draw.pick(["", "0", "000", "0" * 25])
        beside = draw.pick(["", "", "", "below", "above"])
        if beside == "below":
            digits = kept + "4" + "9" * (1 + draw.below(20))
            tail = ""
        elif beside == "above":
            tail += "0" * draw.below(10) + "1"
        all_digits = digits + tail
        # The point placed in the digit string so that `scale` decimals end where kept ends, and
        # written where it falls or moved there by an exponent.
        point = len(kept) - scale
        exponent = point - integer_digits
        mantissa = all_digits[:integer_digits] + "." + all_digits[integer_digits:]
        if exponent != 0:
            text = mantissa + "e" + str(exponent)
        elif draw.below(2):
            text = mantissa
        else:
            text = mantissa + "e0"
        if mantissa.startswith("."):
            text = text if draw.below(2) else "0" + text
        if draw.below(2):
            text = "-" + text
        out.append((text, scale))
    # Plain ties with every last digit, in the integer part and in the fraction.
    forms = [("{d}.5", 0), ("-{d}.5", 0), ("0.{d}5", 1), ("-0.{d}5", 1), ("1{d}.50000", 0),
             ("0.0{d}5e1", 1), ("{d}5e-1", 0), ("-{d}5E-3", 2)]
    for digit in range(10):
        for form, tie_scale in forms:
            text = form.format(d=digit)
            out.append((text, tie_scale))
            out.append((text, tie_scale + 1 + draw.below(3)))
    return out


ZEROS = ["0", "-0", "0.000", ".0", "-.0", "0.", "-0.", "0e5", "0e-5", "-0.0e+10", "000.000",
         "00000000000000000000000000000000000000000000", "0e99999", "-0e-99999", "0.0e0"]

SMALL = ["0.001", "-0.001", "0.005", "-0.005", "0.0050", "0.0051", "0.0049999", "1e-40",
         "-1e-40", "9e-3", "-9e-3", "5e-3", "-5e-3", "0.5", "-0.5", "0.4999999999", "-0.50000001"]

GRAMMAR = ["1e", "1e+", "1e-", "1E5", "1e-0", "1e+05", ".", "-", "-.", "-.5", ".5", "1.", "-1.",
           "00012", "1.5e", "1.5e-", "1.e5", "1.e", "+1", " 1", "inf", "-inf", "nan", "0x1",
           "1x", "", "e5", "-e5", ".e5", "1e+5x", "1.2.3", "--1", "-+1", "1e5.5", "1e5e5",
           "1ee5", "1e--5", "12,5", "1_000", "\u0661", "5\t", "-0x10", "0.5e+", "7E-"]


def extremes():
    """Texts at and around each integer type's least and greatest values (each limit, one less and
    one more, of either sign): at scale 0 with every kind of rest; with the point moved 2, 19 and
    30 places in, at that scale, with a tie, a rest below half and one above after them; and with
    exponents that move the point back."""
    out = []
    limits = set()
    for bits in (8, 16, 32, 64, 128):
        limits.update([2**bits - 1, 2**bits, 2**(bits - 1) - 1, 2**(bits - 1), 2**(bits - 1) + 1])
    for limit in sorted(limits):
        for value in (limit - 1, limit, limit + 1):
            for sign in ("", "-"):
                digits = str(value)
                for rest in ("", ".4", ".5", ".6", ".49999999999", ".50000000001", ".0000"):
                    out.append((sign + digits + rest, 0))
                for scale in (2, 19, 30):
                    shifted = digits.rjust(scale + 1, "0")
                    text = shifted[:-scale] + "." + shifted[-scale:]
                    for rest in ("5", "4999", "51"):
                        out.append((sign + text + rest, scale))
                out.append((sign + digits + "e0", 0))
                out.append((sign + digits[:-1] + "." + digits[-1] + "e1", 0))
                out.append((sign + "0." + digits + "e" + str(len(digits) + 2), 2))
    return out


def long_ones(draw):
    """Long digit strings, and exponents that carry the number far from its digits."""
    out = [("0." + "0" * 400 + "1", 2), ("-0." + "0" * 400 + "1", 2), ("1e-400", 30),
           ("-1e-400", 30), ("0." + "9" * 300, 2), ("9" * 300 + "e-300", 5),
           ("1" + "0" * 38 + "e-38", 0), ("3.4e38", 0), ("3.402823669209384634633746074317682114555e38", 0),
           ("1e38", 0), ("1e39", 0), ("170141183460469231731687303715884105727.5", 0),
           ("5" + "0" * 200 + "e-201", 0), ("5" + "0" * 200 + "1e-201", 0),
           ("0." + "0" * 30 + "5", 30), ("0." + "0" * 29 + "5", 30), ("0." + "0" * 29 + "15", 30)]
    for _ in range(40):
        length = 40 + draw.below(120)
        digits = draw.digits(length)
        point = draw.below(length + 1)
        text = digits[:point] + "." + digits[point:] + "e-" + str(draw.below(200))
        out.append((draw.pick(["", "-"]) + text, draw.below(31)))
    return out


# The short texts that tests/parse_test.cpp's long ones equal, with either sign.
SHORT_EQUIVALENTS = ["0." + "0" * 31 + "1", "0." + "0" * 31 + "5", "123.455", "1", "2.5",
                     "2.5" + "0" * 31 + "1", "1.25", "0." + "9" * 32, "10000000000", "123.45",
                     "1.5e-1", "150"]


def c_string(text):
    out = '"'
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char in '"\\':
            out += "\\" + char
        elif 32 <= byte < 127:
            out += char
        else:
            out += "\\%03o" % byte
    return out + '"'


def main():
    draw = Draw(20270103)
    cases = []
    cases += random_decimals(draw, 1500)
    cases += ties_and_neighbours(draw, 500)
    cases += [(text, scale) for text in ZEROS for scale in (0, 2, 30)]
    cases += [(text, scale) for text in SMALL for scale in (0, 1, 2, 3, 30)]
    cases += [(text, scale) for text in GRAMMAR for scale in (0, 3)]
    cases += extremes()
    cases += long_ones(draw)
    cases += [(sign + text, scale) for text in SHORT_EQUIVALENTS for sign in ("", "-")
              for scale in (0, 2, 30)]
    lines = [
        "// Written by tools/parse_cases.py; each row: the text, the scale, the characters the",
        "// number takes (-1: none), and the units under each rule in the order of rounding_rules",
        "// (one integer where all rules agree, else nine apart by spaces).",
    ]
    for text, scale in cases:
        text, scale, consumed, results = case(text, scale)
        same = all(r == results[0] for r in results)
        row = results[0] if same else " ".join(results)
        lines.append("{%s, %d, %d, %s}," % (c_string(text), scale, consumed, c_string(row)))
    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
