// Reads "b64 <hex bytes>" and "url <hex UTF-8>" lines and answers each with the hex bytes of
// Base64Encode or of UrlEscape's result, for codec_check.py to compare with Python's own.
#include <cstdio>
#include <iostream>
#include <string>

#include "registration/kit/Base64.h"
#include "registration/kit/Conversions.h"
#include "registration/kit/UrlEscape.h"

namespace {
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  std::string hex;
  char pair[3];
  for (unsigned char b : bytes) {
    std::snprintf(pair, sizeof(pair), "%02x", b);
    hex += pair;
  }
  return hex;
}
}  // namespace

int main() {
  std::string mode, hex;
  while (std::cin >> mode >> hex) {
    const std::string input = FromHex(hex == "-" ? "" : hex);
    std::string output;
    if (mode == "b64") {
      output = Base64Encode(input.c_str());
    } else {
      output = WideToUtf8Dup(UrlEscape(Utf8ToWideDup(input.c_str())).c_str());
    }
    std::cout << (output.empty() ? "-" : ToHex(output)) << '\n';
  }
  return 0;
}
