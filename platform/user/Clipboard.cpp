/*
 * Stores clipboard contents as byte copies by format and lends them out as global memory blocks. A
 * program opens the clipboard, empties, sets or gets data, then closes it; these later steps fail
 * with ERROR_CLIPBOARD_NOT_OPEN unless the calling thread holds it open. Text is kept in the
 * format it was given in and converted to its ANSI or UTF-16 counterpart at reading time. One
 * mutex guards the state, and global memory is handled outside it.
 */
#include "platform/user/Clipboard.h"

#include <cstring>

#include "win/errors.h"
#include "win/kernel.h"
#include "win/text.h"

namespace platform {

namespace {

// The text of a block up to its first terminator, never past its end.
template <class Char>
std::basic_string<Char> TextOfBytes(const std::vector<char>& bytes) {
  // Division drops an incomplete last unit: 5 bytes hold 2 UTF-16 units.
  std::basic_string<Char> text(bytes.size() / sizeof(Char), Char{});
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(Char));
  if (const auto end = text.find(Char{}); end != std::basic_string<Char>::npos) text.resize(end);
  return text;
}

template <class Char>
std::vector<char> BytesOfText(const std::basic_string<Char>& text) {
  // The extra zeroed unit is the terminator, so a two-letter UTF-16 text takes 6 bytes.
  std::vector<char> bytes((text.size() + 1) * sizeof(Char), 0);
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size() * sizeof(Char));
  return bytes;
}

std::u16string WidenAnsi(const std::string& narrow) {
  // Zero length is an error to MultiByteToWideChar, so empty text returns early. The first call
  // measures and the second fills; with an explicit length, no terminator is added.
  if (narrow.empty()) return {};
  const int length = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(std::max(length, 0)), u'\0');
  if (length > 0)
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), length);
  return wide;
}

std::string NarrowAnsi(const std::u16string& wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), length, nullptr,
                        nullptr);
  return narrow;
}

Clipboard& TheClipboard() { return Machine::Current().Get<Clipboard>(); }

}  // namespace

bool Clipboard::SetText(std::u16string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Refused even when the calling thread itself is the one holding it open.
  if (open_) return false;
  data_.clear();
  owner_ = nullptr;
  data_[CF_UNICODETEXT] = BytesOfText(std::u16string(text));
  return true;
}

std::optional<std::u16string> Clipboard::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto bytes = Read(CF_UNICODETEXT);
  if (!bytes) return std::nullopt;
  return TextOfBytes<char16_t>(*bytes);
}

// Reads the open state without locking, so the caller must hold mutex_. The thread decides, not
// the window.
bool Clipboard::HeldByCaller() const { return open_ && openThread_ == GetCurrentThreadId(); }

// Stored bytes win over conversion, and a converted result is not stored, so a change to the
// source shows at the next read. CF_TEXT "Hi" of 3 bytes reads as 6 bytes of CF_UNICODETEXT. The
// caller holds mutex_.
std::optional<Clipboard::Bytes> Clipboard::Read(UINT format) const {
  if (auto it = data_.find(format); it != data_.end()) return it->second;
  if (format == CF_UNICODETEXT)
    if (auto it = data_.find(CF_TEXT); it != data_.end()) return BytesOfText(WidenAnsi(TextOfBytes<char>(it->second)));
  if (format == CF_TEXT)
    if (auto it = data_.find(CF_UNICODETEXT); it != data_.end())
      return BytesOfText(NarrowAnsi(TextOfBytes<char16_t>(it->second)));
  return std::nullopt;
}

BOOL Clipboard::Open(HWND window) {
  if (window != nullptr && IsWindow(window) == FALSE) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  const DWORD thread = GetCurrentThreadId();
  // The same thread may open again with the same window, but opens are not counted: one Close ends
  // them.
  if (open_ && (openWindow_ != window || openThread_ != thread)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  open_ = true;
  openWindow_ = window;
  openThread_ = thread;
  return TRUE;
}

BOOL Clipboard::Close() {
  std::vector<HANDLE> given;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!HeldByCaller()) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    open_ = false;
    openWindow_ = nullptr;
    openThread_ = 0;
    // Taken out under the lock and freed after it, which ends the life of the handles GetData
    // returned.
    given.swap(given_);
  }
  for (HANDLE block : given) GlobalFree(block);
  return TRUE;
}

BOOL Clipboard::Empty() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!HeldByCaller()) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  data_.clear();
  owner_ = openWindow_;
  return TRUE;
}

HANDLE Clipboard::SetData(UINT format, HANDLE block) {
  // Data rendered on request is not offered.
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!HeldByCaller()) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
  }
  const auto memory = static_cast<HGLOBAL>(block);
  const SIZE_T size = GlobalSize(memory);
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  // On this failure the block is not freed and still belongs to the caller.
  if (bytes == nullptr) return nullptr;
  Bytes copy(bytes, bytes + size);
  GlobalUnlock(memory);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces this format alone; other formats stay unless Empty was called first.
    data_[format] = std::move(copy);
  }
  // The block is the system's now; the copy stands for it.
  GlobalFree(memory);
  return block;
}

HANDLE Clipboard::GetData(UINT format) {
  std::optional<Bytes> bytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!HeldByCaller()) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
    bytes = Read(format);
  }
  if (!bytes) return nullptr;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes->size());
  if (block == nullptr) return nullptr;
  if (auto* into = static_cast<char*>(GlobalLock(block)); into != nullptr) {
    if (!bytes->empty()) std::memcpy(into, bytes->data(), bytes->size());
    GlobalUnlock(block);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Each successful call makes a block of its own, and Close frees them together.
  given_.push_back(block);
  return block;
}

BOOL Clipboard::Has(UINT format) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Needs no open clipboard, and counts text that can be converted as present.
  return Read(format).has_value() ? TRUE : FALSE;
}

}  // namespace platform

BOOL OpenClipboard(HWND hWndNewOwner) { return platform::TheClipboard().Open(hWndNewOwner); }
BOOL CloseClipboard() { return platform::TheClipboard().Close(); }
BOOL EmptyClipboard() { return platform::TheClipboard().Empty(); }
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) { return platform::TheClipboard().SetData(uFormat, hMem); }
HANDLE GetClipboardData(UINT uFormat) { return platform::TheClipboard().GetData(uFormat); }
BOOL IsClipboardFormatAvailable(UINT format) { return platform::TheClipboard().Has(format); }
