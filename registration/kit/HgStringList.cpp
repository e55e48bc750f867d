#include "registration/kit/HgStringList.h"

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"

namespace {
constexpr std::size_t kMaxListLine = 1000;
}  // namespace

std::unique_ptr<HgStringList> HgStringList::Read(HgStrStream& stream) {
  int ending = HgStrStream::kEnd;
  auto list = std::make_unique<HgStringList>(ReadToken(stream, kMaxTokenLength, &ending));
  if (ending != u'\n') stream.GetLine(kMaxListLine);
  while (!stream.AtEnd() && stream.Peek() != u'>') {
    std::u16string line = ReadScriptLine(stream, kMaxListLine);
    DecodeHexEscapes(line);
    if (line == u"_")
      list->AddString(u"");
    else
      list->AddText(line);
  }
  return list;
}

void HgStringList::CopyItem(int index, WCHAR* buffer, std::size_t max) const {
  if (buffer == nullptr || max == 0) return;
  const std::u16string* item = GetAt(index);
  const std::size_t copied = item != nullptr ? item->copy(buffer, max - 1) : 0;
  buffer[copied] = u'\0';
}

std::u16string* HgStringList::SetItemText(int index, std::u16string_view text) {
  std::u16string* item = GetAt(index);
  if (item != nullptr) *item = text;
  return item;
}

void HgStringList::AddText(std::u16string_view text) {
  if (!text.empty()) AddString(text);
}

void HgStringList::AddAll(const HgStringList* other) {
  if (other == nullptr || other == this) return;
  for (const auto& item : *other) AddText(item);
}

void HgStringList::AddFromStream(HgStrStream& stream, const TextResolver& resolve) {
  SkipWhiteSpace(stream);
  if (stream.Peek() != u'(') {
    AddString(resolve(ReadToken(stream)));
    return;
  }
  stream.Get();
  while (true) {
    SkipWhiteSpace(stream);
    if (stream.Peek() == u',') stream.Get();
    AddString(resolve(ReadToken(stream)));
    SkipWhiteSpace(stream);
    if (stream.Peek() == u')' || stream.AtEnd()) break;
  }
  stream.Get();
}
