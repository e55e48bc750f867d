/*
 * Reads string and data resources from the running executable's module. One function picks a
 * single line out of a multi-line string; the other tries resource names from the most specific
 * language to English.
 */
#include "registration/kit/StringResources.h"

#include <string>
#include <string_view>

#include "win/resources.h"
#include "win/user.h"

LPWSTR GetCStringInd(LPWSTR buffer, int size, UINT id, int n) {
  if (buffer == nullptr || size <= 0) return buffer;
  buffer[0] = u'\0';
  const WCHAR* resource = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource itself. That text is
  // read-only and need not end in a null, so the returned length is its only bound.
  const int length = LoadStringW(nullptr, id, reinterpret_cast<LPWSTR>(&resource), 0);
  if (length <= 0 || resource == nullptr) {
    MessageBoxW(nullptr, u"GetCStringInd is missing resources", u"uh-oh", MB_OK);
    return buffer;
  }
  std::u16string_view rest(resource, static_cast<std::size_t>(length));
  std::u16string_view line = rest;
  for (int i = 1;; ++i) {
    const std::size_t end = rest.find(u'\n');
    line = rest.substr(0, end);
    // For "a\nb\nc", n = 2 gives "b" and n = 9 stops at "c"; an n below 1 gives the first line.
    if (i >= n || end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const std::size_t copied = line.size() < static_cast<std::size_t>(size - 1) ? line.size() : static_cast<std::size_t>(size - 1);
  line.copy(buffer, copied);
  buffer[copied] = u'\0';
  return buffer;
}

HRSRC FindLocalizedResource(LPCWSTR name, LPCWSTR type, const LangCode& language) {
  if (name == nullptr) return nullptr;
  const std::u16string text = language.GetText();
  const std::u16string suffixes[] = {text, text.substr(0, 2), u"EN"};
  for (const auto& suffix : suffixes) {
    const std::u16string full = name + suffix;
    if (HRSRC found = FindResourceW(nullptr, full.c_str(), type)) return found;
  }
  return nullptr;
}
