/*
 * Turns the raw records that TAPI fills in into plain values, or nothing when a record does not
 * hold together. UsedRecordPart first cuts the buffer to the part the record says it used,
 * RecordVariablePart then finds a variable part inside that, and the public readers convert what
 * remains. Fields are read as little-endian bytes, so the buffer needs no alignment.
 */
#include "registration/delivery/TapiReplies.h"

#include <cstddef>

#include "win/byteorder.h"
#include "win/tapi.h"
#include "win/text.h"

namespace {

// The bytes the record used, when its used size lies within the buffer and covers `fixed`.
std::optional<std::span<const BYTE>> UsedRecordPart(std::span<const BYTE> record, std::size_t fixed) {
  // The size field is at bytes 8 to 11, so at least 12 bytes are needed to read it. The other
  // records read here begin with the same three size fields, so VARSTRING's offsets serve for all
  // of them.
  if (record.size() < offsetof(VARSTRING, dwStringFormat) || fixed > record.size()) return std::nullopt;
  const DWORD used = platform::GetLittleEndian<DWORD>(&record[offsetof(VARSTRING, dwUsedSize)]);
  if (used < fixed || used > record.size()) return std::nullopt;
  return record.first(used);
}

DWORD RecordField(std::span<const BYTE> used, std::size_t offset) {
  return platform::GetLittleEndian<DWORD>(&used[offset]);
}

// A variable part named by its size and offset fields; it must lie after the fixed part.
std::optional<std::span<const BYTE>> RecordVariablePart(std::span<const BYTE> used, std::size_t fixed,
                                                  std::size_t sizeField, std::size_t offsetField) {
  const std::size_t size = RecordField(used, sizeField);
  const std::size_t offset = RecordField(used, offsetField);
  // An absent part is an empty span and not an error, whatever its offset field holds.
  if (size == 0) return std::span<const BYTE>();
  // Subtracting after the offset check cannot wrap, as adding offset and size could. With 100
  // bytes used, offset 90 and size 20, 20 is more than the 10 left and the part is refused.
  if (offset < fixed || offset > used.size() || size > used.size() - offset) return std::nullopt;
  return used.subspan(offset, size);
}

std::optional<std::span<const BYTE>> VarStringPart(std::span<const BYTE> record) {
  const auto used = UsedRecordPart(record, sizeof(VARSTRING));
  if (!used) return std::nullopt;
  return RecordVariablePart(*used, sizeof(VARSTRING), offsetof(VARSTRING, dwStringSize),
                      offsetof(VARSTRING, dwStringOffset));
}

}  // namespace

std::optional<DWORD> ReadNeededSize(std::span<const BYTE> record) {
  // Needs just the first two fields and ignores the used size, so it also works on a record whose
  // buffer was too small for the full answer.
  if (record.size() < offsetof(VARSTRING, dwUsedSize)) return std::nullopt;
  return platform::GetLittleEndian<DWORD>(&record[offsetof(VARSTRING, dwNeededSize)]);
}

std::optional<DevCapsInfo> ReadDevCaps(std::span<const BYTE> record) {
  // Everything up to the media modes, which the list reads.
  constexpr std::size_t kNeeded = offsetof(LINEDEVCAPS, dwMediaModes) + sizeof(DWORD);
  const auto used = UsedRecordPart(record, kNeeded);
  if (!used) return std::nullopt;
  // The fixed part is taken to end after the media modes and not at sizeof(LINEDEVCAPS), so a
  // record that used no more than that is still accepted.
  const auto name = RecordVariablePart(*used, kNeeded, offsetof(LINEDEVCAPS, dwLineNameSize),
                                 offsetof(LINEDEVCAPS, dwLineNameOffset));
  if (!name) return std::nullopt;
  DevCapsInfo info;
  info.lineName = platform::WideTextFromBytes(*name);
  info.mediaModes = RecordField(*used, offsetof(LINEDEVCAPS, dwMediaModes));
  return info;
}

std::optional<DWORD> ReadLineDeviceId(std::span<const BYTE> record) {
  const auto part = VarStringPart(record);
  if (!part || part->size() < sizeof(DWORD)) return std::nullopt;
  return platform::GetLittleEndian<DWORD>(part->data());
}

std::optional<HANDLE> ReadCommHandle(std::span<const BYTE> record) {
  const auto part = VarStringPart(record);
  // A handle is 4 bytes in a 32-bit build and 8 in a 64-bit one; an empty or shorter part gives
  // nothing rather than a partial handle.
  if (!part || part->size() < sizeof(HANDLE)) return std::nullopt;
  return reinterpret_cast<HANDLE>(platform::GetLittleEndian<UINT_PTR>(part->data()));
}

std::optional<std::u16string> ReadDialableString(std::span<const BYTE> record) {
  const auto used = UsedRecordPart(record, sizeof(LINETRANSLATEOUTPUT));
  if (!used) return std::nullopt;
  const auto part = RecordVariablePart(*used, sizeof(LINETRANSLATEOUTPUT), offsetof(LINETRANSLATEOUTPUT, dwDialableStringSize),
                                 offsetof(LINETRANSLATEOUTPUT, dwDialableStringOffset));
  if (!part) return std::nullopt;
  return platform::WideTextFromBytes(*part);
}
