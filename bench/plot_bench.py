#!/usr/bin/env python3
"""Draws fixed_bench's JSON output as an SVG chart: nanoseconds per value, for each contender and
each kind of value, into a stream and into memory.

    build/bench/fixed_bench --benchmark_out=bench.json --benchmark_out_format=json
    python3 bench/plot_bench.py bench.json docs/performance.svg

Needs matplotlib (Debian: python3-matplotlib). With repetitions, the fastest of them is drawn.
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)

# The kinds of value, in the benchmark's order, with the labels the README uses.
CASES = [
    ("program", "program"),
    ("random", "random"),
    ("money", "money"),
    ("decimals_17", "17 decimals"),
    ("full_range", "full range"),
    ("mid_range", "1e-10 to 1e15"),
    ("large", "2^64 to 1e60"),
    ("tiny", "below 2^-64"),
    ("decimals_50", "50 decimals"),
    ("decimals_1000000", "10^6 decimals"),
]

# The contenders of each panel: the benchmark's name, and the legend's.
PANELS = [
    (
        "into a stream",
        [
            ("fixed_field", "fixfmt insertion"),
            ("fixed_field_as_written", "fixfmt insertion, as written"),
            ("stream_fixed", "stream's own (std::fixed)"),
            ("snprintf", "snprintf, then a write"),
            ("to_chars", "std::to_chars, padded, then a write"),
            ("fmt_format_to", "fmt::format_to, then a write"),
        ],
    ),
    (
        "into memory",
        [
            ("memory/fixfmt_to_chars_double", "fixfmt::to_chars(double)"),
            ("memory/fixfmt_to_chars", "fixfmt::to_chars(long double)"),
            ("memory/fixfmt_as_written", "fixfmt::to_chars, as written"),
            ("memory/std_to_chars", "std::to_chars"),
            ("memory/double_conversion", "double-conversion ToFixed"),
            ("memory/fmt_record", "fmt::format_to of a record"),
            ("memory/fmt_double", "fmt::format_to of a double"),
        ],
    ),
]


def times_of(report):
    """Nanoseconds per value, by benchmark name: the fastest repetition where there are several."""
    times = {}
    for run in report["benchmarks"]:
        if run.get("error_occurred"):
            continue
        aggregate = run.get("aggregate_name")
        if run.get("run_type") == "aggregate" and aggregate != "min":
            continue
        name = run.get("run_name", run["name"])
        if run.get("run_type") != "aggregate" and name in times:
            continue  # a repetition: the fastest is reported as well
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[run.get("time_unit", "ns")]
        times[name] = run["real_time"] * scale
    return times


def two_lines(label):
    """A case's label broken before its "to" ("1e-10 to 1e15"), else at its first space."""
    if " to " in label:
        return label.replace(" to ", "\nto ", 1)
    return label.replace(" ", "\n", 1)


def draw(times, out):
    figure, axes = plt.subplots(len(PANELS), 1, figsize=(11, 8.5), sharex=True)
    for ax, (title, contenders) in zip(axes, PANELS):
        present = [c for c in contenders if any(f"{c[0]}/{case}" in times for case, _ in CASES)]
        width = 0.8 / max(len(present), 1)
        for i, (name, label) in enumerate(present):
            xs, ys = [], []
            for x, (case, _) in enumerate(CASES):
                value = times.get(f"{name}/{case}")
                if value is not None:
                    xs.append(x - 0.4 + width * (i + 0.5))
                    ys.append(value)
            ax.bar(xs, ys, width=width, label=label)
        ax.set_yscale("log")
        ax.set_ylabel("ns per value (log scale)")
        ax.set_title(title)
        ax.grid(axis="y", which="major", alpha=0.3)
        ax.legend(fontsize="small", ncol=2, loc="upper left")
    axes[-1].set_xticks(range(len(CASES)))
    # Each label on two lines, so that no label runs into its neighbour at the chart's width.
    axes[-1].set_xticklabels([two_lines(label) for _, label in CASES])
    figure.suptitle("fixed_bench: time per value (lower is faster)")
    figure.tight_layout()
    # The same input gives the same file.
    plt.rcParams["svg.hashsalt"] = "fixfmt"
    figure.savefig(out, format="svg", metadata={"Date": None})


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: plot_bench.py BENCH_JSON OUT_SVG")
    with open(argv[1], encoding="utf-8") as source:
        report = json.load(source)
    times = times_of(report)
    if not times:
        sys.exit("plot_bench.py: no benchmark times in " + argv[1])
    draw(times, argv[2])


if __name__ == "__main__":
    main(sys.argv)
