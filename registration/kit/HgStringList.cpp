#include "registration/kit/HgStringList.h"

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"

namespace {

constexpr std::size_t kMaxListLine = 1000;

// White space inside a parenthesised list; false, with the stream failed there, where the list
// runs into the end of the text or into the script's next directive line.
bool SkipWithinList(HgStrStream& stream) {
  SkipWhiteSpace(stream);
  if (!stream.AtEnd() && !(stream.Peek() == u'>' && stream.AtLineStart())) return true;
  stream.Fail(stream.Position());
  return false;
}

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

bool HgStringList::AddFromStream(HgStrStream& stream, const TextResolver& resolve) {
  SkipWhiteSpace(stream);
  if (stream.Peek() != u'(') {
    AddString(resolve(ReadToken(stream)));
    return true;
  }
  stream.Get();
  if (!SkipWithinList(stream)) return false;
  while (stream.Peek() != u')') {
    if (stream.Peek() == u',') {
      stream.Get();
      if (!SkipWithinList(stream)) return false;
    }
    // An unquoted item ends at the separator or the closing parenthesis as well.
    AddString(resolve(ReadToken(stream, kMaxTokenLength, nullptr, u",)")));
    if (!SkipWithinList(stream)) return false;
  }
  stream.Get();
  return true;
}
