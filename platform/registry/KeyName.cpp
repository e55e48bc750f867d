#include "platform/registry/KeyName.h"

#include "platform/registry/UpcaseTable.h"
#include "win/errors.h"

namespace platform {

char16_t UpcaseNameChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
  // Runs are sorted: find the last one starting at or before c.
  std::size_t lo = 0, hi = kUpcaseRunCount;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (kUpcaseRuns[mid].first <= c)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == 0) return c;
  const UpcaseRun& run = kUpcaseRuns[lo - 1];
  if (c > run.last || (c - run.first) % run.step != 0) return c;
  return static_cast<char16_t>(c + run.delta);
}

std::u16string UpcaseName(std::u16string_view name) {
  std::u16string upper(name);
  for (char16_t& c : upper) c = UpcaseNameChar(c);
  return upper;
}

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpcaseNameChar(a[i]) != UpcaseNameChar(b[i])) return false;
  return true;
}

LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string>& names) {
  names.clear();
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return ERROR_SUCCESS;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find(u'\\', start);
    std::u16string_view name = path.substr(start, end == std::u16string_view::npos ? path.size() - start : end - start);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (name.size() > kMaxKeyNameLength || name.find_first_of(u"\r\n") != std::u16string_view::npos)
      return ERROR_INVALID_PARAMETER;
    names.emplace_back(name);
    if (end == std::u16string_view::npos) return ERROR_SUCCESS;
    start = end + 1;
  }
}

bool PathIsAtOrBelow(std::u16string_view path, std::u16string_view top) {
  if (path.size() < top.size() || !NamesEqual(path.substr(0, top.size()), top)) return false;
  return path.size() == top.size() || path[top.size()] == u'\\';
}

}  // namespace platform
