/*
 * Funnels text, numbers and system error messages into one paced write, which hands the characters
 * to the channel's WriteRaw. In this base, WriteNumber and WriteLastError go through Print, Print
 * through WriteString and WriteString through Write, where the switches and the pace apply.
 * WriteChar alone goes around them.
 */
#include "registration/kit/Displayer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "win/errors.h"
#include "win/format.h"
#include "win/kernel.h"
#include "win/rcdefs.h"
#include "win/time.h"

void Displayer::Write(std::u16string_view text, int length, bool newline) {
  if (!enabled_) return;
  if (pace_ > 0 && lastWrite_ != 0) {
    // Summed in 64 bits so it cannot wrap: a pace of 5 after a write stamped 2000 gives 2000 + 5 *
    // 1000 / 10 = 2500 ms.
    const LONGLONG until = LONGLONG{lastWrite_} + LONGLONG{pace_} * 1000 / 10;
    while (platform::ProcessClockMs() < until) {
    }
  }
  if (clearBeforeWrite_) Clear();
  // A negative length counts as 0, and a length of 10 for a text of 4 becomes 4.
  const auto count = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), 0, text.size());
  WriteRaw(text.data(), static_cast<int>(count));
  // No break in clearing mode, where the next write replaces the text anyway.
  if (newline && !clearBeforeWrite_) WriteRaw(u"\r\n", 2);
  lastWrite_ = static_cast<DWORD>(platform::ProcessClockMs());
}

void Displayer::WriteString(std::u16string_view text, bool newline) {
  Write(text, static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF)), newline);
}

void Displayer::Print(const WCHAR* text, bool newline) {
  const std::u16string copy = text != nullptr ? std::u16string(text) : std::u16string();
  WriteString(copy, newline);
}

void Displayer::WriteChar(WCHAR character) { WriteRaw(&character, 1); }

void Displayer::WriteNumber(LONG number) { Print(platform::FormatChecked(u"%ld", number).c_str(), true); }

bool Displayer::SetClearBeforeWrite(bool clear) { return std::exchange(clearBeforeWrite_, clear); }

bool Displayer::SetEnabled(bool enabled) { return std::exchange(enabled_, enabled); }

SHORT Displayer::SetPace(SHORT tenths) { return std::exchange(pace_, tenths); }

DWORD Displayer::WriteLastError() {
  // Read before anything else, because later calls may change the thread's error code.
  const DWORD code = GetLastError();
  LPWSTR text = nullptr;
  if (FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0, nullptr) != 0 &&
      text != nullptr) {
    Print(text, true);
    // The system allocated this buffer, so it is released with LocalFree, and only after Print is
    // done with it.
    LocalFree(text);
  } else {
    Print(platform::FormatChecked(u"%lu", code).c_str(), true);
  }
  return code;
}
