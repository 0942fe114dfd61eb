#!/bin/sh
# Compile time of a translation unit that includes a public header and uses it, for two source
# trees (say the previous commit's and this one's), as the median of runs that alternate
# between them. Usage: bench/compile_time.sh OLD_TREE NEW_TREE [RUNS]
#   FIXFMT_CXX (default g++) and FIXFMT_CXXFLAGS (default -O2 -std=c++17) choose the compiler.
set -eu
old=$1
new=$2
runs=${3:-5}
cxx=${FIXFMT_CXX:-g++}
flags=${FIXFMT_CXXFLAGS:--O2 -std=c++17}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/record.cpp" <<'CPP'
#include <format/fixed_field>
#include <iostream>
#include <string>
void write_record(std::ostream& os, double value) { os << fixfmt::fixed_field(value, 10, 2); }
std::size_t write_chars(char* first, char* last, double value) {
  return static_cast<std::size_t>(fixfmt::to_chars(first, last, value, 2).ptr - first);
}
std::string write_string(long double value) { return fixfmt::to_string(fixfmt::fixed_field(value, 8, 3)); }
CPP
cat >"$work/fmt.cpp" <<'CPP'
#include <format/fmt>
#include <string>
std::string format_record(double value) { return fmt::format("{:>12}", fixfmt::fixed_field(value, 0, 2)); }
CPP
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
for unit in record fmt; do
  : >"$work/$unit.old"
  : >"$work/$unit.new"
  i=0
  while [ "$i" -lt "$runs" ]; do
    for tree in old new; do
      eval "root=\$$tree"
      start=$(date +%s%N)
      # shellcheck disable=SC2086
      $cxx $flags -I"$root" -c "$work/$unit.cpp" -o "$work/$unit.o"
      end=$(date +%s%N)
      echo $(((end - start) / 1000000)) >>"$work/$unit.$tree"
    done
    i=$((i + 1))
  done
  o=$(median <"$work/$unit.old")
  n=$(median <"$work/$unit.new")
  echo "$unit: old ${o} ms, new ${n} ms, ratio $(awk -v o="$o" -v n="$n" 'BEGIN {printf "%.3f", n / o}')"
done
