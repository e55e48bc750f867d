// The control program's debug trace: printf-style wide text sent to the debugger output, and the
// assertion form its checks use.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "win/format.h"
#include "win/types.h"

// Room for the text and its terminating zero; longer text is cut.
constexpr int kCvTraceBufferLength = 512;

// Formats with the C runtime's wide rules; an argument that does not match its conversion is
// never read (the conversion is written out as it stands).
void CvTraceArgs(std::u16string_view format, std::span<const platform::FormatArg> args);

template <class... Args>
void CvTrace(std::u16string_view format, const Args&... args) {
  const std::array<platform::FormatArg, sizeof...(Args)> list{platform::FormatArg(args)...};
  CvTraceArgs(format, list);
}

// Traces "<file>(<line>): ASSERT FAILURE! Expression: <expression>" and breaks into an attached
// debugger; without one the program goes on.
void CvTraceAssert(std::u16string_view file, int line, std::u16string_view expression);

#define CV_ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : CvTraceAssert(u"" __FILE__, __LINE__, u"" #expression))
