// Fields in their text form (stored data files, command-line overrides, server records): entries
// ended by tabs, parsed into a field list, then moved and reordered as the wizard does. The list
// must keep one field per code with the last value given, write a text form that parses back
// into the same list, and write byte forms that hold code, colon, UTF-8 value and NUL.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/Utf16Checks.h"
#include "registration/kit/Conversions.h"
#include "registration/kit/FieldList.h"

namespace {

std::vector<std::u16string> SplitAtTabs(const std::u16string& text) {
  std::vector<std::u16string> entries;
  std::size_t start = 0;
  for (std::size_t tab = text.find(u'\t'); tab != std::u16string::npos; tab = text.find(u'\t', start)) {
    entries.push_back(text.substr(start, tab - start));
    start = tab + 1;
  }
  entries.push_back(text.substr(start));
  return entries;
}

DWORD CodeKey(const FourCharCode& code) {
  BYTE bytes[4];
  code.CopyBytes(bytes);
  return fuzz::FuzzInput(bytes, sizeof(bytes)).Word32();
}

// A code's text form is its bytes as characters; a tab would end the entry and a NUL the code.
bool WritableCode(const FourCharCode& code) {
  for (int i = 0; i < 4; ++i)
    if (code.At(i) == '\t' || code.At(i) == 0) return false;
  return true;
}

FieldList Parse(const std::u16string& text) {
  FieldList list;
  for (const auto& entry : SplitAtTabs(text)) {
    Field field;
    if (field.Parse(entry)) list.SetField(field);
  }
  return list;
}

bool SameFields(const FieldList& a, const FieldList& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 1; i <= a.GetCount(); ++i)
    if (!(a.GetAt(i)->GetCode() == b.GetAt(i)->GetCode()) || a.GetAt(i)->GetValue() != b.GetAt(i)->GetValue())
      return false;
  return true;
}

void CheckParsed(const FieldList& list, const std::u16string& text) {
  std::map<DWORD, std::u16string> last;
  for (const auto& entry : SplitAtTabs(text))
    if (entry.size() >= 5 && entry[4] == u':') last[CodeKey(FourCharCode(std::u16string_view(entry).substr(0, 4)))] = entry.substr(5);
  fuzz::Check(static_cast<std::size_t>(list.GetCount()) == last.size(), "a field list holds a code twice, or lost one");
  for (const auto& [code, value] : last) {
    fuzz::Check(list.GetValue(FourCharCode::FromValue(code)) == value, "a field list does not hold the last value given for a code");
  }
}

// The byte form of a field with its value cut at a NUL, which the form cannot carry.
void CheckBytes(const Field& field) {
  std::vector<BYTE> packet;
  field.WriteBinary(packet);
  BYTE code[4];
  field.GetCode().CopyBytes(code);
  fuzz::Check(packet.size() >= 6 && std::equal(code, code + 4, packet.begin()) && packet[4] == ':' && packet.back() == 0,
              "a field's byte form is not code, colon, value and NUL");
  const std::string utf8(packet.begin() + 5, packet.end() - 1);
  fuzz::Check(utf8.find('\0') == std::string::npos, "a field's byte form holds a NUL inside its value");
  const std::u16string value = field.GetValue();
  if (fuzz::IsPlainUtf16(value)) fuzz::Check(Utf8ToWideDup(utf8.c_str()) == value, "a field's byte form does not decode to its value");
}

void CheckCopies(const Field& field, std::size_t size) {
  std::vector<WCHAR> text(size + 1, u'#');
  const std::size_t copied = field.CopyValue(text.data(), size);
  fuzz::Check(text[size] == u'#', "CopyValue wrote past its buffer");
  fuzz::Check(size == 0 || (copied < size && text[copied] == u'\0'), "CopyValue's text is not terminated");
  std::vector<BYTE> bytes(size + 1, 0xA5);
  const std::size_t written = field.CopyValueBytes(bytes.data(), size);
  fuzz::Check(bytes[size] == 0xA5 && written <= size && written % 2 == 0, "CopyValueBytes wrote past its buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 13) return 0;
  fuzz::FuzzInput input(data, size);
  const std::size_t copySize = input.Byte();
  const int from = input.Byte() % 8;
  const int to = input.Byte() % 8;
  const std::u16string text = input.RestText16();

  FieldList list = Parse(text);
  CheckParsed(list, text);
  FieldList moved(list);
  moved.Move(from, to);
  FieldList reordered(list);
  reordered.OrderLike(&moved);
  fuzz::Check(SameFields(reordered, moved), "a list ordered like its own reordering differs from it");

  bool writable = true;
  std::u16string written;
  for (const auto& field : moved) {
    writable = writable && WritableCode(field->GetCode());
    field->WriteText(written);
    CheckBytes(*field);
    CheckCopies(*field, copySize);
  }
  if (writable) fuzz::Check(SameFields(Parse(written), moved), "a field list's text form parses into another list");
  return 0;
}
