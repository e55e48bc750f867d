// glibc's printf is an independent implementation of the same conversions. Where the C
// runtime's rules agree with it (integers; %e, %f and %g within 17 significant digits and away
// from a half at the cut), the texts must match, once glibc's exponent has three digits.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "win/format.h"

namespace {

std::string Ours(const std::string& format, auto value) {
  char buffer[512];
  EXPECT_GE(_snprintf(buffer, sizeof buffer, format.c_str(), value), 0) << format;
  return buffer;
}

std::string Theirs(const std::string& format, auto value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  return buffer;
}

std::string ThreeDigitExponent(std::string text) {
  const std::size_t e = text.find_first_of("eE");
  if (e != std::string::npos && text.size() - e == 4) text.insert(text.begin() + static_cast<std::ptrdiff_t>(e) + 2, '0');
  return text;
}

TEST(AgainstLibc, Integers) {
  std::mt19937_64 random(20261217);
  std::vector<long long> values = {0, 1, -1, INT_MIN, INT_MAX, 255, -128, 32768, LLONG_MIN, LLONG_MAX};
  for (int i = 0; i < 40; ++i) values.push_back(static_cast<long long>(random()) >> (random() % 64));
  const std::vector<std::string> flags = {"", "-", "+", " ", "#", "0", "-0", "+0", "#0", " 0", "-#", "+ "};
  const std::vector<std::string> widths = {"", "1", "7", "25"};
  const std::vector<std::string> precisions = {"", ".", ".0", ".1", ".5", ".22"};
  // hh is left out: it is 16 bits in the C runtime, 8 in glibc.
  const std::vector<std::string> sizes = {"", "h", "ll", "j", "z", "t"};
  int compared = 0;
  for (const auto& flag : flags)
    for (const auto& width : widths)
      for (const auto& precision : precisions)
        for (const auto& size : sizes)
          for (char conversion : std::string("diuxXo"))
            for (long long value : values) {
              const std::string format = "%" + flag + width + precision + size + conversion;
              if (size.empty() || size == "h") {
                const int narrow = static_cast<int>(value);
                ASSERT_EQ(Ours(format, narrow), Theirs(format, narrow)) << format << " " << narrow;
              } else {
                ASSERT_EQ(Ours(format, value), Theirs(format, value)) << format << " " << value;
              }
              ++compared;
            }
  EXPECT_GT(compared, 100000);
}

struct Digits {
  std::string text;  // 17 significant digits
  int exponent;
};

Digits SeventeenDigits(double value) {
  char buffer[40];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific, 16).ptr;
  const std::string text(buffer, end);
  const std::size_t e = text.find('e');
  return {text.substr(0, 1) + text.substr(2, e - 2), std::stoi(text.substr(e + 1))};
}

// Whether cutting after `kept` significant digits is beyond 17 digits or lands on a half that
// the two rules round differently (glibc to even from the exact value, the C runtime away
// from zero from 17 digits).
bool RulesDiffer(const Digits& digits, long kept) {
  if (kept >= 17) return true;
  if (kept < 0) return false;
  if (digits.text[static_cast<std::size_t>(kept)] != '5') return false;
  return digits.text.find_first_not_of('0', static_cast<std::size_t>(kept) + 1) == std::string::npos;
}

TEST(AgainstLibc, FloatingPoint) {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::vector<double> values = {0.0, 0.1, 1.0 / 3, 2.0 / 3, 1e15, 123456.789, 9.5, 0.05, 1e-7, 99.99};
  for (int i = 0; i < 400; ++i) {
    const double v = mantissa(random) * std::pow(10.0, static_cast<int>(random() % 41) - 20);
    values.push_back(random() % 2 ? v : -v);
  }
  const std::vector<std::string> flags = {"", "+", "#", "010", "-12", " "};
  int compared = 0;
  for (double value : values) {
    const Digits digits = SeventeenDigits(value);
    const int exponent = value == 0 ? 0 : digits.exponent;
    for (const auto& flag : flags) {
      // A width would pad glibc's shorter exponent differently.
      const bool exponentForms = flag.find_first_of("123456789") == std::string::npos;
      for (int p = 0; p <= 12; ++p) {
        const std::string precision = "." + std::to_string(p);
        if (!RulesDiffer(digits, exponent + 1L + p)) {
          const std::string format = "%" + flag + precision + "f";
          ASSERT_EQ(Ours(format, value), Theirs(format, value)) << format << " " << value;
          ++compared;
        }
        if (exponentForms && !RulesDiffer(digits, p + 1L)) {
          const std::string format = "%" + flag + precision + "e";
          ASSERT_EQ(Ours(format, value), ThreeDigitExponent(Theirs(format, value))) << format << " " << value;
          ++compared;
        }
        const long significant = p == 0 ? 1 : p;
        // glibc drops the kept zero of %#G when rounding carries into a new digit (99.99 gives
        // "1.E+02"), so the alternate form is left out there.
        if (exponentForms && flag != "#" && !RulesDiffer(digits, significant) &&
            !RulesDiffer(digits, significant - 1)) {
          const std::string format = "%" + flag + precision + "G";
          ASSERT_EQ(Ours(format, value), ThreeDigitExponent(Theirs(format, value))) << format << " " << value;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 20000);
}

}  // namespace
