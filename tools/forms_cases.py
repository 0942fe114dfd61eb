#!/usr/bin/env python3
"""Writes the expected texts of fixfmt's precision forms (significant digits, increments, fraction
digits) for a table of values x forms x rounding rules, as C++ initializers (the first argument
names the file), for tests/forms_test.cpp; and, where node is found, a second table (the second
argument) of what node's Intl.NumberFormat writes for values as written, which the test checks too.

The digits come from Python's decimal module: Decimal(x) is the exact value of a double or a float
(or, as written, of its shortest decimal), rounded with quantize in the rule's decimal mode for
the value's sign (tools/rounding_rules.py):
  - significant(n): quantize at n - 1 - X decimals, X the exponent of the value; where that carried
    to 10^(X + 1), a second quantize, from the value, at one decimal fewer (checked here to be the
    first text with its last zero dropped);
  - increment(units, d): the quotient x * 10^d / units quantized to a whole number, times units;
  - fraction_digits(min, max): quantize at max decimals, then trailing zeros dropped down to min."""

import decimal
import json
import random
import shutil
import struct
import subprocess
import sys
from decimal import Decimal

from rounding_rules import RULES, mode

decimal.getcontext().prec = 8000
decimal.getcontext().Emax = 100000
decimal.getcontext().Emin = -100000

U64 = 2**64 - 1


def text_of(number):
    return format(number, "f")


def significant(x, n, rule):
    negative = x.is_signed()
    if x == 0:
        return text_of(x.quantize(Decimal(1).scaleb(-(n - 1))))
    exponent = x.adjusted()
    places = n - 1 - exponent
    first = x.quantize(Decimal(1).scaleb(-places), rounding=mode(rule, negative))
    if first.adjusted() > exponent and places > 0:
        second = x.quantize(Decimal(1).scaleb(-(places - 1)), rounding=mode(rule, negative))
        dropped = text_of(first)[:-1].rstrip(".")
        assert text_of(second) == dropped, (x, n, rule)  # the carry's one decimal too many
        return text_of(second)
    return text_of(first)


def increment(x, units, places, rule):
    negative = x.is_signed()
    quotient = (x.scaleb(places) / units).quantize(Decimal(1), rounding=mode(rule, negative))
    result = (quotient * units).scaleb(-places)
    text = text_of(result.quantize(Decimal(1).scaleb(-places)))
    if negative and not text.startswith("-"):
        text = "-" + text  # a negative value that rounds to zero keeps its sign
    return text


def fraction_digits(x, least, greatest, rule):
    text = text_of(x.quantize(Decimal(1).scaleb(-greatest), rounding=mode(rule, x.is_signed())))
    if greatest > least:
        point = text.index(".")
        keep = len(text)
        while keep > point + 1 + least and text[keep - 1] == "0":
            keep -= 1
        text = text[:keep].rstrip(".") if keep == point + 1 else text[:keep]
    return text


def float32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:  # past the largest float, whose rounding is to infinity
        return float("inf")


def shortest_float32(x):
    """The shortest decimal that reads back as the float x (the nearest among those)."""
    for precision in range(1, 10):
        text = "%.*g" % (precision, x)
        if float32(float(text)) == x:
            return Decimal(text)
    raise AssertionError(x)


class Draw:
    def __init__(self, seed):
        self.random = random.Random(seed)

    def below(self, n):
        return self.random.randrange(n)

    def pick(self, items):
        return items[self.below(len(items))]


def doubles(draw):
    values = [0.0, -0.0, 1.0, -1.0, 0.5, 2.5, -2.5, 0.125, 0.15, 1.005, 1.225, 2.675, 9.996, 99.96,
              999.6, 0.0009996, 9.99, 9.995, 99.995, 0.0125, 123456.0, 0.000123456, 1e15, 1e16,
              1e22, 1e23, 1e30, 1e300, -1e300, 1.7976931348623157e308, 5e-324, -5e-324,
              2.2250738585072014e-308, 1e-300, 0.1, 0.2, 0.3, 1 / 3, 2 / 3, 1e-5, 4.35, 8.325,
              18446744073709551615.0, 9223372036854775808.0, 1234567890123456789.0]
    for _ in range(260):
        value = draw.random.random() * 10.0 ** draw.random.randint(-8, 9)
        values.append(value if draw.below(3) else -value)
    for _ in range(120):
        k = draw.random.randrange(-5 * 10**7, 5 * 10**7)
        values.append(k / 100)
    for _ in range(60):  # exact ties of every kind: halves at 0 to 6 decimals, and nines
        places = draw.below(7)
        k = draw.random.randrange(1, 10**6)
        values.append((2 * k + 1) / 2 ** (places + 1) if draw.below(2) else -(k + 0.5))
        values.append(float("9" * (1 + draw.below(6)) + "." + "9" * (1 + draw.below(6))))
    return values


def as_written_doubles(draw):
    values = [1.225, 1.005, 2.675, 0.125, 0.15, 9.995, 1.115, 8.325, 1234.565, 0.5, 2.5, 0.0,
              -0.0, 0.1, 1e22, 5e-324, 1.7976931348623157e308, 9.996, 99.96, 0.000123456]
    for _ in range(300):
        digits = draw.random.randrange(1, 10 ** (1 + draw.below(9)))
        value = digits / 10 ** draw.below(8)
        values.append(value if draw.below(3) else -value)
    return values


def floats(draw):
    values = [0.0, 1.0, 0.1, 2.5, 9.996, 1e-45, 3.4028234663852886e38, 1.225, 16777217.0]
    for _ in range(80):
        values.append(draw.random.random() * 10.0 ** draw.random.randint(-6, 7))
    return [float32(v) for v in values]


INTEGERS = [0, 1, -1, 7, 15, 25, 99, 100, 125, 1234, -1234, 99999, 123456789, -987654321,
            9223372036854775807, -9223372036854775808, 999999999999999999, 18446744073709551615]

UNITS = [1, 2, 3, 5, 7, 10, 25, 50, 100, 999, 1000, 12345678901, 10**18, 10**19, 2**63, U64 - 1,
         U64]


# The roads that round a double (or an integer) from the one-block path's unrounded multiply, in
# one word: increments whose quotient ties (units - 2r = 1 among them), is just below or above a
# tie, carries into a new digit, or rounds a negative value to zero; units far above the value;
# values at the ends of that road (just inside and outside 2^-11 and an integer part of 10^(19 -
# decimals), an N' that passes 10^19 - 1); and significant counts that round left of the point.
WORD_ROAD_DOUBLES = [
    (0.25, ("increment", 5, 1)), (0.75, ("increment", 5, 1)), (1.25, ("increment", 5, 1)),
    (-0.25, ("increment", 5, 1)), (-1.25, ("increment", 5, 1)), (3.0, ("increment", 2, 0)),
    (5.0, ("increment", 2, 0)), (-5.0, ("increment", 2, 0)), (25.0, ("increment", 50, 0)),
    (75.0, ("increment", 50, 0)), (-125.0, ("increment", 50, 0)), (0.125, ("increment", 25, 2)),
    (0.125, ("increment", 1, 2)), (-0.375, ("increment", 1, 2)), (0.0625, ("increment", 5, 3)),
    (2.5, ("increment", 5, 0)), (2.25, ("increment", 5, 0)), (2.75, ("increment", 5, 0)),
    (-2.5, ("increment", 5, 0)), (1.5, ("increment", 3, 0)), (1.25, ("increment", 3, 0)),
    (1.75, ("increment", 3, 0)), (-1.5, ("increment", 3, 0)), (7.5, ("increment", 3, 0)),
    (9.996, ("increment", 5, 2)), (-9.996, ("increment", 5, 2)), (99.999, ("increment", 5, 2)),
    (0.999, ("increment", 25, 2)), (999.99, ("increment", 2, 1)), (-0.001, ("increment", 5, 2)),
    (-0.0, ("increment", 5, 2)), (0.0, ("increment", 7, 3)), (-0.024, ("increment", 5, 2)),
    (1e18, ("increment", 10**19, 0)), (5e16, ("increment", 10**18, 1)),
    (-5e16, ("increment", 10**18, 1)), (1e15, ("increment", 2**64 - 1, 0)),
    (123.456, ("increment", 2**63, 0)), (0.5, ("increment", 3, 19)), (0.1, ("increment", 7, 19)),
    (999999999999999.9, ("increment", 7, 4)), (999999999999999.9, ("increment", 1, 4)),
    (4503599627370495.5, ("increment", 5, 3)), (4503599627370495.5, ("increment", 5, 4)),
    (0.00048828125, ("increment", 5, 6)), (0.00048828124, ("increment", 5, 6)),
    (0.00048828125, ("significant", 3, 0)), (0.00048828124, ("significant", 3, 0)),
    (250.0, ("significant", 1, 0)), (350.0, ("significant", 1, 0)),
    (-250.0, ("significant", 1, 0)), (2500000.5, ("significant", 2, 0)),
    (2500000.0, ("significant", 2, 0)), (9996.0, ("significant", 3, 0)),
    (-9996.0, ("significant", 3, 0)), (99999.5, ("significant", 4, 0)),
    (99999.5, ("significant", 5, 0)), (123456.0, ("significant", 2, 0)),
    (0.9996, ("significant", 3, 0)), (0.09996, ("significant", 3, 0)),
    (-0.0, ("significant", 3, 0)),
]

WORD_ROAD_INTEGERS = [
    (25, ("increment", 10, 0)), (-25, ("increment", 10, 0)), (15, ("increment", 10, 1)),
    (35, ("increment", 10, 0)), (999999999999999999, ("increment", 7, 1)),
    (999999999999999999, ("increment", 10, 1)), (18446744073709551615, ("increment", 10, 0)),
    (12345, ("significant", 2, 0)), (-12355, ("significant", 3, 0)), (250, ("significant", 1, 0)),
]


def forms(draw):
    kind = draw.below(3)
    if kind == 0:
        return ("significant", draw.pick([1, 2, 3, 4, 5, 7, 9, 12, 15, 17, 20, 25, 40, 60]), 0)
    if kind == 1:
        return ("increment", draw.pick(UNITS), draw.pick([0, 0, 1, 2, 2, 3, 5, 8, 20, 40]))
    least = draw.pick([0, 0, 1, 2, 3])
    return ("fraction_digits", least, least + draw.pick([0, 1, 2, 3, 6, 12, 25]))


def expected(x, form, rule):
    kind, a, b = form
    if kind == "significant":
        return significant(x, a, rule)
    if kind == "increment":
        return increment(x, a, b, rule)
    return fraction_digits(x, a, b, rule)


def c_form(form):
    kind, a, b = form
    if kind == "increment":
        return "fixfmt::increment(%duLL, %d)" % (a, b)
    if kind == "significant":
        return "fixfmt::significant(%d)" % a
    return "fixfmt::fraction_digits(%d, %d)" % (a, b)


def main():
    draw = Draw(20270103)
    lines = []
    cases = []  # (value kind, C++ value, exact decimal, shortest text or None)
    for value in doubles(draw):
        cases.append(("exact_double", float.hex(value), Decimal(value), None))
    for value in as_written_doubles(draw):
        cases.append(("written_double", float.hex(value), Decimal(repr(value)), repr(value)))
    for value in floats(draw):
        cases.append(("exact_float", float.hex(value), Decimal(value), None))
        cases.append(("written_float", float.hex(value), shortest_float32(value), None))
    for value in INTEGERS:
        literal = ("%du" % value) if value > 2**63 - 1 else ("%d" % value)
        if value == -(2**63):
            literal = "(-9223372036854775807 - 1)"
        cases.append(("integer", literal, Decimal(value), None))
    intl = []
    for value, form in WORD_ROAD_DOUBLES:
        for rule in range(len(RULES)):
            lines.append('{value_kind::exact_double, %s, 0, 0u, false, %s, fixfmt::rounding::%s, '
                         '"%s"},' % (float.hex(value), c_form(form), RULES[rule][0],
                                     expected(Decimal(value), form, rule)))
    for value, form in WORD_ROAD_INTEGERS:
        columns = "0.0, 0, %du, true" % value if value > 2**63 - 1 else "0.0, %d, 0u, false" % value
        for rule in range(len(RULES)):
            lines.append('{value_kind::integer, %s, %s, fixfmt::rounding::%s, "%s"},' %
                         (columns, c_form(form), RULES[rule][0],
                          expected(Decimal(value), form, rule)))
    for kind, literal, exact, shortest in cases:
        for _ in range(3):
            form = forms(draw)
            for rule in range(len(RULES)):
                text = expected(exact, form, rule)
                if len(text) > 400:
                    continue
                if kind == "integer":
                    columns = "0.0, %s, %s" % ((literal, "0u, false") if exact < 0 or
                                               exact < 2**63 else ("0", literal + ", true"))
                else:
                    columns = "%s, 0, 0u, false" % literal
                lines.append('{value_kind::%s, %s, %s, fixfmt::rounding::%s, "%s"},' %
                             (kind, columns, c_form(form), RULES[rule].name, text))
                if (shortest is not None and abs(exact) < Decimal(10) ** 15 and
                        len(intl) < 900 and fits_intl(form)):
                    intl.append((literal, shortest, form, rule, text))
    with open(sys.argv[1], "w") as out:
        out.write("// Worked out by tools/forms_cases.py with Python's decimal module.\n")
        out.write("\n".join(lines) + "\n")
    write_intl(sys.argv[2] if len(sys.argv) > 2 else None, intl)


INTL_INCREMENTS = [1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000]


def fits_intl(form):
    kind, a, b = form
    if kind == "significant":
        return a <= 21
    if kind == "increment":
        return a in INTL_INCREMENTS and b <= 20
    return b <= 20


def intl_options(form, rule):
    kind, a, b = form
    options = {"useGrouping": False, "roundingMode": RULES[rule].intl}
    if kind == "significant":
        options.update(minimumSignificantDigits=a, maximumSignificantDigits=a)
    elif kind == "increment":
        options.update(roundingIncrement=a, minimumFractionDigits=b, maximumFractionDigits=b)
    else:
        options.update(minimumFractionDigits=a, maximumFractionDigits=b)
    return options


def write_intl(path, intl):
    if path is None:
        return
    node = shutil.which("node")
    lines = ["// Worked out by tools/forms_cases.py with node's Intl.NumberFormat."]
    if node is not None:
        script = """
const cases = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const probe = new Intl.NumberFormat('en-US', {roundingMode: 'halfEven'});
if (probe.resolvedOptions().roundingMode !== 'halfEven') { process.exit(3); }
console.log(JSON.stringify(cases.map(([text, options]) =>
    new Intl.NumberFormat('en-US', options).format(text))));
"""
        request = [[shortest, intl_options(form, rule)] for _, shortest, form, rule, _ in intl]
        result = subprocess.run([node, "-e", script], input=json.dumps(request), text=True,
                                capture_output=True, check=False)
        if result.returncode == 0:
            texts = json.loads(result.stdout)
            for (literal, shortest, form, rule, text), written in zip(intl, texts):
                # Where the two references differ, the case is left out (Python's is the one
                # the main table holds).
                if written != text:
                    print("forms_cases.py: Intl writes %s for %s %s %s, decimal %s" %
                          (written, shortest, form, RULES[rule].name, text), file=sys.stderr)
                    continue
                lines.append('{%s, %s, fixfmt::rounding::%s, "%s"},' %
                             (literal, c_form(form), RULES[rule].name, written))
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
