#include "win/ntkernel.h"

void RtlInitUnicodeString(PUNICODE_STRING destination, PCWSTR source) {
  destination->Buffer = const_cast<PWSTR>(source);
  destination->Length = 0;
  destination->MaximumLength = 0;
  if (source == nullptr) return;
  // Counted lengths are 16-bit byte counts; a longer text is cut to what fits.
  constexpr size_t kMaxChars = 0xFFFC / sizeof(WCHAR);
  size_t chars = 0;
  while (chars < kMaxChars && source[chars] != u'\0') ++chars;
  destination->Length = static_cast<USHORT>(chars * sizeof(WCHAR));
  destination->MaximumLength = static_cast<USHORT>(destination->Length + sizeof(WCHAR));
}
