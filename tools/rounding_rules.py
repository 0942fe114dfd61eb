"""fixfmt's nine rounding rules as Python's decimal module rounds, for the tools that work out the
tests' tables (parse_cases.py, source_cases.py, forms_cases.py, rounded_table.py).

RULES is in the order of fixfmt::rounding and fixfmt::rounding_rules: RULES[i] is the rule of index
i (0 to 8), with its name in fixfmt::rounding, the decimal rounding mode for a positive value and
for a negative one (quantize is given the signed value, so ceiling and floor take the sign there),
and node's Intl.NumberFormat roundingMode of the same rule. Python has no rules to the nearest with
ties toward plus or minus infinity: half_ceiling is ROUND_HALF_UP for a positive value and
ROUND_HALF_DOWN for a negative one, half_floor the reverse. Every other rule is one mode for both
signs. The names are checked, on import, against the enumeration in format/rounding: a rule added
there stops every table from being worked out until it is added here."""

import collections
import decimal
import os
import re

Rule = collections.namedtuple("Rule", ["name", "positive", "negative", "intl"])

RULES = (
    Rule("half_up", decimal.ROUND_HALF_UP, decimal.ROUND_HALF_UP, "halfExpand"),
    Rule("half_even", decimal.ROUND_HALF_EVEN, decimal.ROUND_HALF_EVEN, "halfEven"),
    Rule("half_down", decimal.ROUND_HALF_DOWN, decimal.ROUND_HALF_DOWN, "halfTrunc"),
    Rule("toward_zero", decimal.ROUND_DOWN, decimal.ROUND_DOWN, "trunc"),
    Rule("away_from_zero", decimal.ROUND_UP, decimal.ROUND_UP, "expand"),
    Rule("ceiling", decimal.ROUND_CEILING, decimal.ROUND_CEILING, "ceil"),
    Rule("floor", decimal.ROUND_FLOOR, decimal.ROUND_FLOOR, "floor"),
    Rule("half_ceiling", decimal.ROUND_HALF_UP, decimal.ROUND_HALF_DOWN, "halfCeil"),
    Rule("half_floor", decimal.ROUND_HALF_DOWN, decimal.ROUND_HALF_UP, "halfFloor"),
)


def names_in_header():
    """The enumerators of fixfmt::rounding, in order, from the library's header."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "format",
                          "rounding")
    with open(header, encoding="utf-8") as source:
        body = re.search(r"enum class rounding \{(.*?)\};", source.read(), re.S).group(1)
    return re.findall(r"^\s*([a-z_]+),", body, re.M)


if [rule.name for rule in RULES] != names_in_header():
    raise RuntimeError("tools/rounding_rules.py: RULES are not the rules of fixfmt::rounding")

HALF_EVEN = [rule.name for rule in RULES].index("half_even")  # as Python's float formatting rounds


def mode(rule, negative):
    """The decimal rounding mode of the rule of index `rule` for a value of that sign."""
    return RULES[rule].negative if negative else RULES[rule].positive
