#!/usr/bin/env python3
"""Writes the tables of cases for the exact decimal sources, fixfmt::decimal_string and
fixfmt::scaled (tests/source_test.cpp), each worked out with Python's decimal module.

The first table, one row a case: the source's kind ('t' a text, 's' scaled units), its text (the
units' decimal digits for 's'), the scale (for 's'), the count of decimals (-1: the source's own),
and the text written under each rule in the order of fixfmt::rounding_rules (one text where every
rule gives the same, else nine apart by spaces), or "!invalid" for a text that is not one number,
"!too_large" for a number too long to write (more than INT_MAX digits before or after the point),
"!long" for one that may be longer than a million characters (too long for the test's buffer).

The second, for the formatters: a text, a rule's index, a format option ("{:...}") and what
Python's format of the Decimal writes under that rule, its exponent written with two digits at
least, as the C++ formatters write one.

The value is decimal.Decimal's reading of the text (the grammar checked with a regular
expression), and the written text its quantize at the count of decimals, in fixed notation, in each
rule's decimal mode for the value's sign (tools/rounding_rules.py). Where an exponent is too large
for the decimal module, the value is decided by what it is: a number below 10^-(decimals + 10)
rounds as one with its digits at 10^-(decimals + 10) does, and one with more than INT_MAX integer
digits is too long.

    python3 tools/source_cases.py OUTPUT FORMATTER_OUTPUT
"""

import decimal
import random
import re
import sys

from rounding_rules import RULES, mode

NUMBER = re.compile(r"-?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\Z")
PARTS = re.compile(r"(-?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?\Z")

CONTEXT = decimal.Context(prec=20000, Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN)
INT_MAX = 2**31 - 1
INT_MIN = -2**31
LONG = 1000000  # a text longer than this is checked only as too long for a buffer of this size


def parts_of(text):
    """The sign, the digit string, and the exponent of its last digit."""
    sign, integer, fraction, exponent = PARTS.match(text).groups()
    fraction = fraction or ""
    return sign == "-", integer + fraction, int(exponent or "0") - len(fraction)


def own_decimals(text):
    _, _, last = parts_of(text)
    return max(0, -last)


def written(value, decimals, rule):
    rounded = value.quantize(decimal.Decimal(1).scaleb(-decimals, CONTEXT),
                             rounding=mode(rule, value.is_signed()), context=CONTEXT)
    return "{:f}".format(rounded)


def results_for(text, decimals):
    """The text under each rule, or the error's mark."""
    if NUMBER.match(text) is None:
        return ["!invalid"] * len(RULES)
    negative, digits, last = parts_of(text)
    places = own_decimals(text) if decimals < 0 else decimals
    if places > INT_MAX:
        return ["!too_large"] * len(RULES)
    stripped = digits.lstrip("0")
    integer_digits = 1
    if stripped:
        lead = last + len(stripped) - 1  # the place of the first non-zero digit
        if lead + 1 > INT_MAX:  # more integer digits than an int counts (a carry adds at most one)
            return ["!too_large"] * len(RULES)
        integer_digits = max(1, lead + 2)  # with room for a carry
        if lead < -(places + 10):
            # Far below half a unit: as the same digits just below 10^-(places + 10).
            last += -(places + 10) - lead
    if integer_digits + places > LONG:
        return ["!long"] * len(RULES)
    value = decimal.Decimal(("-" if negative else "") + (digits or "0") + "e" + str(last))
    out = []
    for rule in range(len(RULES)):
        result = written(value, places, rule)
        integer_digits = len(result.lstrip("-").split(".")[0])
        out.append("!too_large" if integer_digits > INT_MAX else result)
    return out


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

    def digits(self, count):
        return "".join(str(self.below(10)) for _ in range(count))

    def pick(self, items):
        return items[self.below(len(items))]


def random_texts(draw, count):
    """Texts of every form: with and without an integer part, a point, a fraction and an
    exponent (either letter, any sign, leading zeros), either sign, at decimals around theirs."""
    out = []
    for _ in range(count):
        integer = draw.digits(draw.pick([0, 1, 1, 2, 3, 5, 8, 12, 19, 20, 25, 40]))
        fraction = draw.digits(draw.pick([0, 1, 2, 2, 3, 4, 6, 9, 15, 20, 30]))
        if not integer and not fraction:
            integer = draw.digits(1)
        text = integer
        if fraction or draw.below(4) == 0:
            text += "." + fraction
        if draw.below(3) == 0:
            text += draw.pick(["e", "E"]) + draw.pick(["", "+", "-"]) + draw.pick(
                ["0", str(draw.below(10)), str(draw.below(40)), "00" + str(draw.below(20))])
        if draw.below(2):
            text = "-" + text
        out.append(text)
    return out


def decimals_for(draw, text):
    own = own_decimals(text) if NUMBER.match(text) else 2
    return draw.pick([-1, 0, 1, 2, 3, max(0, own - 1), max(0, own - 2), own, own + 3,
                      draw.below(25)])


def ties_and_carries(draw, count):
    """Ties at the last place kept with odd and even digits before them, trailing zeros after,
    the values just beside them, and runs of nines that carry into the integer part."""
    out = []
    for _ in range(count):
        kept = draw.digits(1 + draw.below(12))
        places = draw.below(min(len(kept), 8) + 1)
        nines = "9" * draw.below(6)
        tail = draw.pick(["5", "50", "5000", "5" + "0" * 30, "4" + "9" * 20, "5" + "0" * 20 + "1",
                          "6", "1", "49"])
        digits = kept + nines + tail
        point = len(kept) + len(nines) - places  # the digits before the point
        text = digits[:point] + "." + digits[point:] if point > 0 else "0." + digits
        sign = draw.pick(["", "-"])
        out.append((sign + text, places - (0 if point > 0 else point)))
    for digit in range(10):
        for form, places in [("{d}.5", 0), ("0.{d}5", 1), ("1{d}.50000", 0), ("0.0{d}5e1", 1),
                             ("{d}5e-1", 0), ("{d}5E-3", 2), ("9{d}.995", 2), ("99.9{d}5", 2)]:
            for sign in ("", "-"):
                out.append((sign + form.format(d=digit), places))
    return out


FIXED = [
    ("1.50", -1), ("1.5e1", -1), ("1.500", -1), ("1.5e-1", -1), ("150e-2", -1), ("1.005", 2),
    ("9.995", 2), ("9.996", 2), ("-9.995", 2), ("0.995", 2), ("99.995", 2), ("999.9995", 3),
    ("-0", -1), ("-0", 2), ("0", -1), ("-0.0", -1), ("-0.001", 2), ("0.001", 2), ("0.005", 2),
    ("-0.005", 2), ("0.0050", 2), ("-.5", 0), (".5", 0), ("5.", -1), ("5.", 2), ("007.5", -1),
    ("000.000", -1), ("0e5", -1), ("0e-5", -1), ("1e5", -1), ("1E+05", 1), ("12.5e-0", 0),
    ("2.5", 0), ("-2.5", 0), ("3.5", 0), ("-3.5", 0), ("0.125", 2), ("-0.125", 2), ("1.45", 1),
    ("1e-999999999999", 2), ("-1e-999999999999", 2), ("1e-999999999999", 0),
    ("5e-999999999999", 0), ("1e-4000000000000000000", 3), ("-1e-99999999999999999999", 3),
    ("0e-999999999999", 2), ("0e+999999999999", 2), ("0e-999999999999", -1),
    ("1e+99999999999999999999", 2), ("1e+99999999999999999999", -1), ("-1e+999999999999", 0),
    ("1e+2147483646", -2 + 1), ("1e+2147483647", 0), ("9.5e+2147483646", 0),
    ("1e-2147483647", -1), ("1e-2147483648", -1), ("1.5e-2147483647", -1),
    ("", 2), ("-", 2), (".", 2), ("-.", 2), ("+1", 2), (" 1", 2), ("1 ", 2), ("1e", 2),
    ("1e+", 2), ("1e-", 2), ("1.5e", -1), ("0x1", 2), ("inf", 2), ("-inf", 2), ("nan", 2),
    ("1.2.3", 2), ("--1", 2), ("-+1", 2), ("1e5.5", 2), ("1ee5", 2), ("12,5", 2), ("1_000", 2),
    ("e5", 2), (".e5", 2), ("1x", 2), ("\u0661", 2), ("5\t", 2), ("1e+5x", 2),
]


def long_texts(draw):
    """Thousands of digits, leading and trailing zeros, far exponents."""
    out = [("0." + "0" * 3000 + "1", 2), ("0." + "0" * 3000 + "1", 3001), ("-0." + "0" * 3000 + "1", 2),
           ("0." + "9" * 3000, 2), ("0." + "9" * 3000, 2999), ("9" * 3000, -1), ("9" * 3000 + ".5", 0),
           ("0" * 3000 + "1.25", 1), ("1.25" + "0" * 3000, 1), ("1.25" + "0" * 3000 + "1", 1),
           ("1.25" + "0" * 3000, -1), ("5" + "0" * 2000 + "e-2001", 0),
           ("5" + "0" * 2000 + "1e-2001", 0), ("-5" + "0" * 2000 + "e-2001", 0),
           ("9" * 2500 + "e-2500", 4), ("1" + "0" * 2000 + "e-1990", -1),
           ("123456789" * 300 + "." + "987654321" * 100, 450),
           ("0." + "0" * 40 + "5", 40), ("0." + "0" * 39 + "5", 40)]
    for _ in range(30):
        length = 40 + draw.below(1500)
        digits = draw.digits(length)
        point = draw.below(length + 1)
        text = digits[:point] + "." + digits[point:] + "e" + draw.pick(["-", "", "+"]) + str(
            draw.below(300))
        out.append((draw.pick(["", "-"]) + text, draw.pick([-1, draw.below(40), draw.below(400)])))
    return out


def scaled_cases(draw):
    """Units at every integer type's extremes and around them, at scales from INT_MIN to INT_MAX,
    and amounts of cents."""
    limits = set([0, 1, 5, 9, 10, 15, 99, 100, 150, 12345, 99995, 10**18, 10**19, 10**19 - 1])
    for bits in (8, 16, 32, 64, 128):
        limits.update([2**bits - 1, 2**(bits - 1) - 1, 2**(bits - 1), 2**(bits - 1) + 1])
    out = []
    for limit in sorted(limits):
        for units in (limit - 1, limit, limit + 1):
            if units < 0 or units > 2**128 - 1:
                continue
            for sign in ("", "-"):
                if sign and units > 2**127:
                    continue
                for scale in (0, 1, 2, 3, 18, 19, 20, 38, 39, 40, -1, -3, -20):
                    for decimals in (-1, 0, 2, 19, 21):
                        out.append((sign + str(units), scale, decimals))
    for units in ("1", "-1", "0", "-0", "5", "-5", str(2**63), str(2**64 - 1), str(2**127),
                  str(2**128 - 1)):
        for scale in (INT_MIN, INT_MIN + 1, -INT_MAX, INT_MAX, INT_MAX - 1, 2**30):
            for decimals in (-1, 0, 2):
                out.append((units, scale, decimals))
    for _ in range(300):
        k = draw.below(10**8) - 5 * 10**7
        out.append((str(k), draw.pick([0, 1, 2, 3, 4]), draw.pick([-1, 0, 1, 2, 3, 5])))
    for _ in range(200):
        units = draw.below(2**draw.pick([8, 20, 40, 63, 64, 100, 127]))
        out.append((draw.pick(["", "-"]) + str(units), draw.below(45) - 5,
                    draw.pick([-1, draw.below(22), draw.below(45)])))
    return out


def scaled_results(units, scale, decimals):
    text = str(int(units)) + "e" + str(-scale)  # an integer has no negative zero
    return results_for(text, decimals)


FORMATS = [".2f", ".0f", ",.2f", ".3e", ".2e", ".1e", ".0e", ".1%", "+.1f", ">12.2f", "012,.1f"]
FORMAT_TEXTS = ["1234.565", "-1234.565", "0.125", "-0.125", "2.5", "-2.5", "9.995", "0.0005",
                "-0.0005", "1e-30", "123456789.987654321", "5e3", "0", "-0", "99999.95",
                "0.000123456", "1.5e-1", "1225.0001", "1235.5", "-1234.5", "99950.000001",
                "125.5e1", "-2.5e3"]


def formatted(text, rule, option):
    """Python's format of the Decimal by `option` under `rule`, exponent as two digits at least."""
    value = decimal.Decimal(text)
    with decimal.localcontext(CONTEXT) as context:
        context.rounding = mode(rule, value.is_signed())
        out = format(value, option)
    return re.sub(r"e([+-])([0-9])\b", r"e\g<1>0\2", out)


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


def row_text(results):
    return results[0] if all(r == results[0] for r in results) else " ".join(results)


def main():
    draw = Draw(20270104)
    lines = [
        "// Written by tools/source_cases.py; each row: the kind ('t' a text, 's' scaled units), the",
        "// text or the units, the scale, the decimals (-1: its own), and the text under each rule",
        "// in the order of rounding_rules (one where all agree, else nine apart by spaces), or",
        "// !invalid, !too_large, !long.",
    ]
    texts = [(t, decimals_for(draw, t)) for t in random_texts(draw, 1500)]
    texts += ties_and_carries(draw, 600) + FIXED + long_texts(draw)
    for text, decimals in texts:
        lines.append("{'t', %s, 0, %d, %s}," % (c_string(text), decimals,
                                                 c_string(row_text(results_for(text, decimals)))))
    for units, scale, decimals in scaled_cases(draw):
        lines.append("{'s', %s, %d, %d, %s}," % (c_string(units), scale, decimals,
                                                  c_string(row_text(scaled_results(units, scale,
                                                                                   decimals)))))
    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")
    rows = ["// Written by tools/source_cases.py; each row: a text, a rule's index, a format option",
            "// and what it writes."]
    for text in FORMAT_TEXTS:
        for rule in range(len(RULES)):
            for option in FORMATS:
                if option.endswith("e") and decimal.Decimal(text) == 0:
                    continue  # Python writes a zero's exponent as the Decimal's own, not as 0
                rows.append("{%s, %d, %s, %s}," % (c_string(text), rule, c_string("{:" + option + "}"),
                                                   c_string(formatted(text, rule, option))))
    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
