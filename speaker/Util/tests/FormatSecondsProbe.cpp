// Reads one number of seconds per line (the hex bits of a double) and prints FormatSeconds of it,
// for format_seconds_check.py to compare with its own computation.
#include <bit>
#include <cstdint>
#include <iostream>
#include <string>

#include "platform/machine/TestMachine.h"
#include "speaker/Util/RadioStationUtil.h"

int main() {
  platform::TestMachine machine;
  std::string hex;
  while (std::cin >> hex) {
    const double seconds = std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(hex, nullptr, 16)));
    const std::u16string text = FormatSeconds(seconds).Str();
    std::cout << std::string(text.begin(), text.end()) << '\n';
  }
  return 0;
}
