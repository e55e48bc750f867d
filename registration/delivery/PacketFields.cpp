/*
 * Turns a field list into packet payload and back. Writing appends one binary entry per field that
 * the flags let through and closes with an end entry; reading walks the entries by offset until
 * that end entry or the end of the payload. The two directions have separate flag sets that share
 * the value 1, so a flag is meaningful only to the function it was defined for.
 */
#include "registration/delivery/PacketFields.h"

#include <cstring>
#include <string>
#include <vector>

#include "registration/delivery/Packet.h"
#include "registration/kit/Displayer.h"
#include "registration/kit/FieldList.h"
#include "win/text.h"

namespace {

constexpr char kEndEntryCode[] = "ZZZZ";

bool IsLowerAsciiCodeByte(BYTE byte) { return byte >= 'a' && byte <= 'z'; }

bool WritingSkips(const FourCharCode& code, int flags) {
  const BYTE first = code.At(0);
  return ((flags & kFieldsSkipLowerCase) != 0 && IsLowerAsciiCodeByte(first)) ||
         ((flags & kFieldsSkipUnderscore) != 0 && first == '_');
}

bool ReadingSkips(BYTE first, int flags) {
  return (flags & kFieldsSkipPrivate) != 0 && (first == ';' || first == '_' || IsLowerAsciiCodeByte(first));
}

void AppendFieldEntry(Packet& packet, const Field& field) {
  std::vector<BYTE> entry;
  field.WriteBinary(entry);
  packet.Append(entry.data(), static_cast<LONG>(entry.size()));
}

}  // namespace

void WriteFieldsToPacket(Packet* packet, const FieldList* list, int flags) {
  if (packet == nullptr || list == nullptr) return;
  for (const auto& field : *list) {
    if (!WritingSkips(field->GetCode(), flags)) AppendFieldEntry(*packet, *field);
  }
  AppendFieldEntry(*packet, Field(FourCharCode(std::string_view(kEndEntryCode)), u":"));
}

void ReadFieldsFromPacket(Packet* packet, Displayer* displayer, FieldList* list, int flags) {
  if (list != nullptr) list->RemoveAll();
  if (packet == nullptr) return;
  const BYTE* bytes = packet->Data();
  const std::size_t used = packet->UsedLength();
  // The entries end where the checksum begins; the last entry may start at used - 3.
  const std::size_t end = packet->Finished() && used >= 2 ? used - 2 : used;
  // The second bound demands room for the code and its colon before either is looked at.
  for (std::size_t at = Packet::kHeaderBytes; at + 3 <= used && at + 5 <= end;) {
    const char* code = reinterpret_cast<const char*>(bytes + at);
    if (std::memcmp(code, kEndEntryCode, 4) == 0) break;
    const char* value = code + 5;
    // The search for the NUL stops at the payload's end, so an unterminated last value is cut
    // there.
    const std::size_t length = strnlen(value, end - at - 5);
    // Moves on before the skip test, or a skipped entry would be read forever. A two-character
    // value at offset 8 leads to 8 + 5 + 2 + 1 = 16.
    at += 5 + length + 1;
    if (ReadingSkips(static_cast<BYTE>(code[0]), flags)) continue;
    const std::u16string text = platform::Utf8ToWide(std::string_view(value, length));
    const FourCharCode fieldCode{std::string_view(code, 4)};
    if (displayer != nullptr) displayer->WriteString(u"< " + fieldCode.Text() + u" >  " + text, true);
    if (list != nullptr) list->SetValue(fieldCode, text);
  }
}
