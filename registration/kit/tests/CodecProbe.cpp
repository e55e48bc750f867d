// Reads "b64 <hex bytes>" and "url <hex UTF-8>" lines and answers each with the hex bytes of
// Base64Encode or of UrlEscape's result, for codec_check.py to compare with Python's own.
#include <iostream>
#include <string>

#include "registration/kit/Base64.h"
#include "registration/kit/Conversions.h"
#include "registration/kit/UrlEscape.h"
#include "registration/kit/tests/ProbeHex.h"

int main() {
  std::string mode, hex;
  while (std::cin >> mode >> hex) {
    const std::string input = probe::BytesFromHex(hex);
    std::string output;
    if (mode == "b64") {
      output = Base64Encode(input.c_str());
    } else {
      output = WideToUtf8Dup(UrlEscape(Utf8ToWideDup(input.c_str())).c_str());
    }
    std::cout << probe::HexOf(output) << '\n';
  }
  return 0;
}
