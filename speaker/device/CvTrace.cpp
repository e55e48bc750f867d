/*
 * Formats trace lines into a stack buffer for the debugger output.
 */
#include "speaker/device/CvTrace.h"

#include "win/debug.h"

void CvTraceArgs(std::u16string_view format, std::span<const platform::FormatArg> args) {
  WCHAR text[kCvTraceBufferLength];
  const int length = platform::FormatArgListTo(text, kCvTraceBufferLength, format, args);
  if (length < 0) CvTraceAssert(u".\\CvTrace", 30, u"nBuf >= 0");
  OutputDebugStringW(text);
}

void CvTraceAssert(std::u16string_view file, int line, std::u16string_view expression) {
  CvTrace(u"%s(%d): ASSERT FAILURE! Expression: %s\n", file, line, expression);
  // Without a debugger attached, the breakpoint exception would normally end the program.
  if (IsDebuggerPresent()) DebugBreak();
}
