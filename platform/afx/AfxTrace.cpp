/*
 * Formats a trace message behind its source file and line and sends it to the debugger.
 */
#include "afx/AfxTrace.h"

#include <string>

#include "win/debug.h"

void AfxTraceArgs(const char* file, int line, std::u16string_view format, std::span<const platform::FormatArg> args) {
  std::u16string text = platform::FormatChecked(u"%hs(%d) : ", file, line);
  text += platform::FormatArgList(format, args);
  OutputDebugStringW(text.c_str());
}
