// The body of a %e, %f or %g conversion (no sign, no padding) with the C runtime's rules:
// 17 significant digits at most, then zeros; halves round away from zero; a three-digit
// exponent; infinity and NaN as 1.#INF, 1.#QNAN, 1.#SNAN and 1.#IND, cut and rounded to the
// precision as if they were digits.
#pragma once

#include <cstddef>
#include <string>

#include "platform/format/FormatSink.h"

namespace platform {

class FloatText {
 public:
  // conversion is one of e E f g G; precision below 0 means the default of 6.
  FloatText(double value, char16_t conversion, int precision, bool alternate);

  std::size_t Length() const { return head_.size() + zeros_ + tail_.size(); }
  void WriteTo(FormatSink& sink) const;

 private:
  void Special(double value, char16_t conversion, int precision, bool alternate);
  void Fixed(long long precision, bool alternate);
  void Exponential(char16_t conversion, long long precision, bool alternate);
  void TrimFraction();

  struct Decimal {
    std::string digits;  // digits[0] stands at 10^exponent; empty for zero
    int exponent = 0;
  };
  static Decimal Round(Decimal number, long long keep);
  char DigitAt(int power) const;

  Decimal number_;
  std::string head_;       // integer part, point and the fraction digits that are not all zeros
  std::size_t zeros_ = 0;  // zeros after the head
  std::string tail_;       // the exponent
};

}  // namespace platform
