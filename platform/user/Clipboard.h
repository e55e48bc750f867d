// The machine's clipboard: who holds it open, who owns its contents, and the data by format.
// Test control: SetText puts text there as another program would, Text reads it back.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

class Clipboard : public Machine::Component {
 public:
  // Test control: the contents become that text alone (CF_UNICODETEXT), owned by no window.
  // False while a program holds the clipboard open.
  bool SetText(std::u16string_view text);
  // CF_UNICODETEXT, or CF_TEXT made wide; nothing when neither is there.
  std::optional<std::u16string> Text() const;

  BOOL Open(HWND window);
  BOOL Close();
  BOOL Empty();
  HANDLE SetData(UINT format, HANDLE block);
  HANDLE GetData(UINT format);
  BOOL Has(UINT format) const;

 private:
  using Bytes = std::vector<char>;

  bool HeldByCaller() const;
  // The bytes of a format as stored, or made from its text counterpart.
  std::optional<Bytes> Read(UINT format) const;

  mutable std::mutex mutex_;
  bool open_ = false;
  HWND openWindow_ = nullptr;
  DWORD openThread_ = 0;
  HWND owner_ = nullptr;
  std::map<UINT, Bytes> data_;
  // Handles GetData gave out, freed when the clipboard closes.
  std::vector<HANDLE> given_;
};

}  // namespace platform
