/*
 * Decodes string table blocks and serves LoadStringW from them. A string id selects a block and a
 * slot in it; the block is found as an RT_STRING resource, parsed afresh on each call, and the
 * slot's text is copied out or pointed to.
 */
#include "platform/resources/StringTable.h"

#include <algorithm>

#include "platform/resources/ByteReader.h"
#include "win/errors.h"
#include "win/resources.h"

namespace platform {

std::optional<StringBlock> ParseStringBlock(std::span<const BYTE> data) {
  StringBlock block;
  ByteReader reader(data);
  for (StringTableEntry& entry : block) {
    if (reader.Remaining() == 0) break;
    const WORD length = reader.Word();
    // Taken after the length word, so it marks the first character.
    entry.offset = reader.Offset();
    std::span<const BYTE> chars = reader.Bytes(size_t{length} * 2);
    if (!reader.Ok()) return std::nullopt;
    entry.text.resize(length);
    for (size_t i = 0; i < length; ++i) entry.text[i] = static_cast<char16_t>(chars[2 * i] | (chars[2 * i + 1] << 8));
  }
  return block;
}

}  // namespace platform

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int cchBufferMax) {
  if (buffer == nullptr || cchBufferMax < 0 || id > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Leaves an empty string behind if a later step fails. With a count of 0 the buffer receives a
  // pointer instead, so it is not touched here.
  if (cchBufferMax > 0) buffer[0] = 0;
  // String 35 lies in block 3, which holds 32 to 47, at slot 35 & 15 = 3.
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(platform::StringBlockId(id)), RT_STRING);
  if (resource == nullptr) return 0;
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  std::optional<platform::StringBlock> block =
      platform::ParseStringBlock(std::span<const BYTE>(data, SizeofResource(instance, resource)));
  if (!block) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  const platform::StringTableEntry& entry = (*block)[id & 15];
  const int length = static_cast<int>(entry.text.size());
  // An empty slot and a missing string look the same in a block, so both count as not found.
  if (length == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // With a count of 0 the caller gets a pointer into the resource itself. That text has no
  // terminator, so the returned length is needed to read it.
  if (cchBufferMax == 0) {
    *reinterpret_cast<LPCWSTR*>(buffer) = reinterpret_cast<LPCWSTR>(data + entry.offset);
    return length;
  }
  // One place is kept for the terminator: 10 characters into a buffer of 5 copies 4 and returns 4.
  const int copied = std::min(length, cchBufferMax - 1);
  std::copy_n(entry.text.data(), copied, buffer);
  buffer[copied] = 0;
  return copied;
}
