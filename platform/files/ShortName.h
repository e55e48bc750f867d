// 8.3 names, computed from a folder's names so that the same folder always gives the same answer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Up to eight letters, optionally a dot and up to three more, none of them a blank or a
// letter the 8.3 form lacks ("." and ".." fit too). Case does not matter.
bool FitsShortName(std::u16string_view name);
// The 8.3 forms of all the names of one folder, in the same order.
std::vector<std::u16string> ShortNames(const std::vector<std::u16string>& names);
// The 8.3 form of `name` among `siblings`, the names of its folder (name among them). A name
// that fits is its own short name; any other becomes the first letters of its stem, "~", its
// rank among the siblings of the same stem and extension (in upper-case name order), a dot and
// up to three letters of its extension.
std::u16string ShortNameIn(std::u16string_view name, const std::vector<std::u16string>& siblings);
// The names of a host folder that programs can see.
std::vector<std::u16string> FolderNames(const std::filesystem::path& folder);

}  // namespace platform
