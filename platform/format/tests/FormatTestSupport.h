// Runs a format through the C-varargs entry point with the argument's own C type, then an int,
// so a table of typed cases checks the va_list path and the checked path alike.
#pragma once

#include <string>

#include "win/format.h"

namespace platform::testing {

inline std::u16string ViaVaList(const char16_t* format, const FormatArg& arg, int following) {
  WCHAR buffer[1024];
  const FormatValue& v = arg.Value();
  switch (arg.Kind()) {
    case FormatKind::Int:
      swprintf(buffer, 1024, format, static_cast<int>(v.integer), following);
      break;
    case FormatKind::Int64:
      swprintf(buffer, 1024, format, static_cast<long long>(v.integer), following);
      break;
    case FormatKind::Double:
      swprintf(buffer, 1024, format, v.real, following);
      break;
    case FormatKind::WideString:
      swprintf(buffer, 1024, format, static_cast<const WCHAR*>(v.pointer), following);
      break;
    case FormatKind::NarrowString:
      swprintf(buffer, 1024, format, static_cast<const char*>(v.pointer), following);
      break;
    case FormatKind::Pointer:
      swprintf(buffer, 1024, format, v.pointer, following);
      break;
  }
  return buffer;
}

}  // namespace platform::testing
