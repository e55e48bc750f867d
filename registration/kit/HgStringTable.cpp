#include "registration/kit/HgStringTable.h"

#include <memory>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringTableMgr.h"

namespace {

constexpr std::size_t kMaxTableLine = 2048;

// \n, \r and \t become their characters; any other backslash stays with what follows it.
std::u16string Unescape(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char16_t next = text[++i];
    switch (next) {
      case u'n': out.push_back(u'\n'); break;
      case u'r': out.push_back(u'\r'); break;
      case u't': out.push_back(u'\t'); break;
      default:
        out.push_back(u'\\');
        out.push_back(next);
    }
  }
  return out;
}

}  // namespace

HgStringTable* HgStringTable::Read(HgStrStream& stream) {
  const std::u16string section = ReadWord(stream);
  const std::u16string language = ReadWord(stream);
  auto table = std::make_unique<HgStringTable>(FourCharCode(section), FourCharCode(language));
  stream.GetLine(kMaxTableLine);
  while (true) {
    // Blank lines after the last entry lead to the next directive, not to a failed number.
    SkipWhiteSpace(stream);
    if (stream.AtEnd() || stream.Peek() == u'>') break;
    const std::optional<LONG> id = ReadNumber(stream);
    if (!id) {
      // A line that starts with no number is skipped.
      stream.Clear();
      stream.GetLine(kMaxTableLine);
      continue;
    }
    // An entry without text never takes the next line for its own.
    SkipBlanksOnLine(stream);
    table->Add(*id, Unescape(ReadScriptLine(stream, kMaxTableLine)));
  }
  return StringTableMgr::Instance().Add(std::move(table));
}

void HgStringTable::Add(LONG id, std::u16string_view text) {
  if (text.empty()) return;
  ids_.Add(id);
  texts_.AddString(text);
}

const std::u16string* HgStringTable::Lookup(LONG id) const {
  for (int i = ids_.GetCount() - 1; i >= 0; --i)
    if (*ids_.GetAt(i) == id) return texts_.GetAt(i);
  return nullptr;
}
