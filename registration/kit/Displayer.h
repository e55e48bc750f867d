// The text channels the sending paths report through: a status line, a log file, an edit
// control. Each channel supplies Clear and WriteRaw; the base adds the switches and the pacing.
#pragma once

#include <string_view>

#include "win/types.h"

class Displayer {
 public:
  Displayer() = default;
  Displayer(const Displayer&) = delete;
  Displayer& operator=(const Displayer&) = delete;
  virtual ~Displayer() = default;

  virtual void Clear() = 0;
  // The first length characters of the text (clamped to it), then a line break when asked and
  // clear-before-write is off. Nothing while disabled. With a pace, waits (busy, on the process
  // clock) until the pace has run out since the last write ended.
  virtual void Write(std::u16string_view text, int length, bool newline);
  virtual void WriteString(std::u16string_view text, bool newline);
  // A null text counts as empty.
  virtual void Print(const WCHAR* text, bool newline);
  // Straight to the channel: the switches and the pace do not apply.
  virtual void WriteChar(WCHAR character);
  virtual void WriteNumber(LONG number);
  // Each setter returns the previous value.
  virtual bool SetClearBeforeWrite(bool clear);
  virtual bool SetEnabled(bool enabled);
  // The last system error's text and a line break (its code in decimal when the system has no
  // text for it); returns the code.
  virtual DWORD WriteLastError();
  // Tenths of a second between writes; 0 or less: none.
  virtual SHORT SetPace(SHORT tenths);

 protected:
  virtual void WriteRaw(const WCHAR* text, int length) = 0;
  bool IsEnabled() const { return enabled_; }

 private:
  bool enabled_ = true;
  bool clearBeforeWrite_ = false;
  SHORT pace_ = 0;
  DWORD lastWrite_ = 0;  // process clock (ms) at the end of the last write; 0: never
};
