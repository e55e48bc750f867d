/*
 * Formats trace lines and writes them to the debugger output.
 */
#include "speaker/device/PodTrace.h"

#include <string>

#include "win/debug.h"
#include "win/format.h"
#include "win/text.h"

namespace {

void Write(const std::u16string& text, const char* file, int line) {
  OutputDebugStringW(platform::FormatChecked(u"%s(%d) : %s", platform::ClassicToWide(file), line, text).c_str());
}

}  // namespace

void PodTrace(const char16_t* format, DWORD value, const char* file, int line) {
  // The value is formatted first; Write then takes the result as an argument, not as a format
  // string.
  Write(platform::FormatChecked(format, value), file, line);
}

void PodTrace(const char16_t* text, const char* file, int line) { Write(text, file, line); }
