/*
 * Computes 8.3 names for a whole folder at once, because the number after the tilde is a rank
 * among the names that share a stem and extension. ShortNames passes fitting names through, groups
 * the rest by what BasisOf makes of them, sorts each group and numbers it from 1. ShortNameIn
 * picks one name out of that result, so it needs the full sibling list, which FolderNames can
 * supply. Nothing is kept between calls: adding or removing a rival can change the number another
 * name gets.
 */
#include "platform/files/ShortName.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "platform/files/HostName.h"
#include "platform/text/NoCase.h"

namespace platform {
namespace {

constexpr std::u16string_view kShortPunctuation = u"!#$%&'()-@^_`{}~";

bool IsShortLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         kShortPunctuation.find(c) != std::u16string_view::npos;
}

struct Basis {
  std::u16string stem;
  std::u16string extension;
  bool operator==(const Basis&) const = default;
};

// The stem and extension an 8.3 name is made from: upper case, blanks and inner dots dropped,
// other letters the form lacks as "_".
Basis BasisOf(std::u16string_view name) {
  const size_t lastDot = name.rfind(u'.');
  // A dot at the very start does not begin an extension: ".profile" gives the stem "PROFIL" and no
  // extension.
  const bool hasExtension = lastDot != std::u16string_view::npos && lastDot != 0;
  auto clean = [](std::u16string_view part, size_t limit) {
    std::u16string out;
    for (char16_t c : part) {
      if (out.size() == limit) break;
      if (c == u' ' || c == u'.') continue;
      out.push_back(IsShortLetter(c) ? UpcaseUnit(c) : u'_');
    }
    return out;
  };
  Basis basis;
  // Six letters leave room for "~" and one digit within the eight of the form.
  basis.stem = clean(hasExtension ? name.substr(0, lastDot) : name, 6);
  if (hasExtension) basis.extension = clean(name.substr(lastDot + 1), 3);
  // A stem of nothing but blanks and dots comes out empty, so " .txt" gets the stem "_".
  if (basis.stem.empty()) basis.stem.push_back(u'_');
  return basis;
}

}  // namespace

bool FitsShortName(std::u16string_view name) {
  if (name == u"." || name == u"..") return true;
  const size_t dot = name.find(u'.');
  const std::u16string_view stem = name.substr(0, dot);
  const std::u16string_view extension = dot == std::u16string_view::npos ? u"" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
  // A dot with nothing after it does not fit, so "abc." needs a short form.
  if (dot != std::u16string_view::npos && extension.empty()) return false;
  // The extension starts after the first dot, so a second dot lands in it and is refused here as a
  // letter the form lacks.
  return std::all_of(stem.begin(), stem.end(), IsShortLetter) &&
         std::all_of(extension.begin(), extension.end(), IsShortLetter);
}

std::vector<std::u16string> ShortNames(const std::vector<std::u16string>& names) {
  // Names that need a short form, grouped by the stem and extension it is made from.
  std::map<std::u16string, std::vector<std::pair<std::u16string, size_t>>> rivals;
  std::vector<std::u16string> shortNames(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (FitsShortName(names[i])) {
      shortNames[i] = names[i];
      continue;
    }
    const Basis basis = BasisOf(names[i]);
    // Sorting by the upper-case name makes the rank independent of case and, unless names differ
    // only by case, of listing order. The index breaks such ties and leads back to the caller's
    // slot.
    rivals[basis.stem + u'.' + basis.extension].emplace_back(Upcase(names[i]), i);
  }
  for (auto& [key, group] : rivals) {
    std::sort(group.begin(), group.end());
    const Basis basis = BasisOf(names[group.front().second]);
    for (size_t rank = 1; rank <= group.size(); ++rank) {
      std::u16string tail = u"~";
      for (char c : std::to_string(rank)) tail.push_back(static_cast<char16_t>(c));
      // The stem gives way as the number grows: rank 1 of LONGFI gives "LONGFI~1", rank 10 gives
      // "LONGF~10".
      std::u16string shortName = basis.stem.substr(0, 8 - std::min<size_t>(tail.size(), 7)) + tail;
      if (!basis.extension.empty()) shortName += u"." + basis.extension;
      shortNames[group[rank - 1].second] = std::move(shortName);
    }
  }
  return shortNames;
}

std::u16string ShortNameIn(std::u16string_view name, const std::vector<std::u16string>& siblings) {
  if (FitsShortName(name)) return std::u16string(name);
  const auto place = std::find(siblings.begin(), siblings.end(), name);
  // The search is exact, case included; a name that is not found comes back unchanged even though
  // it does not fit.
  if (place == siblings.end()) return std::u16string(name);
  return ShortNames(siblings)[static_cast<size_t>(place - siblings.begin())];
}

std::vector<std::u16string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::u16string> names;
  std::error_code ec;
  // An error ends the walk without a report, so a folder that cannot be read gives an empty list.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (auto name = WindowsNameFromHost(it->path().filename().string())) names.push_back(std::move(*name));
  return names;
}

}  // namespace platform
