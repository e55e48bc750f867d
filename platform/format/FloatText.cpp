/*
 * Turns a double into the text of a C-style floating conversion, built in three pieces: a head, a
 * count of zeros and a tail. The constructor first gets up to 17 decimal digits and an exponent,
 * then lets Fixed or Exponential round them to the precision and fill the pieces. Infinity and NaN
 * take a separate path through Special. Length and WriteTo only read the pieces, so a huge
 * precision costs a counter and not a long string. The sign is dropped here and is left to the
 * caller.
 */
#include "platform/format/FloatText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

// Seventeen digits are enough to tell any two doubles apart; places beyond them print as zero.
constexpr int kSignificantDigits = 17;

}  // namespace

FloatText::FloatText(double value, char16_t conversion, int precision, bool alternate) {
  if (!std::isfinite(value)) {
    Special(value, conversion, precision, alternate);
    return;
  }
  value = std::fabs(value);
  // Zero keeps an empty digit string, which the later steps test for.
  if (value != 0) {
    // The longest result is 23 characters: 17 digits, the point, the 'e', a sign and three
    // exponent digits. to_chars adds no terminator, so the string is made from the end pointer.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, kSignificantDigits - 1);
    // d.dddddddddddddddde±x
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    // Skips the point at index 1, so 1.25e+01 in full length becomes the digits 125 followed by
    // zeros, with exponent 1.
    number_.digits = text.substr(0, 1) + text.substr(2, e - 2);
    number_.exponent = std::atoi(text.c_str() + e + 1);
  }
  if (precision < 0) precision = 6;
  if (conversion == u'f') {
    Fixed(precision, alternate);
    return;
  }
  if (conversion == u'e' || conversion == u'E') {
    Exponential(conversion, precision, alternate);
    return;
  }
  // %g: the exponent the number has once rounded to the precision chooses the form.
  const long long significant = precision == 0 ? 1 : precision;
  // Rounding can raise the exponent, so it comes before the choice. With precision 6, 999999.5 has
  // exponent 5 but rounds to 1000000 with exponent 6, and so prints as 1e+006.
  const Decimal rounded = Round(number_, significant);
  const int exponent = rounded.digits.empty() ? 0 : rounded.exponent;
  if (exponent < -4 || exponent >= significant)
    Exponential(conversion == u'G' ? u'E' : u'e', significant - 1, alternate);
  else
    Fixed(significant - 1 - exponent, alternate);
  if (!alternate) TrimFraction();
}

void FloatText::WriteTo(FormatSink& sink) const {
  sink.Put(std::u16string(head_.begin(), head_.end()));
  sink.Repeat(u'0', zeros_);
  sink.Put(std::u16string(tail_.begin(), tail_.end()));
}

void FloatText::Special(double value, char16_t conversion, int precision, bool alternate) {
  // In an IEEE double bit 51 marks a quiet NaN and the 51 bits below it are the payload. A
  // negative quiet NaN with no payload is the one shown as #IND.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool quiet = (bits >> 51) & 1;
  const bool payload = (bits & ((std::uint64_t{1} << 51) - 1)) != 0;
  std::string marker = "#INF";
  if (std::isnan(value)) marker = !quiet ? "#SNAN" : (std::signbit(value) && !payload ? "#IND" : "#QNAN");
  if (precision < 0) precision = 6;
  const bool general = conversion == u'g' || conversion == u'G';
  // The marker stands where the fraction's digits would, and is cut and rounded like them:
  // %.2f of infinity is 1.#J.
  const auto fraction = static_cast<std::size_t>(general ? std::max(precision, 1) - 1 : precision);
  // No unit of a marker is a '9', so rounding up never carries; a cut right after the point
  // meets the '#', which rounds down.
  if (fraction > 0 && fraction < marker.size() && marker[fraction] >= '5') ++marker[fraction - 1];
  head_ = "1";
  if (fraction > 0 || alternate) head_ += '.';
  // With precision 3, infinity keeps "#IN"; the 'F' cut off counts as 5 or more and lifts the 'N',
  // giving 1.#IO.
  head_ += marker.substr(0, fraction);
  // %f of infinity with precision 6 gives 1.#INF00; the general form leaves these zeros out unless
  // the alternate flag is set.
  if (fraction > marker.size() && (!general || alternate)) zeros_ = fraction - marker.size();
  if (conversion == u'e' || conversion == u'E') tail_ = conversion == u'E' ? "E+000" : "e+000";
}

void FloatText::Fixed(long long precision, bool alternate) {
  // Keeps the integer digits plus the wanted places. For 0.07 with one place that is -2 + 1 + 1 =
  // 0 digits, yet the 7 rounds up to a new digit one place higher, giving 0.1.
  number_ = Round(number_, number_.exponent + 1 + precision);
  if (number_.exponent < 0 || number_.digits.empty()) {
    head_ = "0";
  } else {
    // For large values this runs past the stored digits, and DigitAt supplies zeros down to the
    // units place.
    for (int power = number_.exponent; power >= 0; --power) head_ += DigitAt(power);
  }
  if (precision > 0 || alternate) head_ += '.';
  // Fraction digits as far as the number has any; zeros for the rest.
  const long long written =
      number_.digits.empty()
          ? 0
          : std::clamp<long long>(static_cast<long long>(number_.digits.size()) - 1 - number_.exponent, 0, precision);
  // For 0.001 the first two places lie above the first stored digit, and DigitAt gives zeros there
  // too.
  for (long long place = 1; place <= written; ++place) head_ += DigitAt(static_cast<int>(-place));
  zeros_ = static_cast<std::size_t>(precision - written);
}

void FloatText::Exponential(char16_t conversion, long long precision, bool alternate) {
  number_ = Round(number_, precision + 1);
  const int exponent = number_.digits.empty() ? 0 : number_.exponent;
  head_ = number_.digits.empty() ? "0" : number_.digits.substr(0, 1);
  if (precision > 0 || alternate) head_ += '.';
  const long long written =
      number_.digits.empty() ? 0 : std::min<long long>(static_cast<long long>(number_.digits.size()) - 1, precision);
  // A carry leaves one digit more than asked: 9.99 with precision 1 becomes digits 100 and
  // exponent 1. Limiting the count to the precision prints 1.0e+001.
  if (written > 0) head_ += number_.digits.substr(1, static_cast<std::size_t>(written));
  zeros_ = static_cast<std::size_t>(precision - written);
  std::string digits = std::to_string(std::abs(exponent));
  digits.insert(0, digits.size() < 3 ? 3 - digits.size() : 0, '0');
  tail_ = std::string(1, conversion == u'E' ? 'E' : 'e') + (exponent < 0 ? "-" : "+") + digits;
}

void FloatText::TrimFraction() {
  // Without a point the zeros belong to the integer part; trimming them would turn 100 into 1.
  if (head_.find('.') == std::string::npos) return;
  zeros_ = 0;
  while (head_.back() == '0') head_.pop_back();
  if (head_.back() == '.') head_.pop_back();
}

// Keeps the first "keep" digits, judging by the next one alone. A negative count means the value
// lies wholly below the last place, so the result is zero; a count of 0 can still round up to a
// single 1.
FloatText::Decimal FloatText::Round(Decimal number, long long keep) {
  if (keep >= static_cast<long long>(number.digits.size())) return number;
  if (keep < 0) return {};
  const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
  number.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return number.digits.empty() ? Decimal{} : number;
  std::size_t i = number.digits.size();
  while (i > 0 && number.digits[i - 1] == '9') number.digits[--i] = '0';
  if (i > 0) {
    ++number.digits[i - 1];
  } else {
    // All kept digits were nines, so a 1 goes in front and the exponent rises; the string is now
    // one longer than "keep".
    number.digits.insert(number.digits.begin(), '1');
    ++number.exponent;
  }
  return number;
}

char FloatText::DigitAt(int power) const {
  const long long index = static_cast<long long>(number_.exponent) - power;
  return index >= 0 && index < static_cast<long long>(number_.digits.size())
             ? number_.digits[static_cast<std::size_t>(index)]
             : '0';
}

}  // namespace platform
