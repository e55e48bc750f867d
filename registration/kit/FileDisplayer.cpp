/*
 * Sends a channel's text to a file as bytes, low byte of each unit first. Open replaces the
 * current file, WriteRaw appends at the handle's position, and the destructor closes what is still
 * open. A null handle stands for no file throughout.
 */
#include "registration/kit/FileDisplayer.h"

#include <string>
#include <vector>

#include "win/files.h"
#include "win/kernel.h"
#include "win/text.h"

FileDisplayer::~FileDisplayer() { Close(); }

void FileDisplayer::Close() {
  if (file_ != nullptr) CloseHandle(file_);
  file_ = nullptr;
}

HANDLE FileDisplayer::Open(const char* path) {
  // Comes before the path is looked at, so a failed Open also ends logging to the previous file.
  Close();
  if (path == nullptr) return nullptr;
  // A length of -1 counts the terminator too: "a.txt" needs 6 units.
  const int units = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), units) != units) return nullptr;
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure with this value, not null, so it must not reach file_.
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  file_ = file;
  return file_;
}

void FileDisplayer::WriteRaw(const WCHAR* text, int length) {
  if (file_ == nullptr || text == nullptr || length <= 0) return;
  std::vector<BYTE> bytes;
  bytes.reserve(static_cast<std::size_t>(length) * 2);
  for (int i = 0; i < length; ++i) {
    bytes.push_back(static_cast<BYTE>(text[i] & 0xFF));
    bytes.push_back(static_cast<BYTE>(text[i] >> 8));
  }
  DWORD written = 0;
  WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Runs for each raw write, so a line with its break is flushed twice.
  FlushFileBuffers(file_);
}
