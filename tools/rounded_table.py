#!/usr/bin/env python3
"""Writes the expected texts of fixfmt::rounded_number for a table of format strings x values x
rounding rules, as a C++ header (the argument names it), for tests/rounded_test.cpp.

The digits come from Python's decimal module: Decimal(x) is the exact value of a float, double or
long double (or, as written, of its shortest decimal), rounded with quantize in the rule's decimal
mode for the value's sign (tools/rounding_rules.py). They are laid out as Python formats a float
(sign, z, '#', ',' and '_', 0 with grouped zeros, fill, alignment, width); before writing, the
layout is checked against Python's own float formatting for every double under half_even, where
the two must agree."""

import decimal
import random
import struct
import sys
from decimal import Decimal

from rounding_rules import HALF_EVEN, RULES, mode

decimal.getcontext().prec = 6000
decimal.getcontext().Emax = 100000
decimal.getcontext().Emin = -100000

REQUESTS = [
    "{:.0f}", "{:.2f}", "{:.3f}", "{:f}", "{:+.1f}", "{: .2f}", "{:z.2f}", "{:z.0f}", "{:#.0f}",
    "{:,.2f}", "{:_.3f}", "{:012,.2f}", "{:010_.1f}", "{:09,.2f}", "{:+013,.3f}", "{:*^14,.2f}",
    "{:<10.1f}", "{:>12.4F}", "{:.20f}", "{:07.2f}", "{:-^9.1f}",
    "{:.2e}", "{:.0e}", "{:#.0e}", "{:+.5E}", "{:z.3e}", "{:012.3e}", "{:e}", "{:.16e}",
    "{:.39e}", "{:>16,.3e}",
    "{:g}", "{:.3g}", "{:.1g}", "{:.0g}", "{:#.3g}", "{:#g}", "{:.17g}", "{:,.10g}", "{:z.2g}",
    "{:010.4g}", "{:G}", "{:.25g}",
    "{:%}", "{:.1%}", "{:.0%}", "{:z.2%}", "{:,.2%}", "{:08.1%}", "{:#.0%}",
    "{:.60e}", "{:.45g}", "{:#.50g}", "{:.120E}", "{:,.41g}", "{:.30%}",
]


def parse_request(request):
    s = request[2:-1]
    out = {"fill": " ", "align": None, "sign": "-", "z": False, "alt": False, "zero": False,
           "width": 0, "group": None, "precision": None, "type": None}
    i = 0
    if len(s) >= 2 and s[1] in "<>^":
        out["fill"], out["align"] = s[0], s[1]
        i = 2
    elif s and s[0] in "<>^":
        out["align"] = s[0]
        i = 1
    if i < len(s) and s[i] in "+- ":
        out["sign"] = s[i]
        i += 1
    if i < len(s) and s[i] == "z":
        out["z"] = True
        i += 1
    if i < len(s) and s[i] == "#":
        out["alt"] = True
        i += 1
    if i < len(s) and s[i] == "0":
        out["zero"] = True
        i += 1
    j = i
    while j < len(s) and s[j].isdigit():
        j += 1
    out["width"] = int(s[i:j]) if j > i else 0
    i = j
    if i < len(s) and s[i] in ",_":
        out["group"] = s[i]
        i += 1
    if i < len(s) and s[i] == ".":
        j = i + 1
        while j < len(s) and s[j].isdigit():
            j += 1
        out["precision"] = int(s[i + 1:j])
        i = j
    if i < len(s):
        out["type"] = s[i]
        i += 1
    assert i == len(s), request
    return out


def python_format(request):
    """The request as Python's format() takes it: no braces."""
    return request[2:-1]


def significant(d, count, rounding):
    """|d| rounded to `count` significant digits: its digits (count of them) and the exponent X of
    the rounded value."""
    if d == 0:
        return "0" * count, 0
    exponent = d.adjusted()
    # Quantized with its sign, which the directed rules take into account.
    q = d.quantize(Decimal(1).scaleb(exponent - count + 1), rounding=rounding)
    if q.adjusted() > exponent:  # a carry to the next power of ten
        exponent += 1
        q = d.quantize(Decimal(1).scaleb(exponent - count + 1), rounding=rounding)
    digits = "".join(map(str, q.as_tuple().digits))
    assert len(digits) == count, (d, count, digits)
    return digits, exponent


def fixed_text(d, decimals, rounding):
    q = d.quantize(Decimal(1).scaleb(-decimals), rounding=rounding)
    return format(abs(q), ".%df" % decimals), q == 0


def scientific_text(digits, exponent, upper, alt, strip):
    rest = digits[1:]
    if strip:
        rest = rest.rstrip("0")
    text = digits[0] + ("." + rest if rest or alt else "")
    mark = "E" if upper else "e"
    return text + mark + ("-" if exponent < 0 else "+") + "%02d" % abs(exponent)


def body_of(d, negative, request, rule, fmt=False):
    """The text of |d| written by the request, and whether it is zero after rounding; with `fmt`,
    as {fmt} writes '#' in g's fixed notation: a zero after a point that no decimal follows."""
    rounding = mode(rule, negative)
    kind = request["type"]
    precision = request["precision"]
    upper = kind in "FEG"
    if kind in "fF":
        text, zero = fixed_text(d, 6 if precision is None else precision, rounding)
        if request["alt"] and "." not in text:
            text += "."
        return text, zero
    if kind == "%":
        text, zero = fixed_text(d.scaleb(2), 6 if precision is None else precision, rounding)
        if request["alt"] and "." not in text:
            text += "."
        return text + "%", zero
    if kind in "eE":
        count = (6 if precision is None else precision) + 1
        digits, exponent = significant(d, count, rounding)
        return scientific_text(digits, exponent, upper, request["alt"], False), d == 0
    assert kind in "gG"
    count = 6 if precision is None else max(precision, 1)
    digits, exponent = significant(d, count, rounding)
    strip = not request["alt"]
    if -4 <= exponent < count:
        q = Decimal(int(digits)).scaleb(exponent - count + 1)  # |d|, rounded
        text = format(q, ".%df" % (count - 1 - exponent))
        if strip and "." in text:
            text = text.rstrip("0").rstrip(".")
        if request["alt"] and "." not in text:
            text += "."
        if fmt and text.endswith("."):
            text += "0"
        return text, d == 0
    return scientific_text(digits, exponent, upper, request["alt"], strip), d == 0


def group(integer, mark):
    out = []
    for i, c in enumerate(integer):
        if i and (len(integer) - i) % 3 == 0:
            out.append(mark)
        out.append(c)
    return "".join(out)


def layout(d, negative, request, rule, fmt=False):
    body, zero = body_of(d, negative, request, rule, fmt)
    sign = "-" if negative and not (request["z"] and zero) else (request["sign"] if request["sign"] in "+ " else "")
    digits_end = 0
    while digits_end < len(body) and body[digits_end].isdigit():
        digits_end += 1
    integer, rest = body[:digits_end], body[digits_end:]
    width = request["width"]
    if request["zero"] and request["align"] is None:
        if request["group"]:
            # Zeros are integer digits, grouped; one more where a separator would come first.
            need = width - len(sign) - len(rest)
            while len(group(integer, request["group"])) < need:
                integer = "0" + integer
        else:
            integer = integer.rjust(width - len(sign) - len(rest), "0")
    if request["group"]:
        integer = group(integer, request["group"])
    text = sign + integer + rest
    pad = width - len(text)
    if pad > 0:
        align = request["align"] or ">"
        left = {"<": 0, ">": pad, "^": pad // 2}[align]
        text = request["fill"] * left + text + request["fill"] * (pad - left)
    return text


def double_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def float_of(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def float_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def long_double_parts(text):
    """The x87 long double nearest to the decimal `text` (a normal one), as significand * 2^e."""
    d = abs(Decimal(text))
    with decimal.localcontext() as context:
        context.prec = 40
        e = 63 - int(d.ln() / Decimal(2).ln()) - 1
    while True:
        scaled = d.scaleb(0) * (Decimal(2) ** e)
        m = int(scaled.to_integral_value(rounding=decimal.ROUND_HALF_EVEN))
        if m >= 1 << 64:
            e -= 1
        elif m < 1 << 63:
            e += 1
        else:
            return (-m if text.startswith("-") else m), -e


def long_double_value(m, e):
    magnitude = Decimal(abs(m)) * (Decimal(2) ** e)
    return -magnitude if m < 0 else magnitude


def values():
    doubles = [0.125, 0.375, 2.5, 1234.565, -1234.565, 1.005, 2.675, 0.5, -0.5, 1.5, 1e-7,
               123456789.125, 9.995, 0.0049999, -0.001, -0.005, 1e22, 1.7976931348623157e308,
               5e-324, 2.2250738585072014e-308, 0.1, 1 / 3, 12345678.9, 999.9996, 0.00001234, 0.0,
               -0.0, 1e16, 9.5, 0.05, -0.015625, 1e100, 123.456, 0.03125, 1.0625, -3.875,
               1099511627776.5, 0.995, -0.99999, 9.9999e-5, 99999.95, 4.35, -2.5e-5]
    rng = random.Random(2027)
    for _ in range(12):
        doubles.append(rng.choice([-1, 1]) * 10 ** rng.uniform(-8, 12))
    out = [("double", repr(x), Decimal(x)) for x in doubles]
    for x in [0.1, 1.005, 0.125, -2.5, 1e10, 3.4028234663852886e38, 1.401298464324817e-45, 16777217.0,
              0.3, 7.0e-6]:
        f = float_of(x)
        out.append(("float", repr(f), Decimal(f)))
    for text in ["0.1", "1.005", "-2.675", "1e4000", "123456789.0123456789", "0.99999999999999999994",
                 "3.3333333333333333e-5"]:
        m, e = long_double_parts(text)
        out.append(("long_double", (m, e), long_double_value(m, e)))
    for i in [0, 7, -15, 125, 1234567, -987654321, 2**63 - 1, -2**63, 2**64 - 1, 995, -25]:
        out.append(("integer", i, Decimal(i)))
    for x in [1.005, 2.675, 0.125, 1.15, -0.045, 1e22, 123.4565, 0.0005, -8.345, 5e-324]:
        out.append(("written_double", repr(x), Decimal(repr(x))))
    for text in ["1.005", "0.1", "-2.675", "8.345", "1e+10"]:
        out.append(("written_float", text, Decimal(text)))
    for text in ["1.005", "-0.045", "2.675", "1e+100"]:
        out.append(("written_long_double", text, Decimal(text)))
    return out


def check_layout():
    """Under half_even, every double's text as Python writes the double itself (as a Decimal for
    %, which a float multiplies by 100 inexactly)."""
    for kind, source, _ in values():
        if kind != "double":
            continue
        x = float(source)
        for request in REQUESTS:
            parsed = parse_request(request)
            mine = layout(Decimal(x), str(x).startswith("-"), parsed, HALF_EVEN)
            if parsed["type"] == "%" and (parsed["precision"] is None or parsed["alt"]):
                continue  # a Decimal keeps its own digits there, and has no '#'
            if parsed["type"] == "%":
                # A float's % multiplies by 100 in floating point first; a Decimal's exactly.
                with decimal.localcontext() as context:
                    context.rounding = decimal.ROUND_HALF_EVEN
                    theirs = format(Decimal(x), python_format(request))
            else:
                theirs = format(x, python_format(request))
            assert mine == theirs, (request, x, mine, theirs)


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    check_layout()
    lines = ["// Written by tools/rounded_table.py: do not edit. value_case and value_kind come from",
             "// the test that includes it.", "namespace rounded_table {", ""]
    lines.append("inline constexpr const char* requests[] = {")
    lines += ["    %s," % c_string(s) for s in REQUESTS]
    lines.append("};")
    lines.append("")
    lines.append("inline const value_case values[] = {")
    for kind, source, _ in values():
        if kind == "double":
            lines.append("    {value_kind::double_value, 0x%016xull, 0, 0, nullptr}," % double_bits(float(source)))
        elif kind == "float":
            lines.append("    {value_kind::float_value, 0x%08xull, 0, 0, nullptr}," % float_bits(float(source)))
        elif kind == "long_double":
            m, e = source
            lines.append("    {value_kind::long_double_value, %dull, %d, %d, nullptr}," % (abs(m), e, 1 if m < 0 else 0))
        elif kind == "integer":
            lines.append("    {value_kind::%s, %dull, 0, %d, nullptr}," % (kind, abs(source), 1 if source < 0 else 0))
        else:
            lines.append("    {value_kind::%s, 0, 0, 0, %s}," % (kind, c_string(source)))
    lines.append("};")
    lines.append("")
    lines.append("// expected[value][rule][request]")
    lines.append("inline const char* const expected[][%d][%d] = {" % (len(RULES), len(REQUESTS)))
    for kind, source, d in values():
        negative = d.is_signed()
        lines.append("    {")
        for rule in range(len(RULES)):
            texts = [c_string(layout(d, negative, parse_request(request), rule)) for request in REQUESTS]
            lines.append("        {" + ", ".join(texts) + "},")
        lines.append("    },")
    lines.append("};")
    lines.append("")
    lines.append("// The cells that {fmt}'s '#' writes otherwise: {value, rule, request, text}.")
    lines.append("inline const fmt_cell fmt_alternate[] = {")
    for v, (kind, source, d) in enumerate(values()):
        for r in range(len(RULES)):
            for s, request in enumerate(REQUESTS):
                parsed = parse_request(request)
                if not parsed["alt"]:
                    continue
                theirs = layout(d, d.is_signed(), parsed, r, True)
                if theirs != layout(d, d.is_signed(), parsed, r):
                    lines.append("    {%d, %d, %d, %s}," % (v, r, s, c_string(theirs)))
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace rounded_table")
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
