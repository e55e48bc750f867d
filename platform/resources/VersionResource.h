// Version resources (RT_VERSION): a tree of blocks, each a length, a value length, a type (1 for
// text, 0 for binary), a key, its value and its children, every part on a four-byte boundary.
// The root "VS_VERSION_INFO" holds the fixed file information; "StringFileInfo" holds one block
// of strings per language and code page ("040904b0"); "VarFileInfo\Translation" lists those pairs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "win/resources.h"

namespace platform {

struct VersionNode {
  WORD length = 0;             // of the block with its children, as stored
  std::u16string key;
  WORD type = 0;
  WORD valueLength = 0;        // as stored: characters for text, bytes for binary
  std::span<const BYTE> value; // the stored value bytes
  std::vector<VersionNode> children;
};

// The tree within the root block's own length. Nothing when a block's length, key or value runs
// past the block that holds it.
std::optional<VersionNode> ParseVersionTree(std::span<const BYTE> data);

struct VersionTranslation {
  WORD language = 0;
  WORD codePage = 0;
};

struct VersionStringTable {
  std::u16string key;  // language and code page in hexadecimal, as "040904b0"
  std::vector<std::pair<std::u16string, std::u16string>> strings;
};

struct VersionResource {
  std::optional<VS_FIXEDFILEINFO> fixed;
  std::vector<VersionStringTable> stringTables;
  std::vector<VersionTranslation> translations;
};

std::optional<VersionResource> ParseVersionResource(std::span<const BYTE> data);
// The bytes of a version resource, laid out as the resource compiler lays them out; empty when
// they would not fit the 16-bit block lengths.
std::vector<BYTE> BuildVersionResource(const VersionResource& resource);

}  // namespace platform
