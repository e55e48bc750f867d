// The entry points over the core, each with its own truncation and result rule.
#include <algorithm>
#include <climits>

#include "platform/format/Formatter.h"
#include "win/errors.h"
#include "win/format.h"
#include "win/text.h"

namespace {

using platform::FormatArgSource;
using platform::FormatRules;
using platform::FormatSink;

// The entry points return int, so a longer text has no valid result.
constexpr std::size_t kIntMax = INT_MAX;
constexpr std::size_t kSystemMost = 1024;  // wsprintf's buffer, the zero included

// The sink and the result of Run, kept together because the text counts only when ok is true.
struct Output {
  FormatSink sink;
  bool ok;

  std::size_t Length() const { return sink.Length(); }
  // The text as an int result, or -1 when it cannot be told.
  bool Representable() const { return ok && sink.Length() <= kIntMax; }
};

// Keeps at most capacity units of the formatted text.
Output Produce(std::u16string_view format, FormatArgSource& args, FormatRules rules, std::size_t capacity) {
  // The capacity limits what is stored, not what is counted, so callers can still learn the full
  // length of a cut text.
  Output out{FormatSink(std::min(capacity, kIntMax)), false};
  out.ok = platform::Formatter(rules, args, out.sink).Run(format);
  return out;
}

Output Produce(const WCHAR* format, va_list args, bool system, std::size_t capacity) {
  platform::VaListArgs source(args);
  return Produce(format, source, {.narrow = false, .system = system}, capacity);
}

// Narrow formats run through the core one byte per unit.
Output Produce(const char* format, va_list args, bool system, std::size_t capacity) {
  platform::VaListArgs source(args);
  // The widened format is a temporary that lives until the end of this statement, so the view of
  // it holds during the whole run.
  return Produce(platform::ClassicToWide(format), source, {.narrow = true, .system = system}, capacity);
}

// Writes no terminator; the count it returns is the index where callers put one.
template <class Char>
std::size_t CopyOut(Char* buffer, const Output& out, std::size_t most) {
  const std::u16string& kept = out.sink.Kept();
  const std::size_t count = std::min(kept.size(), most);
  for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<Char>(kept[i]);
  return count;
}

// Always terminated; the length, or -1 when the text was cut or cannot be written.
template <class Char>
int Terminated(Char* buffer, std::size_t count, const Output& out) {
  // A failed run leaves an empty string, not the part written before the failure.
  if (!out.ok) {
    buffer[0] = 0;
    return -1;
  }
  // Needs count to be at least 1, which callers check. With count 4, "hello" leaves "hel" and
  // returns -1, while "abc" fits and returns 3.
  buffer[CopyOut(buffer, out, count - 1)] = 0;
  return out.Length() < count && out.Representable() ? static_cast<int>(out.Length()) : -1;
}

template <class Char>
int CountedPrintf(Char* buffer, std::size_t count, const Char* format, va_list args) {
  if (buffer == nullptr || count == 0) return -1;
  if (format == nullptr) {
    buffer[0] = 0;
    return -1;
  }
  return Terminated(buffer, count, Produce(format, args, false, count));
}

// A null buffer with count 0 asks for the length alone: nothing is stored, but the sink still
// counts.
template <class Char>
int UnterminatedPrintf(Char* buffer, std::size_t count, const Char* format, va_list args) {
  if (format == nullptr || (buffer == nullptr && count != 0)) return -1;
  const Output out = Produce(format, args, false, count);
  if (!out.Representable()) return -1;
  const auto length = static_cast<int>(out.Length());
  if (buffer == nullptr) return length;
  CopyOut(buffer, out, count);
  // The zero is written only if there is room. With count 5, "hello" fills the buffer unterminated
  // and returns 5; with count 4 it leaves "hell" and returns -1.
  if (out.Length() < count) buffer[length] = 0;
  return out.Length() <= count ? length : -1;
}

template <class Char>
int SecurePrintf(Char* buffer, std::size_t count, const Char* format, va_list args) {
  if (buffer == nullptr || count == 0) return -1;
  // Emptied first, so each later failure leaves an empty string. Text that does not fit is not
  // delivered in part, unlike in CountedPrintf.
  buffer[0] = 0;
  if (format == nullptr) return -1;
  const Output out = Produce(format, args, false, count);
  if (!out.Representable() || out.Length() >= count) return -1;
  buffer[CopyOut(buffer, out, count)] = 0;
  return static_cast<int>(out.Length());
}

// The caller gives no size, so the buffer must have room for up to kSystemMost units.
template <class Char>
int SystemPrintf(Char* buffer, const Char* format, va_list args) {
  if (buffer == nullptr || format == nullptr) return 0;
  // ok needs no check: under the system rules %n is text and the text conversions fall back
  // instead of failing.
  const Output out = Produce(format, args, true, kSystemMost);
  // The result is what was written, so a cut text returns 1023 and is not reported otherwise.
  const std::size_t written = CopyOut(buffer, out, kSystemMost - 1);
  buffer[written] = 0;
  return static_cast<int>(written);
}

}  // namespace

// Forms the whole body of a variadic function whose last named parameter is called format. The
// result is held in a variable so that va_end runs before the return.
#define SONAVEL_WITH_VA_LIST(call) \
  va_list args;                    \
  va_start(args, format);          \
  const auto result = call;        \
  va_end(args);                    \
  return result

int swprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  SONAVEL_WITH_VA_LIST(CountedPrintf(buffer, count, format, args));
}
int vswprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  return CountedPrintf(buffer, count, format, args);
}

int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  SONAVEL_WITH_VA_LIST(UnterminatedPrintf(buffer, count, format, args));
}
int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args) {
  return UnterminatedPrintf(buffer, count, format, args);
}
int _snprintf(char* buffer, std::size_t count, const char* format, ...) {
  SONAVEL_WITH_VA_LIST(UnterminatedPrintf(buffer, count, format, args));
}
int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args) {
  return UnterminatedPrintf(buffer, count, format, args);
}

int sprintf_s(char* buffer, std::size_t count, const char* format, ...) {
  SONAVEL_WITH_VA_LIST(SecurePrintf(buffer, count, format, args));
}
int vsprintf_s(char* buffer, std::size_t count, const char* format, va_list args) {
  return SecurePrintf(buffer, count, format, args);
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) { SONAVEL_WITH_VA_LIST(SystemPrintf(buffer, format, args)); }
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) { return SystemPrintf(buffer, format, args); }
int wsprintfA(LPSTR buffer, LPCSTR format, ...) { SONAVEL_WITH_VA_LIST(SystemPrintf(buffer, format, args)); }
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) { return SystemPrintf(buffer, format, args); }

HRESULT StringCchVPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR format, va_list args) {
  if (dest == nullptr || cchDest == 0) return STRSAFE_E_INVALID_PARAMETER;
  // dest is known to have room for at least one unit here, so it can be emptied before the error
  // is returned.
  if (cchDest > STRSAFE_MAX_CCH || format == nullptr) {
    dest[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  // Each negative result maps to the same error, a failed %n included. After a cut, dest still
  // holds the terminated beginning of the text.
  return CountedPrintf(dest, cchDest, format, args) >= 0 ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}
HRESULT StringCchPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR format, ...) {
  SONAVEL_WITH_VA_LIST(StringCchVPrintfW(dest, cchDest, format, args));
}

namespace platform {

// out is empty after a failure, whatever it held before.
bool FormatV(std::u16string& out, const WCHAR* format, va_list args) {
  out.clear();
  if (format == nullptr) return false;
  // With this capacity a text that passes the Representable check was also kept whole.
  const Output produced = Produce(format, args, false, kIntMax);
  if (!produced.Representable()) return false;
  out = produced.sink.Kept();
  return true;
}

std::u16string FormatArgList(std::u16string_view format, std::span<const FormatArg> args) {
  ListArgs source(args);
  // ok can be left aside: in the checked form %n stays text, and wide output has no conversion
  // that fails.
  return Produce(format, source, {.checked = true}, kIntMax).sink.Kept();
}

// Follows the result rule of swprintf: a cut text is terminated and gives -1.
int FormatArgListTo(WCHAR* buffer, std::size_t count, std::u16string_view format, std::span<const FormatArg> args) {
  if (buffer == nullptr || count == 0) return -1;
  ListArgs source(args);
  return Terminated(buffer, count, Produce(format, source, {.checked = true}, count));
}

}  // namespace platform
