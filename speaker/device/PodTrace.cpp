#include "speaker/device/PodTrace.h"

#include <string>

#include "win/debug.h"
#include "win/format.h"

namespace {

void Write(const std::u16string& text, const char* file, int line) {
  std::u16string source;
  for (const char* c = file; *c != 0; ++c) source += static_cast<char16_t>(static_cast<unsigned char>(*c));
  OutputDebugStringW(platform::FormatChecked(u"%s(%d) : %s", source, line, text).c_str());
}

}  // namespace

void PodTrace(const char16_t* format, DWORD value, const char* file, int line) {
  Write(platform::FormatChecked(format, value), file, line);
}

void PodTrace(const char16_t* text, const char* file, int line) { Write(text, file, line); }
