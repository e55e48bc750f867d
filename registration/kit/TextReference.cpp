/*
 * Turns script arguments into their final text, replacing a reference to a string-table entry by
 * that entry.
 */
#include "registration/kit/TextReference.h"

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringTableMgr.h"

namespace {
constexpr std::size_t kMaxTextArgument = 1024;
}  // namespace

std::u16string ResolveTextReference(std::u16string_view text) {
  // "=CAPT:1" has seven characters and is looked up; "=CAPT:" has six and stays literal.
  if (text.size() <= 6 || text[0] != u'=' || text[5] != u':') return std::u16string(text);
  HgStrStream number{std::u16string(text.substr(6))};
  // Without a readable number the position is 0, which gives an empty text.
  return GetTableStringAt(FourCharCode(text.substr(1, 4)), ReadNumber(number).value_or(0));
}

namespace {
std::u16string ReadRestAsTextArgument(HgStrStream& stream) {
  std::u16string text = ReadScriptLine(stream, kMaxTextArgument);
  // Decoding follows the trimming, so a final \x20 survives as a blank, and precedes the look-up,
  // so an escaped reference is resolved too.
  return ResolveTextReference(DecodeHexEscapes(text));
}
}  // namespace

std::u16string ReadTextArgument(HgStrStream& stream) {
  SkipWhiteSpace(stream);
  return ReadRestAsTextArgument(stream);
}

std::u16string ReadLineTextArgument(HgStrStream& stream) {
  SkipBlanksOnLine(stream);
  return ReadRestAsTextArgument(stream);
}
