#include "speaker/device/PodTrace.h"

#include <string>

#include "win/debug.h"
#include "win/format.h"

namespace {

void Write(const std::u16string& text, const std::source_location& where) {
  std::u16string file;
  for (const char* c = where.file_name(); *c != 0; ++c) file += static_cast<char16_t>(static_cast<unsigned char>(*c));
  const auto line = platform::FormatChecked(u"%s(%u) : %s", file, static_cast<unsigned>(where.line()), text);
  OutputDebugStringW(line.c_str());
}

}  // namespace

void PodTrace(const char16_t* format, DWORD value, std::source_location where) {
  Write(platform::FormatChecked(format, value), where);
}

void PodTrace(const char16_t* text, std::source_location where) { Write(text, where); }
