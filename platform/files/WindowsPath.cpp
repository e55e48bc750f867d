/*
 * Turns path text into a drive letter and a list of names, and such a path back into text, without
 * touching the disk. Parse starts from a copy of the base path, lets a drive letter or a leading
 * separator decide how much of it to keep, then applies the pieces in order: ".." removes a name,
 * an ordinary piece is checked and added. The output is assigned only at the very end, so a failed
 * parse leaves it as it was.
 */
#include "platform/files/WindowsPath.h"

#include <array>

#include "platform/text/NoCase.h"
#include "win/errors.h"

namespace platform {
namespace {

constexpr size_t kLongestInput = 32767;
constexpr size_t kLongestName = 255;

bool IsForbidden(char16_t c, bool wildcard) {
  if (c < 0x20) return true;
  switch (c) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'|':
      return true;
    case u'*':
    case u'?':
      return !wildcard;
    default:
      return false;
  }
}

// Windows drops trailing dots and blanks from a name ("a.txt. " is "a.txt").
std::u16string_view TrimTrailingDotsAndBlanks(std::u16string_view name) {
  while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.remove_suffix(1);
  return name;
}

}  // namespace

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDeviceName(std::u16string_view name) {
  // Only the part before the first dot counts, less its trailing blanks, so "nul .tar.gz" is still
  // NUL.
  std::u16string_view stem = name.substr(0, name.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  const std::u16string upper = Upcase(stem);
  static constexpr std::array<std::u16string_view, 4> plain{u"CON", u"PRN", u"AUX", u"NUL"};
  for (auto device : plain)
    if (upper == device) return true;
  // The length test keeps "COM10" an ordinary name, and the digit range does the same for "COM0".
  if (upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) && upper[3] >= u'1' &&
      upper[3] <= u'9')
    return true;
  return upper == u"CONIN$" || upper == u"CONOUT$";
}

std::u16string WindowsPath::Text() const {
  std::u16string text{drive, u':'};
  // The root needs its backslash: "C:" alone would mean the current directory of the drive.
  if (names.empty()) return text + u'\\';
  for (const auto& name : names) {
    text += u'\\';
    text += name;
  }
  return text;
}

WindowsPath WindowsPath::Parent() const {
  WindowsPath parent = *this;
  if (!parent.names.empty()) parent.names.pop_back();
  return parent;
}

DWORD WindowsPath::Parse(std::u16string_view text, const WindowsPath& base, WindowsPath& out, bool wildcards) {
  if (text.empty()) return ERROR_PATH_NOT_FOUND;
  if (text.size() > kLongestInput) return ERROR_FILENAME_EXCED_RANGE;
  if (text.find(u'\0') != std::u16string_view::npos) return ERROR_INVALID_NAME;
  if (text.size() >= 2 && IsPathSeparator(text[0]) && IsPathSeparator(text[1])) return ERROR_BAD_PATHNAME;

  // With the base C:\a, "b" and "C:b" give C:\a\b, "\b" and "C:\b" give C:\b, and "D:b" gives
  // D:\b.
  WindowsPath path = base;
  std::u16string_view rest = text;
  if (text.size() >= 2 && text[1] == u':') {
    const char16_t letter = UpcaseUnit(text[0]);
    if (letter < u'A' || letter > u'Z') return ERROR_INVALID_NAME;
    rest = text.substr(2);
    // "D:name" is relative to the current directory only when D is the current drive.
    if (letter != base.drive || (!rest.empty() && IsPathSeparator(rest[0]))) path.names.clear();
    path.drive = letter;
  } else if (IsPathSeparator(text[0])) {
    path.names.clear();
  }

  size_t pos = 0;
  // The loop also runs when pos equals the size, which yields an empty last piece for "a\" or for
  // a bare "C:". Empty pieces are skipped, so doubled and trailing separators do no harm.
  while (pos <= rest.size()) {
    size_t end = pos;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    const std::u16string_view piece = rest.substr(pos, end - pos);
    const bool last = end >= rest.size();
    pos = end + 1;
    if (piece.empty() || piece == u".") continue;
    if (piece == u"..") {
      if (path.names.empty()) return ERROR_ACCESS_DENIED;
      path.names.pop_back();
      continue;
    }
    const bool pattern = wildcards && last;
    // A search pattern keeps its trailing dot, because "*." and "*" select different names.
    const std::u16string_view name = pattern ? piece : TrimTrailingDotsAndBlanks(piece);
    // A piece such as "..." is trimmed to nothing and refused.
    if (name.empty()) return ERROR_INVALID_NAME;
    for (char16_t c : name)
      if (IsForbidden(c, pattern)) return ERROR_INVALID_NAME;
    if (IsDeviceName(name)) return ERROR_INVALID_NAME;
    if (name.size() > kLongestName) return ERROR_FILENAME_EXCED_RANGE;
    path.names.emplace_back(name);
  }
  // Measured on the finished path, so pieces that a later ".." removed do not count.
  if (path.Text().size() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  out = std::move(path);
  return ERROR_SUCCESS;
}

}  // namespace platform
