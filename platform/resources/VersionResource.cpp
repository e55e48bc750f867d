/*
 * Turns the bytes of a version resource into a tree of blocks, the tree into plain structures, and
 * such structures back into bytes. ReadNode parses recursively and holds each block within the one
 * around it; ParseVersionResource and VerQueryValueW both walk the resulting tree and match keys
 * through KeyIs. A node's value is a view into the input, so those bytes must outlive the tree.
 * For writing, BeginNode and EndNode bracket a block, and its children are written between the two
 * calls.
 */
#include "platform/resources/VersionResource.h"

#include <algorithm>

#include "platform/resources/ByteReader.h"
#include "platform/resources/ResourceName.h"
#include "win/errors.h"
#include "win/text.h"

namespace platform {
namespace {

// The real tree is four levels deep; the bound keeps hostile nesting off the stack.
constexpr int kMaxDepth = 8;
constexpr WORD kText = 1;
constexpr WORD kBinary = 0;
constexpr size_t kNodeHeader = 6;
constexpr size_t kFixedFields = sizeof(VS_FIXEDFILEINFO) / sizeof(DWORD);

bool ReadNode(std::span<const BYTE> data, size_t start, int depth, VersionNode& node) {
  if (depth > kMaxDepth) return false;
  ByteReader reader(data, start);
  node.length = reader.Word();
  // A length below the header size could not describe a block, and a length of 0 would keep the
  // child loop of the enclosing call from advancing.
  if (!reader.Ok() || node.length < kNodeHeader || node.length > data.size() - start) return false;
  const size_t end = start + node.length;
  // Cuts the data at the block's end but keeps its beginning, so offsets and their four-byte
  // alignment still count from the root.
  reader = ByteReader(data.first(end), reader.Offset());
  node.valueLength = reader.Word();
  node.type = reader.Word();
  node.key = reader.String();
  reader.AlignDword();
  // Text is counted in UTF-16 units: a stored 6, for "Hello" and its terminator, takes 12 bytes.
  node.value = reader.Bytes(node.type == kText ? size_t{node.valueLength} * 2 : node.valueLength);
  reader.AlignDword();
  if (!reader.Ok()) return false;
  size_t offset = reader.Offset();
  while (offset < end) {
    VersionNode child;
    if (!ReadNode(data.first(end), offset, depth + 1, child)) return false;
    // Padding after the last child need not be counted in this block's length. A child at 40 with
    // length 30 ends at 70, which rounds up to 72; if the block itself ends at 70, the offset
    // stays there and the loop stops.
    offset = std::min(AlignUp4(offset + child.length), end);
    node.children.push_back(std::move(child));
  }
  return true;
}

bool KeyIs(const VersionNode& node, std::u16string_view key) {
  return ResourceName(node.key).Matches(ResourceName(std::u16string(key)));
}

std::u16string TextValue(const VersionNode& node) { return WideTextFromBytes(node.value); }

// Writes a block's header, key and value; EndNode sets its length once the children are written.
size_t BeginNode(std::vector<BYTE>& out, std::u16string_view key, WORD type, WORD valueLength,
                 std::span<const BYTE> value) {
  // Pads before a block instead of after it, so the padding counts towards the parent's length and
  // not towards the preceding sibling's.
  PadDword(out);
  const size_t start = out.size();
  PutWord(out, 0);
  PutWord(out, valueLength);
  PutWord(out, type);
  PutText(out, key);
  PadDword(out);
  out.insert(out.end(), value.begin(), value.end());
  return start;
}

// Stores the low byte first: 0x0134 becomes 34 01. A length above 0xFFFF loses its upper bits
// here, which BuildVersionResource catches by the total size.
void EndNode(std::vector<BYTE>& out, size_t start) {
  const size_t length = out.size() - start;
  out[start] = static_cast<BYTE>(length);
  out[start + 1] = static_cast<BYTE>(length >> 8);
}

// The order of the thirteen fields is the stored layout, 52 bytes in all; ReadFixed must take them
// in the same order.
std::vector<BYTE> FixedBytes(const VS_FIXEDFILEINFO& f) {
  const DWORD fields[kFixedFields] = {f.dwSignature,     f.dwStrucVersion,     f.dwFileVersionMS, f.dwFileVersionLS,
                                      f.dwProductVersionMS, f.dwProductVersionLS, f.dwFileFlagsMask, f.dwFileFlags,
                                      f.dwFileOS,        f.dwFileType,         f.dwFileSubtype,   f.dwFileDateMS,
                                      f.dwFileDateLS};
  std::vector<BYTE> bytes;
  for (DWORD v : fields) PutDword(bytes, v);
  return bytes;
}

VS_FIXEDFILEINFO ReadFixed(std::span<const BYTE> value) {
  ByteReader reader(value);
  DWORD fields[kFixedFields];
  for (DWORD& v : fields) v = reader.Dword();
  return VS_FIXEDFILEINFO{fields[0], fields[1], fields[2],  fields[3],  fields[4],  fields[5], fields[6],
                          fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
}

}  // namespace

std::optional<VersionNode> ParseVersionTree(std::span<const BYTE> data) {
  VersionNode root;
  if (!ReadNode(data, 0, 0, root)) return std::nullopt;
  return root;
}

std::optional<VersionResource> ParseVersionResource(std::span<const BYTE> data) {
  std::optional<VersionNode> root = ParseVersionTree(data);
  if (!root || !KeyIs(*root, u"VS_VERSION_INFO")) return std::nullopt;
  VersionResource resource;
  // Fixed information of another size or without the signature is left out, while strings and
  // translations are still read.
  if (root->value.size() == sizeof(VS_FIXEDFILEINFO)) {
    VS_FIXEDFILEINFO fixed = ReadFixed(root->value);
    if (fixed.dwSignature == VS_FFI_SIGNATURE) resource.fixed = fixed;
  }
  for (const VersionNode& block : root->children) {
    if (KeyIs(block, u"StringFileInfo")) {
      for (const VersionNode& table : block.children) {
        VersionStringTable strings{table.key, {}};
        for (const VersionNode& s : table.children) strings.strings.emplace_back(s.key, TextValue(s));
        resource.stringTables.push_back(std::move(strings));
      }
    } else if (KeyIs(block, u"VarFileInfo")) {
      for (const VersionNode& var : block.children) {
        if (!KeyIs(var, u"Translation")) continue;
        ByteReader reader(var.value);
        // A pair takes four bytes, language first; leftover bytes too short for a pair are
        // ignored.
        while (reader.Remaining() >= 4) {
          const WORD language = reader.Word();
          resource.translations.push_back({language, reader.Word()});
        }
      }
    }
  }
  return resource;
}

std::vector<BYTE> BuildVersionResource(const VersionResource& resource) {
  std::vector<BYTE> out;
  const std::vector<BYTE> fixed = resource.fixed ? FixedBytes(*resource.fixed) : std::vector<BYTE>{};
  const size_t root = BeginNode(out, u"VS_VERSION_INFO", kBinary, static_cast<WORD>(fixed.size()), fixed);
  if (!resource.stringTables.empty()) {
    const size_t fileInfo = BeginNode(out, u"StringFileInfo", kText, 0, {});
    for (const VersionStringTable& table : resource.stringTables) {
      const size_t tableStart = BeginNode(out, table.key, kText, 0, {});
      for (const auto& [key, text] : table.strings) {
        std::vector<BYTE> value;
        PutText(value, text);
        // BeginNode has written the block by the time EndNode measures it. The count includes the
        // terminator, so "Hello" gives 6.
        EndNode(out, BeginNode(out, key, kText, static_cast<WORD>(text.size() + 1), value));
      }
      EndNode(out, tableStart);
    }
    EndNode(out, fileInfo);
  }
  if (!resource.translations.empty()) {
    const size_t varInfo = BeginNode(out, u"VarFileInfo", kText, 0, {});
    std::vector<BYTE> pairs;
    for (const VersionTranslation& t : resource.translations) {
      PutWord(pairs, t.language);
      PutWord(pairs, t.codePage);
    }
    // Binary values are counted in bytes, so two pairs give 8.
    EndNode(out, BeginNode(out, u"Translation", kBinary, static_cast<WORD>(pairs.size()), pairs));
    EndNode(out, varInfo);
  }
  EndNode(out, root);
  // The root encloses all other blocks, so once the total fits 16 bits, the inner lengths and
  // value counts fit too.
  if (out.size() > 0xFFFF) return {};
  return out;
}

}  // namespace platform

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The block is what GetFileVersionInfoW filled: its root states its own length.
  const BYTE* bytes = static_cast<const BYTE*>(block);
  // No size is passed in, so the caller must supply at least as many readable bytes as the first
  // two bytes state.
  const size_t rootLength = static_cast<size_t>(bytes[0] | (bytes[1] << 8));
  std::optional<platform::VersionNode> root = platform::ParseVersionTree(std::span<const BYTE>(bytes, rootLength));
  if (!root) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const platform::VersionNode* node = &*root;
  std::u16string_view path(subBlock);
  while (!path.empty()) {
    const size_t separator = path.find(u'\\');
    const std::u16string_view part = path.substr(0, separator);
    path = separator == std::u16string_view::npos ? std::u16string_view() : path.substr(separator + 1);
    // Skips the empty piece before a leading backslash: "\" alone stays at the root, and
    // "\VarFileInfo\Translation" goes down two levels.
    if (part.empty()) continue;
    auto it = std::find_if(node->children.begin(), node->children.end(),
                           [&](const platform::VersionNode& child) { return platform::KeyIs(child, part); });
    if (it == node->children.end()) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
    node = &*it;
  }
  // The root answers with the fixed information, so a query for it fails when its value does not
  // have that size.
  if (node == &*root && node->value.size() != sizeof(VS_FIXEDFILEINFO)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  *buffer = const_cast<BYTE*>(node->value.data());
  // The pointer set above leads into the caller's block and not into the local tree, so it
  // outlives this call. The length is in characters for text and in bytes for binary.
  if (length != nullptr) *length = node->value.empty() ? 0 : node->valueLength;
  return TRUE;
}
