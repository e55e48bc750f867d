// _wfopen over the machine's files: a host FILE made with fopencookie whose writes go through
// WriteFile, translating line ends in text mode as the Windows runtime does.
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "win/crtio.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/kernel.h"

namespace {

// The cookie behind a FILE from _wfopen. It owns the handle, and CloseCrtStream releases both when
// the FILE is closed.
struct CrtStream {
  HANDLE file;
  bool text;
  bool append;
};

bool WriteAllToFile(HANDLE file, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    // WriteFile counts in a DWORD, so larger sizes go out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    // A write that succeeds but moves nothing counts as a failure; otherwise the loop would never
    // end.
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

ssize_t WriteCrtStream(void* cookie, const char* data, std::size_t size) {
  auto* stream = static_cast<CrtStream*>(cookie);
  // Seeking before each write keeps appended data at the end even when another handle has made the
  // file longer in the meantime.
  if (stream->append && SetFilePointer(stream->file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) return 0;
  if (!stream->text) return WriteAllToFile(stream->file, data, size) ? static_cast<ssize_t>(size) : 0;
  std::string translated;
  translated.reserve(size + size / 8);
  for (const char c : std::string_view(data, size)) {
    // A carriage return already there is not looked for, so "\r\n" becomes "\r\r\n".
    if (c == '\n') translated.push_back('\r');
    translated.push_back(c);
  }
  // Reports the caller's count, not the translated one: "a\n" writes three bytes and returns 2.
  // Zero is the error value, since a cookie's write function must not return a negative number.
  return WriteAllToFile(stream->file, translated.data(), translated.size()) ? static_cast<ssize_t>(size) : 0;
}

int CloseCrtStream(void* cookie) {
  auto* stream = static_cast<CrtStream*>(cookie);
  const BOOL closed = CloseHandle(stream->file);
  delete stream;
  return closed ? 0 : EOF;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    default: return EINVAL;
  }
}

}  // namespace

FILE* _wfopen(LPCWSTR filename, LPCWSTR mode) {
  const std::u16string_view modeText = mode != nullptr ? mode : u"";
  const bool append = modeText.starts_with(u'a');
  const std::u16string_view kind = modeText.empty() ? modeText : modeText.substr(1);
  // Only w or a is accepted, alone or followed by t or b; r and w+ end in EINVAL.
  if (filename == nullptr || (!append && !modeText.starts_with(u'w')) ||
      (!kind.empty() && kind != u"t" && kind != u"b")) {
    errno = EINVAL;
    return nullptr;
  }
  const HANDLE file = CreateFileW(filename, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  // Text mode is the default, and only b turns it off.
  auto* stream = new CrtStream{file, kind != u"b", append};
  // With no read or seek function the stream can only be written. Appending is done by the cookie,
  // so fopencookie gets "w" in both modes.
  const cookie_io_functions_t functions{nullptr, WriteCrtStream, nullptr, CloseCrtStream};
  FILE* opened = fopencookie(stream, "w", functions);
  // Without a FILE nothing else would close the handle or free the cookie.
  if (opened == nullptr) CloseCrtStream(stream);
  return opened;
}
