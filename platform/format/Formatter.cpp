/*
 * Turns a printf-style format and its arguments into units in the sink. Run copies plain text
 * through and hands each % to Parse, which reads only the format; Convert then takes the arguments
 * in the order width, precision, value and passes them to the writer for integers, floating point,
 * characters or strings. Those writers pad through Emit. An Outcome tells Run whether the
 * directive was dealt with, stays in the output as text or fails the call. The rules given at
 * construction decide which directives are known and how text is converted.
 */
#include "platform/format/Formatter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/format/FloatText.h"
#include "win/text.h"

namespace platform {

// The size prefixes a directive holds, gathered as the runtime reads them: each prefix adds to
// those before it (%hhd is %hd twice, %I64I32d is 32 bits).
enum SizeFlag : unsigned {
  // h: 16-bit integers, and narrow text even when l or w is there too.
  kShortSize = 1,
  kLongSize = 2,      // l: LONG, and wide text
  // I32 does not take this one back, so %llI32d stays 64 bits.
  kLongLongSize = 4,  // ll, j
  kInt64Size = 8,     // I64, and the pointer-sized I, z and t; I32 takes it back
  // Affects text only: %wd is still 32 bits.
  kWideSize = 16,     // w
};

// One directive as read from the format. Parse fills it; Convert works on its own copy, where a
// width or precision from the arguments replaces the defaults.
struct Formatter::Directive {
  std::size_t end = 0;  // just past the conversion in the format
  // When false no argument is taken, but end is still set, so the caller can write the directive
  // out as text.
  bool valid = true;
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  int width = 0;
  bool widthArg = false;
  std::u16string_view widthDigits;  // digits after the *, which carry on the width it gives
  int precision = -1;               // none
  bool precisionArg = false;
  unsigned sizes = 0;
  char16_t conversion = 0;

  // A 64-bit prefix wins over h, so %hlld is 64 bits. A single l changes nothing here, since LONG
  // is 32 bits.
  int Bits() const {
    if (sizes & (kLongLongSize | kInt64Size)) return 64;
    return sizes & kShortSize ? 16 : 32;
  }
  // Null for a character that is no flag, which ends the flag loop in Parse. In %05d the 0 is
  // therefore taken as a flag and the width starts at 5.
  bool* Flag(char16_t c) {
    switch (c) {
      case u'-':
        return &left;
      case u'+':
        return &plus;
      case u' ':
        return &space;
      case u'#':
        return &alternate;
      case u'0':
        return &zero;
      default:
        return nullptr;
    }
  }
  // Units missing to reach the width. The comparison keeps the unsigned subtraction from wrapping:
  // width 5 with length 3 gives 2, with length 8 gives 0. The width must not be negative, which
  // ParseNumber and Convert see to.
  std::size_t Fill(std::size_t length) const {
    const auto wanted = static_cast<std::size_t>(width);
    return wanted > length ? wanted - length : 0;
  }
};

namespace {

constexpr std::u16string_view kConversions = u"cCdiouxXeEfgGpsSn%";
// Under the system rules these stay in the output as text and take no argument.
constexpr std::u16string_view kSystemLacks = u"eEfgGon";
// Zero in a 32-bit build, where I, z and t are read but leave the size at 32 bits.
constexpr unsigned kPointerSize = sizeof(void*) == 8 ? static_cast<unsigned>(kInt64Size) : 0u;

// A match adds the set bits first and then removes the clear bits, so the last of I64 and I32
// decides.
struct SizePrefix {
  std::u16string_view text;
  unsigned set;
  unsigned clear;
  bool runtimeOnly;  // the system's wsprintf does not know it
};
// Longer prefixes first; F and N (far and near) are read and mean nothing.
constexpr SizePrefix kSizePrefixes[] = {
    {u"I64", kInt64Size, 0, false},   {u"I32", 0, kInt64Size, false},   {u"I", kPointerSize, 0, false},
    {u"ll", kLongLongSize, 0, false}, {u"l", kLongSize, 0, false},      {u"h", kShortSize, 0, false},
    {u"w", kWideSize, 0, false},      {u"L", 0, 0, false},              {u"z", kPointerSize, 0, true},
    {u"t", kPointerSize, 0, true},    {u"j", kLongLongSize, 0, true},   {u"F", 0, 0, true},
    {u"N", 0, 0, true},
};

// Moves i past the digits and returns them as a view into the format, empty when there are none.
std::u16string_view Digits(std::u16string_view format, std::size_t& i) {
  const std::size_t start = i;
  while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') ++i;
  return format.substr(start, i - start);
}

// number carried on by decimal digits; anything past INT_MAX gives INT_MAX + 1.
long long Carry(long long number, std::u16string_view digits) {
  // The limit is applied at each digit, so the product never exceeds ten times INT_MAX + 1 and
  // cannot overflow, however many digits follow.
  for (char16_t digit : digits) number = std::min<long long>(number * 10 + (digit - u'0'), INT_MAX + 1LL);
  return number;
}

// A decimal number; past INT_MAX the directive becomes invalid.
int ParseNumber(std::u16string_view format, std::size_t& i, bool& valid) {
  // No digits give 0, which is how "%.f" comes to have precision 0 and not the default.
  const long long number = Carry(0, Digits(format, i));
  if (number > INT_MAX) valid = false;
  return static_cast<int>(std::min<long long>(number, INT_MAX));
}

// Moves i past text only on a match. i may equal the format's size, where nothing matches, but
// must not exceed it, or substr throws.
bool Next(std::u16string_view format, std::size_t& i, std::u16string_view text) {
  if (format.substr(i, text.size()) != text) return false;
  i += text.size();
  return true;
}

}  // namespace

// What was written before a failure stays in the sink, so the caller has to look at the result
// before using the text.
bool Formatter::Run(std::u16string_view format) {
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find(u'%', i);
    if (percent == std::u16string_view::npos) {
      sink_.Put(format.substr(i));
      break;
    }
    sink_.Put(format.substr(i, percent - i));
    const Directive directive = Parse(format, percent);
    // A directive the C runtime's rules do not know might have taken arguments: the rest is
    // text, so no later conversion reads an argument meant for another.
    if (!directive.valid && !rules_.system) {
      sink_.Put(format.substr(percent));
      break;
    }
    // Only the system rules get here with an invalid directive: it becomes text and the
    // conversions after it still run.
    const Outcome outcome = directive.valid ? Convert(directive) : Outcome::Literal;
    if (outcome == Outcome::Failed) return false;
    if (outcome == Outcome::Literal) sink_.Put(format.substr(percent, directive.end - percent));
    i = directive.end;
  }
  return true;
}

// Reads flags, width, precision, sizes and conversion in that fixed order and touches neither
// arguments nor sink.
Formatter::Directive Formatter::Parse(std::u16string_view format, std::size_t percent) const {
  Directive directive;
  std::size_t i = percent + 1;
  for (; i < format.size(); ++i) {
    bool* flag = directive.Flag(format[i]);
    if (flag == nullptr) break;
    *flag = true;
  }
  if (Next(format, i, u"*")) {
    directive.widthArg = true;
    // With "%*5d" and the argument 1 the width becomes 15; Convert joins the two once it has the
    // argument.
    if (!rules_.system) directive.widthDigits = Digits(format, i);
  } else {
    directive.width = ParseNumber(format, i, directive.valid);
  }
  // Without a dot the precision stays -1, which the writers tell apart from an explicit 0.
  if (Next(format, i, u".")) {
    if (Next(format, i, u"*"))
      directive.precisionArg = true;
    else
      directive.precision = ParseNumber(format, i, directive.valid);
  }
  // After each match the search starts again at the top of the table, so prefixes may repeat and
  // mix. It ends when a whole pass matches nothing.
  for (bool more = true; more;) {
    more = false;
    for (const SizePrefix& prefix : kSizePrefixes) {
      // A prefix the system rules do not know is left in place. It is then taken as the
      // conversion, is not found in kConversions and makes the directive invalid.
      if ((prefix.runtimeOnly && rules_.system) || !Next(format, i, prefix.text)) continue;
      directive.sizes = (directive.sizes | prefix.set) & ~prefix.clear;
      more = true;
      break;
    }
  }

  // The format ended before a conversion, as in "100%" or "%-5". With end at the format's size the
  // tail becomes text and Run stops.
  if (i >= format.size()) {
    directive.valid = false;
    directive.end = format.size();
    return directive;
  }
  directive.conversion = format[i];
  directive.end = i + 1;
  if (kConversions.find(directive.conversion) == std::u16string_view::npos) directive.valid = false;
  if (rules_.system && (kSystemLacks.find(directive.conversion) != std::u16string_view::npos || directive.widthArg ||
                        directive.precisionArg || directive.plus || directive.space))
    directive.valid = false;
  return directive;
}

Formatter::Outcome Formatter::Convert(Directive directive) {
  // Flags, width and precision have no effect here, and no argument is taken: "%5%" writes a
  // single percent sign.
  if (directive.conversion == u'%') {
    sink_.Put(u'%');
    return Outcome::Done;
  }
  // The runtime refuses to write a count through a pointer. The checked form has no argument
  // that could be one, so there it stays text like any conversion without its argument.
  if (directive.conversion == u'n') return rules_.checked ? Outcome::Literal : Outcome::Failed;
  // At most width, precision and value, listed in the order the caller passed them. They are
  // requested in one call, so a refusal leaves the whole directive as text before anything is
  // written.
  std::array<FormatKind, 3> kinds{};
  std::size_t count = 0;
  if (directive.widthArg) kinds[count++] = FormatKind::Int;
  if (directive.precisionArg) kinds[count++] = FormatKind::Int;
  switch (directive.conversion) {
    case u'c':
    case u'C':
      kinds[count++] = FormatKind::Int;
      break;
    case u'e':
    case u'E':
    case u'f':
    case u'g':
    case u'G':
      kinds[count++] = FormatKind::Double;
      break;
    case u's':
    case u'S':
      kinds[count++] = WideArgument(directive) ? FormatKind::WideString : FormatKind::NarrowString;
      break;
    case u'p':
      kinds[count++] = FormatKind::Pointer;
      break;
    default:
      // A 16-bit value is also fetched as Int, since variable arguments are promoted to int;
      // Integer cuts it down later.
      kinds[count++] = directive.Bits() == 64 ? FormatKind::Int64 : FormatKind::Int;
  }
  std::array<FormatValue, 3> values{};
  if (!args_.Take(std::span(kinds.data(), count), std::span(values.data(), count))) return Outcome::Literal;

  // Walks the values in the order the kinds were listed and ends on the one to convert.
  std::size_t used = 0;
  if (directive.widthArg) {
    const auto width = static_cast<int>(values[used++].integer);
    directive.left = directive.left || width < 0;
    // Negated as long long because -INT_MIN does not fit an int. A width argument of -8 means
    // left-justified in 8 units.
    const long long magnitude = width < 0 ? -static_cast<long long>(width) : width;
    directive.width = static_cast<int>(std::min<long long>(Carry(magnitude, directive.widthDigits), INT_MAX));
  }
  if (directive.precisionArg) {
    const auto precision = static_cast<int>(values[used++].integer);
    // A negative precision argument counts as none given.
    directive.precision = precision < 0 ? -1 : precision;
  }
  const FormatValue& value = values[used];
  switch (directive.conversion) {
    case u'c':
    case u'C':
      Character(directive, value);
      return Outcome::Done;
    case u's':
    case u'S':
      return Text(directive, value);
    case u'e':
    case u'E':
    case u'f':
    case u'g':
    case u'G':
      Floating(directive, value.real);
      return Outcome::Done;
    // Also takes %p, which Integer reads from the pointer member.
    default:
      Integer(directive, value);
      return Outcome::Done;
  }
}

// bodyLength must be exactly what body() writes, since the padding is worked out before the body
// runs.
template <class Body>
void Formatter::Emit(const Directive& directive, std::u16string_view prefix, std::size_t zeros, std::size_t bodyLength,
                     bool zeroFill, Body body) {
  std::size_t fill = directive.Fill(prefix.size() + zeros + bodyLength);
  // Left justification wins over zero fill. Otherwise the fill moves into the zeros: %05d of -42
  // has prefix 1 and body 2, so 2 zeros give "-0042".
  if (zeroFill && !directive.left) {
    zeros += fill;
    fill = 0;
  }
  if (!directive.left) sink_.Repeat(u' ', fill);
  sink_.Put(prefix);
  sink_.Repeat(u'0', zeros);
  body();
  if (directive.left) sink_.Repeat(u' ', fill);
}

void Formatter::Integer(const Directive& directive, const FormatValue& value) {
  const char16_t conversion = directive.conversion;
  std::uint64_t magnitude;
  bool negative = false;
  int bits = directive.Bits();
  int precision = directive.precision;
  if (conversion == u'p') {
    // A pointer prints at its full size, 16 digits in a 64-bit build, whatever precision the
    // format gave. As that sets a precision, the 0 flag has no effect either.
    magnitude = reinterpret_cast<std::uintptr_t>(value.pointer);
    bits = static_cast<int>(sizeof(void*) * CHAR_BIT);
    precision = bits / 4;
  } else {
    // Shifting up and back down drops the bits above the chosen size. The signed shift also
    // extends the sign: 0xFFFF at 16 bits is -1 for %hd and 65535 for %hu.
    const int unused = 64 - bits;
    const auto raw = static_cast<std::uint64_t>(value.integer) << unused;
    if (conversion == u'd' || conversion == u'i') {
      const std::int64_t v = static_cast<std::int64_t>(raw) >> unused;
      negative = v < 0;
      // Subtracting in unsigned arithmetic also gives the right magnitude for the lowest 64-bit
      // value, which has no positive counterpart.
      magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    } else {
      magnitude = raw >> unused;
    }
  }
  const unsigned base = conversion == u'o'                                                 ? 8
                        : (conversion == u'x' || conversion == u'X' || conversion == u'p') ? 16
                                                                                           : 10;
  const char* digitSet = conversion == u'x' ? "0123456789abcdef" : "0123456789ABCDEF";
  std::u16string digits;
  for (std::uint64_t rest = magnitude; rest != 0; rest /= base)
    digits.insert(digits.begin(), static_cast<char16_t>(digitSet[rest % base]));
  // The loop leaves zero without digits. It gets its "0" here unless the precision is an explicit
  // 0, which prints nothing.
  if (magnitude == 0 && precision != 0) digits = u"0";
  std::size_t zeros = precision > 0 ? static_cast<std::size_t>(precision) : 0;
  // Precision is the least number of digits: 42 with precision 5 needs 3 more zeros.
  zeros = zeros > digits.size() ? zeros - digits.size() : 0;
  std::u16string prefix;
  if (negative)
    prefix = u"-";
  else if ((conversion == u'd' || conversion == u'i') && directive.plus)
    prefix = u"+";
  else if ((conversion == u'd' || conversion == u'i') && directive.space)
    prefix = u" ";
  // # asks for a leading 0 in octal, added only if none is there yet: 8 gives "010", and 0 with
  // precision 0 gives "0".
  if (directive.alternate && conversion == u'o' && zeros == 0 && (digits.empty() || digits[0] != u'0')) zeros = 1;
  // Zero gets no 0x. Replacing the prefix loses no sign, since these conversions never set one.
  if (directive.alternate && magnitude != 0 && (conversion == u'x' || conversion == u'X' || conversion == u'p'))
    prefix = conversion == u'x' ? u"0x" : u"0X";
  // For integers an explicit precision switches the 0 flag off; Floating keeps it.
  Emit(directive, prefix, zeros, digits.size(), directive.zero && precision < 0, [&] { sink_.Put(digits); });
}

void Formatter::Floating(const Directive& directive, double value) {
  const char16_t conversion = directive.conversion;
  const FloatText text(value, conversion, directive.precision, directive.alternate);
  std::u16string_view prefix;
  // The sign bit is tested instead of value < 0, so negative zero keeps its minus.
  if (std::signbit(value))
    prefix = u"-";
  else if (directive.plus)
    prefix = u"+";
  else if (directive.space)
    prefix = u" ";
  Emit(directive, prefix, 0, text.Length(), directive.zero, [&] { text.WriteTo(sink_); });
}

void Formatter::Character(const Directive& directive, const FormatValue& value) {
  std::u16string out;
  // The length of one is explicit, so a zero character still counts as a unit of output. Precision
  // is not used.
  const bool converted = WideArgument(directive)
                             ? WideToOutput(std::u16string(1, static_cast<char16_t>(value.integer & 0xFFFF)), out)
                             : NarrowToOutput(std::string(1, static_cast<char>(value.integer & 0xFF)), out);
  // A character the narrow output cannot hold is left out; the call goes on.
  if (converted) Emit(directive, {}, 0, out.size(), directive.zero, [&] { sink_.Put(out); });
}

Formatter::Outcome Formatter::Text(const Directive& directive, const FormatValue& value) {
  // Without a precision the limit is the largest size_t, so the min and strnlen calls below need
  // no special case.
  const std::size_t most =
      directive.precision >= 0 ? static_cast<std::size_t>(directive.precision) : static_cast<std::size_t>(-1);
  const bool wide = WideArgument(directive);
  std::u16string out;
  bool converted;
  if (value.pointer == nullptr) {
    out = u"(null)";
    converted = true;
  } else if (wide) {
    const auto* text = static_cast<const WCHAR*>(value.pointer);
    // The terminator is searched for only within the precision, so %.4s may be given four units
    // without a zero after them.
    const std::size_t length =
        value.length != FormatValue::kTerminated ? std::min(value.length, most) : wcsnlen(text, most);
    converted = WideToOutput(std::u16string_view(text, length), out);
  } else {
    const auto* text = static_cast<const char*>(value.pointer);
    const std::size_t length =
        value.length != FormatValue::kTerminated ? std::min(value.length, most) : strnlen(text, most);
    converted = NarrowToOutput(std::string_view(text, length), out);
  }
  if (!converted) return Outcome::Failed;
  // Cuts what the source limit did not cover: a null pointer with %.3s prints "(nu".
  if (out.size() > most) out.resize(most);
  Emit(directive, {}, 0, out.size(), directive.zero, [&] { sink_.Put(out); });
  return Outcome::Done;
}

// h decides first, then l or w. With neither, lower case means the format's own kind of text and
// upper case the other: in a wide format %s is wide and %S narrow.
bool Formatter::WideArgument(const Directive& directive) const {
  if (directive.sizes & kShortSize) return false;
  if (directive.sizes & (kLongSize | kWideSize)) return true;
  const bool upper = directive.conversion == u'S' || directive.conversion == u'C';
  return rules_.narrow == upper;
}

bool Formatter::NarrowToOutput(std::string_view narrow, std::u16string& out) const {
  // Only wide output under the system rules uses the code page. Empty text stays out of that path
  // because MultiByteToWideChar treats a length of 0 as an error.
  if (rules_.narrow || !rules_.system || narrow.empty()) {
    out = ClassicToWide(narrow);
    return true;
  }
  const int length = static_cast<int>(std::min<std::size_t>(narrow.size(), INT_MAX));
  out.resize(static_cast<std::size_t>(length));
  const int written = MultiByteToWideChar(CP_ACP, 0, narrow.data(), length, out.data(), length);
  // A machine set to a code page this layer lacks still gets the bytes, one per unit.
  if (written == 0)
    out = ClassicToWide(narrow);
  else
    out.resize(static_cast<std::size_t>(written));
  return true;
}

bool Formatter::WideToOutput(std::u16string_view wide, std::u16string& out) const {
  if (!rules_.narrow) {
    out = wide;
    return true;
  }
  std::string narrow;
  if (!rules_.system) {
    // Text turns this failure into a failed call, while Character just drops the character.
    if (!ClassicToNarrow(wide, narrow)) return false;
  } else if (!wide.empty()) {
    const int length = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
    narrow.resize(static_cast<std::size_t>(length));
    const int written = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, narrow.data(), length, nullptr, nullptr);
    // Nothing was converted: units up to U+00FF pass as bytes and the others become '?', so the
    // system rules do not fail here.
    if (written == 0) {
      narrow.clear();
      for (char16_t c : wide) narrow.push_back(c > 0xFF ? '?' : static_cast<char>(c));
    } else {
      narrow.resize(static_cast<std::size_t>(written));
    }
  }
  // Narrow output travels as one byte per unit, so the converted bytes are widened again for the
  // sink.
  out = ClassicToWide(narrow);
  return true;
}

}  // namespace platform
