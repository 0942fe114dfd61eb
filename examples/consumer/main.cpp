// Writes a few values in fixed notation, rounded half up, to standard output.
#include <fixfmt/format/fixed_field>

#include <iostream>

int main() {
  std::cout << fixfmt::fixed_field(9.9999L, 10, 3) << '\n'
            << fixfmt::fixed_field(0.125L, 10, 2) << '\n'
            << fixfmt::fixed_field(-2.5L, 10, 0) << '\n'
            << fixfmt::fixed_field(1.00009999L, 10, 4) << '\n';
}
