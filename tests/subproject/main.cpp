/*
 * Prints what the shared object's parent_format returns for 0.125.
 */
#include <iostream>
#include <string>

std::string parent_format(long double value);

int main() {
  std::cout << parent_format(0.125L) << '\n';
}
