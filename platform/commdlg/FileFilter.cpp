/*
 * Splits a filter list into pairs of description and patterns, and tests a file name against the
 * semicolon-separated patterns of one pair.
 */
#include "platform/commdlg/FileFilter.h"

#include "platform/files/Wildcard.h"

namespace platform {

namespace {
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}
}  // namespace

bool FileFilter::Matches(std::u16string_view name) const {
  std::u16string_view rest = patterns;
  for (;;) {
    const size_t end = rest.find(u';');
    const std::u16string_view pattern = Trimmed(rest.substr(0, end));
    // Empty pieces, as in "*.exe;;*.lnk", are passed over and match nothing.
    if (!pattern.empty() && MatchesPattern(pattern, name)) return true;
    if (end == std::u16string_view::npos) return false;
    rest.remove_prefix(end + 1);
  }
}

std::vector<FileFilter> FileFilter::ParseList(LPCWSTR list) {
  std::vector<FileFilter> filters;
  if (list == nullptr) return filters;
  for (const WCHAR* at = list; *at != u'\0';) {
    const std::u16string_view description(at);
    // Steps over a text and its NUL. For "Exe\0*.exe\0\0" the pointer moves 4 to the patterns,
    // then 6 to the closing NUL, which ends the loop.
    at += description.size() + 1;
    if (*at == u'\0') break;
    const std::u16string_view patterns(at);
    at += patterns.size() + 1;
    filters.push_back(FileFilter{std::u16string(description), std::u16string(patterns)});
  }
  return filters;
}

}  // namespace platform
