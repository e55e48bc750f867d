// printf-style formatting: the C runtime's entry points, the system's wsprintf and StringCch
// forms, and the checked form for formats that come from outside the code.
//
// One core serves them all, with the rules of the Windows C runtime (docs/formatting.md says
// which rules are Windows' and which are ours):
// - in wide functions %s and %c take WCHAR text, %S and %C narrow text, %hs/%hc narrow and
//   %ls/%lc/%ws/%wc wide; in narrow functions the other way round;
// - sizes: h and hh (16 bits), l and w (32: LONG, never Linux long), ll, j and I64 (64), I32
//   (32), I, z and t (pointer size), F and N (nothing); prefixes in a row add up; a plain %d
//   takes an int;
// - %e, %f, %g: the 17 significant digits of the value, then zeros; a cut at a half of those
//   digits rounds away from zero (%.2f of 0.125 is 0.13); the exponent has at least three
//   digits (1.500000e+000); infinity and NaN print as 1.#INF, 1.#QNAN, 1.#SNAN and -1.#IND
//   (the processor's default NaN), cut and rounded to the precision as if they were digits
//   (%.2f of infinity is 1.#J) and padded with zeros;
// - %p prints the pointer as upper-case hexadecimal, all digits (%#p with 0X before); %s with
//   a null pointer prints "(null)"; the 0 flag pads %s and %c with zeros too; digits after a *
//   carry on the width it gives (%*1d with 2: a width of 21);
// - the C runtime converts narrow text to wide and back in its classic locale (byte n is
//   U+00nn; wide text above U+00FF makes a narrow function fail with -1, a single such %C is
//   left out), the system functions in the machine's ANSI code page;
// - %n fails the call with -1 and writes nothing;
// - a directive the core does not know (%a, %y, a dangling %) is written out as it stands with
//   the rest of the format, and no further argument is read (wsprintf writes out just the
//   directive and goes on).
// Counts are in code units (UTF-16 units for wide functions).
#pragma once

#include <array>
#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "win/types.h"

constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
constexpr HRESULT STRSAFE_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80070057u);
constexpr std::size_t STRSAFE_MAX_CCH = 2147483647;

// count is the buffer's size. Fits: the text and a zero, the length returned. Does not fit:
// count - 1 units and a zero, -1 returned.
int swprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);
int vswprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);

// Shorter than count: the text and a zero, the length returned. Exactly count: the text without
// a zero, count returned. Longer: count units without a zero, -1 returned. A null buffer with a
// count of 0 returns the length the text needs.
int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);
int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);
int _snprintf(char* buffer, std::size_t count, const char* format, ...);
int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args);

// Fits: the text and a zero, the length returned. Does not fit: an empty buffer and -1.
int sprintf_s(char* buffer, std::size_t count, const char* format, ...);
int vsprintf_s(char* buffer, std::size_t count, const char* format, va_list args);

// The system's formatter: no floating point, no *, no + or blank flag, no %o; at most 1023
// units and a zero are written (the buffer must hold 1024); returns the units written.
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
int wsprintfA(LPSTR buffer, LPCSTR format, ...);
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);

// S_OK when the text and its zero fit; else the text cut to cchDest - 1 units, terminated, and
// STRSAFE_E_INSUFFICIENT_BUFFER. A cchDest of 0 or above STRSAFE_MAX_CCH, or a null format,
// gives STRSAFE_E_INVALID_PARAMETER.
HRESULT StringCchPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR format, ...);
HRESULT StringCchVPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR format, va_list args);

namespace platform {

// What an argument is, for the checked form.
enum class FormatKind : unsigned char {
  Int,           // integers of up to 32 bits (int, LONG, DWORD, WCHAR, char, bool, enums)
  Int64,         // 64-bit integers (long long, size_t, Linux long)
  Double,        // float, double
  WideString,    // const WCHAR*, std::u16string, std::u16string_view
  NarrowString,  // const char*, std::string, std::string_view
  Pointer        // any other pointer
};

struct FormatValue {
  static constexpr std::size_t kTerminated = static_cast<std::size_t>(-1);
  std::int64_t integer = 0;  // Int: the 32-bit pattern sign-extended
  double real = 0;
  const void* pointer = nullptr;  // a pointer, or a string's first unit
  std::size_t length = kTerminated;  // a string's length, or kTerminated
};

// One argument of the checked form with its kind. wchar_t, which is not WCHAR here, is refused.
class FormatArg {
 public:
  template <std::integral T>
    requires(!std::same_as<std::remove_cv_t<T>, wchar_t>)
  FormatArg(T v) : kind_(sizeof(T) <= 4 ? FormatKind::Int : FormatKind::Int64) {
    value_.integer = sizeof(T) <= 4 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v)) : static_cast<std::int64_t>(v);
  }
  template <class T>
    requires std::is_enum_v<T>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  template <std::floating_point T>
  FormatArg(T v) : kind_(FormatKind::Double) {
    value_.real = static_cast<double>(v);
  }
  FormatArg(const WCHAR* text) : kind_(FormatKind::WideString) { value_.pointer = text; }
  FormatArg(std::u16string_view text) : kind_(FormatKind::WideString) { SetView(text.data(), text.size()); }
  FormatArg(const std::u16string& text) : FormatArg(std::u16string_view(text)) {}
  FormatArg(const char* text) : kind_(FormatKind::NarrowString) { value_.pointer = text; }
  FormatArg(std::string_view text) : kind_(FormatKind::NarrowString) { SetView(text.data(), text.size()); }
  FormatArg(const std::string& text) : FormatArg(std::string_view(text)) {}
  template <class T>
    requires(!std::same_as<std::remove_cv_t<T>, char> && !std::same_as<std::remove_cv_t<T>, char16_t> &&
             !std::same_as<std::remove_cv_t<T>, wchar_t>)
  FormatArg(T* p) : kind_(FormatKind::Pointer) {
    value_.pointer = p;
  }
  FormatArg(std::nullptr_t) : kind_(FormatKind::Pointer) {}
  FormatArg(const wchar_t*) = delete;

  FormatKind Kind() const { return kind_; }
  const FormatValue& Value() const { return value_; }

 private:
  void SetView(const void* data, std::size_t length) {
    value_.pointer = data;
    value_.length = length;
  }

  FormatKind kind_;
  FormatValue value_;
};

// The C runtime's rules into a string (the core that CString::Format uses). False, with out
// empty, when the format is null or the text would exceed 2^31 - 1 units.
bool FormatV(std::u16string& out, const WCHAR* format, va_list args);

// The checked form. Each conversion takes the next argument only when its kind matches what the
// conversion reads (the argument of a * included); otherwise that conversion is written out as
// it stands and takes nothing, so a wrong or missing argument is never read. No argument suits
// %n, which therefore stays text instead of failing.
std::u16string FormatArgList(std::u16string_view format, std::span<const FormatArg> args);
// Into a buffer of count units with swprintf's rule (always terminated; -1 when cut).
int FormatArgListTo(WCHAR* buffer, std::size_t count, std::u16string_view format, std::span<const FormatArg> args);

template <class... Args>
std::u16string FormatChecked(std::u16string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgList(format, list);
}

template <class... Args>
int FormatCheckedTo(WCHAR* buffer, std::size_t count, std::u16string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgListTo(buffer, count, format, list);
}

}  // namespace platform

// FormatMessageW, for message texts given as strings. Inserts are %1 to %99, each with an
// optional printf conversion between exclamation marks (%1!d!; "s" when none is given); %0 ends
// the text, %n gives a line break, %r a carriage return, %t a tab, and %%, "% ", %. and %! their
// second character. An insert whose number has no argument is written out as it stands, and the
// text an insert brings is never read for inserts again.
constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;

// FORMAT_MESSAGE_FROM_STRING texts, and FORMAT_MESSAGE_FROM_SYSTEM texts of the error codes the
// platform sets (each ending in a line break; in English, so a language other than neutral or
// English fails with ERROR_RESOURCE_LANG_NOT_FOUND, and a code without a text with
// ERROR_MR_MID_NOT_FOUND). Module message tables fail with ERROR_INVALID_PARAMETER. The
// arguments come as an array of pointer-sized values (FORMAT_MESSAGE_ARGUMENT_ARRAY): wide text
// pointers for %s, integers for the integer conversions. Without that flag the inserts stay as
// they stand (a va_list of unknown length is never read). With FORMAT_MESSAGE_ALLOCATE_BUFFER,
// lpBuffer receives a LocalAlloc block of at least nSize characters. Returns the characters
// written without the terminator; 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit.
DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                     DWORD nSize, va_list* Arguments);

namespace platform {

// The insert rules of FormatMessageW over arguments whose kinds are known: an insert takes the
// argument of its number only when the conversion reads that kind (see FormatChecked).
std::u16string FormatMessageArgList(std::u16string_view format, std::span<const FormatArg> args);

template <class... Args>
std::u16string FormatMessageChecked(std::u16string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatMessageArgList(format, list);
}

}  // namespace platform
