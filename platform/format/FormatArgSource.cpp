/*
 * Supplies the format core with argument values, one for each requested kind, from a va_list or
 * from a typed list. Both sources move forward as they are read, so requests must come in the
 * order of the arguments.
 */
#include "platform/format/FormatArgSource.h"

namespace platform {

bool VaListArgs::Take(std::span<const FormatKind> kinds, std::span<FormatValue> values) {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    FormatValue& value = values[i];
    switch (kinds[i]) {
      case FormatKind::Int:
        value.integer = va_arg(args_, int);
        break;
      case FormatKind::Int64:
        value.integer = va_arg(args_, long long);
        break;
      case FormatKind::Double:
        // A float passed through "..." arrives as a double, so one case serves both.
        value.real = va_arg(args_, double);
        break;
      case FormatKind::WideString:
        value.pointer = va_arg(args_, const WCHAR*);
        break;
      case FormatKind::NarrowString:
        value.pointer = va_arg(args_, const char*);
        break;
      case FormatKind::Pointer:
        value.pointer = va_arg(args_, const void*);
        break;
    }
  }
  return true;
}

bool ListArgs::Take(std::span<const FormatKind> kinds, std::span<FormatValue> values) {
  // next_ never exceeds the list's size, so the subtraction cannot wrap. All kinds are checked
  // before the first copy, so a refusal leaves both the position and the values untouched.
  if (args_.size() - next_ < kinds.size()) return false;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (args_[next_ + i].Kind() != kinds[i]) return false;
  for (std::size_t i = 0; i < kinds.size(); ++i) values[i] = args_[next_ + i].Value();
  next_ += kinds.size();
  return true;
}

}  // namespace platform
