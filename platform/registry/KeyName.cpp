/*
 * Cuts key paths into checked names, and tells whether one path lies at or under another.
 */
#include "platform/registry/KeyName.h"

#include <algorithm>

#include "win/errors.h"

namespace platform {

LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string_view>& names) {
  names.clear();
  // Only one is dropped: a second trailing backslash leaves an empty last name and fails below. A
  // lone backslash counts as the empty path.
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return ERROR_SUCCESS;
  names.reserve(static_cast<std::size_t>(std::count(path.begin(), path.end(), u'\\')) + 1);
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find(u'\\', start);
    std::u16string_view name = path.substr(start, end == std::u16string_view::npos ? path.size() - start : end - start);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (name.size() > kMaxKeyNameLength || name.find_first_of(u"\r\n") != std::u16string_view::npos)
      return ERROR_INVALID_PARAMETER;
    names.push_back(name);
    if (end == std::u16string_view::npos) return ERROR_SUCCESS;
    start = end + 1;
  }
}

bool PathIsAtOrBelow(std::u16string_view path, std::u16string_view top) {
  if (path.size() < top.size() || !EqualNoCase(path.substr(0, top.size()), top)) return false;
  // The next character must be a backslash, or "Software2" would pass as a key below "Software".
  return path.size() == top.size() || path[top.size()] == u'\\';
}

}  // namespace platform
