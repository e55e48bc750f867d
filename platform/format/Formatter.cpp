#include "platform/format/Formatter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/format/FloatText.h"
#include "win/text.h"

namespace platform {

enum class FormatSize { None, Char, Short, Long, LongLong, Pointer, Int32, LongDouble, Wide };

struct Formatter::Directive {
  std::size_t end = 0;  // just past the conversion in the format
  bool valid = true;
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  int width = 0;
  bool widthArg = false;
  int precision = -1;  // none
  bool precisionArg = false;
  FormatSize size = FormatSize::None;
  char16_t conversion = 0;

  int Bits() const {
    switch (size) {
      case FormatSize::Char:
        return 8;
      case FormatSize::Short:
        return 16;
      case FormatSize::LongLong:
        return 64;
      case FormatSize::Pointer:
        return static_cast<int>(sizeof(void*) * CHAR_BIT);
      default:
        return 32;
    }
  }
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
  std::size_t Fill(std::size_t length) const {
    const auto wanted = static_cast<std::size_t>(width);
    return wanted > length ? wanted - length : 0;
  }
};

namespace {

constexpr std::u16string_view kConversions = u"cCdiouxXeEfgGpsS%";
constexpr std::u16string_view kSystemLacks = u"eEfgGo";
// Longer prefixes first.
constexpr std::pair<std::u16string_view, FormatSize> kSizes[] = {
    {u"hh", FormatSize::Char},      {u"h", FormatSize::Short},      {u"ll", FormatSize::LongLong},
    {u"I64", FormatSize::LongLong}, {u"I32", FormatSize::Int32},    {u"I", FormatSize::Pointer},
    {u"l", FormatSize::Long},       {u"L", FormatSize::LongDouble}, {u"w", FormatSize::Wide},
};

// A decimal number; past INT_MAX the directive becomes invalid.
int ParseNumber(std::u16string_view format, std::size_t& i, bool& valid) {
  long long number = 0;
  for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i) {
    number = number * 10 + (format[i] - u'0');
    if (number > INT_MAX) {
      valid = false;
      number = INT_MAX;
    }
  }
  return static_cast<int>(number);
}

bool Next(std::u16string_view format, std::size_t& i, std::u16string_view text) {
  if (format.substr(i, text.size()) != text) return false;
  i += text.size();
  return true;
}

}  // namespace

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
    const Outcome outcome = directive.valid ? Convert(directive) : Outcome::Literal;
    if (outcome == Outcome::Failed) return false;
    if (outcome == Outcome::Literal) sink_.Put(format.substr(percent, directive.end - percent));
    i = directive.end;
  }
  return true;
}

Formatter::Directive Formatter::Parse(std::u16string_view format, std::size_t percent) const {
  Directive directive;
  std::size_t i = percent + 1;
  for (; i < format.size(); ++i) {
    bool* flag = directive.Flag(format[i]);
    if (flag == nullptr) break;
    *flag = true;
  }
  if (Next(format, i, u"*"))
    directive.widthArg = true;
  else
    directive.width = ParseNumber(format, i, directive.valid);
  if (Next(format, i, u".")) {
    if (Next(format, i, u"*"))
      directive.precisionArg = true;
    else
      directive.precision = ParseNumber(format, i, directive.valid);
  }
  for (const auto& [text, size] : kSizes) {
    if (Next(format, i, text)) {
      directive.size = size;
      break;
    }
  }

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
  if (directive.conversion == u'%') {
    sink_.Put(u'%');
    return Outcome::Done;
  }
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
      kinds[count++] = directive.Bits() == 64 ? FormatKind::Int64 : FormatKind::Int;
  }
  std::array<FormatValue, 3> values{};
  if (!args_.Take(std::span(kinds.data(), count), std::span(values.data(), count))) return Outcome::Literal;

  std::size_t used = 0;
  if (directive.widthArg) {
    const auto width = static_cast<int>(values[used++].integer);
    directive.left = directive.left || width < 0;
    directive.width = width == INT_MIN ? INT_MAX : (width < 0 ? -width : width);
  }
  if (directive.precisionArg) {
    const auto precision = static_cast<int>(values[used++].integer);
    directive.precision = precision < 0 ? -1 : precision;
  }
  const FormatValue& value = values[used];
  switch (directive.conversion) {
    case u'c':
    case u'C':
      return Character(directive, value);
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
    default:
      Integer(directive, value);
      return Outcome::Done;
  }
}

template <class Body>
void Formatter::Emit(const Directive& directive, std::u16string_view prefix, std::size_t zeros, std::size_t bodyLength,
                     bool zeroFill, Body body) {
  std::size_t fill = directive.Fill(prefix.size() + zeros + bodyLength);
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
    magnitude = reinterpret_cast<std::uintptr_t>(value.pointer);
    bits = static_cast<int>(sizeof(void*) * CHAR_BIT);
    precision = bits / 4;
  } else {
    const int unused = 64 - bits;
    const auto raw = static_cast<std::uint64_t>(value.integer) << unused;
    if (conversion == u'd' || conversion == u'i') {
      const std::int64_t v = static_cast<std::int64_t>(raw) >> unused;
      negative = v < 0;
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
  if (magnitude == 0 && precision != 0) digits = u"0";
  std::size_t zeros = precision > 0 ? static_cast<std::size_t>(precision) : 0;
  zeros = zeros > digits.size() ? zeros - digits.size() : 0;
  std::u16string prefix;
  if (negative)
    prefix = u"-";
  else if ((conversion == u'd' || conversion == u'i') && directive.plus)
    prefix = u"+";
  else if ((conversion == u'd' || conversion == u'i') && directive.space)
    prefix = u" ";
  if (directive.alternate && conversion == u'o' && zeros == 0 && (digits.empty() || digits[0] != u'0')) zeros = 1;
  if (directive.alternate && magnitude != 0 && (conversion == u'x' || conversion == u'X'))
    prefix = conversion == u'x' ? u"0x" : u"0X";
  Emit(directive, prefix, zeros, digits.size(), directive.zero && precision < 0, [&] { sink_.Put(digits); });
}

void Formatter::Floating(const Directive& directive, double value) {
  const char16_t conversion = directive.conversion;
  const FloatText text(value, conversion, directive.precision, directive.alternate);
  std::u16string_view prefix;
  if (std::signbit(value))
    prefix = u"-";
  else if (directive.plus)
    prefix = u"+";
  else if (directive.space)
    prefix = u" ";
  Emit(directive, prefix, 0, text.Length(), directive.zero, [&] { text.WriteTo(sink_); });
}

Formatter::Outcome Formatter::Character(const Directive& directive, const FormatValue& value) {
  std::u16string out;
  const bool converted = WideArgument(directive)
                             ? WideToOutput(std::u16string(1, static_cast<char16_t>(value.integer & 0xFFFF)), out)
                             : NarrowToOutput(std::string(1, static_cast<char>(value.integer & 0xFF)), out);
  if (!converted) return Outcome::Failed;
  Emit(directive, {}, 0, out.size(), directive.zero, [&] { sink_.Put(out); });
  return Outcome::Done;
}

Formatter::Outcome Formatter::Text(const Directive& directive, const FormatValue& value) {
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
  if (out.size() > most) out.resize(most);
  Emit(directive, {}, 0, out.size(), directive.zero, [&] { sink_.Put(out); });
  return Outcome::Done;
}

bool Formatter::WideArgument(const Directive& directive) const {
  if (directive.size == FormatSize::Short) return false;
  if (directive.size == FormatSize::Long || directive.size == FormatSize::Wide) return true;
  const bool upper = directive.conversion == u'S' || directive.conversion == u'C';
  return rules_.narrow == upper;
}

bool Formatter::NarrowToOutput(std::string_view narrow, std::u16string& out) const {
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
    if (!ClassicToNarrow(wide, narrow)) return false;
  } else if (!wide.empty()) {
    const int length = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
    narrow.resize(static_cast<std::size_t>(length));
    const int written = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, narrow.data(), length, nullptr, nullptr);
    if (written == 0) {
      narrow.clear();
      for (char16_t c : wide) narrow.push_back(c > 0xFF ? '?' : static_cast<char>(c));
    } else {
      narrow.resize(static_cast<std::size_t>(written));
    }
  }
  out = ClassicToWide(narrow);
  return true;
}

}  // namespace platform
