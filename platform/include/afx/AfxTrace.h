// The framework's debug trace: printf-style wide text to the debugger output, after the source
// file and line of the TRACE.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "win/format.h"

void AfxTraceArgs(const char* file, int line, std::u16string_view format, std::span<const platform::FormatArg> args);

template <class... Args>
void AfxTrace(const char* file, int line, std::u16string_view format, const Args&... args) {
  const std::array<platform::FormatArg, sizeof...(Args)> list{platform::FormatArg(args)...};
  AfxTraceArgs(file, line, format, list);
}

#define TRACE(...) AfxTrace(__FILE__, __LINE__, __VA_ARGS__)
