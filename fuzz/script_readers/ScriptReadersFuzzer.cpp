// Page scripts come from resources and from downloaded updates. The input picks a sequence of
// the script readers and runs it over its text: every read must respect its maximum, leave the
// stream inside the text and moving forward, and give what its kind promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "registration/kit/FourCharCode.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/TextReference.h"

namespace {

// Taken as a modulus, so an input runs 0 to 63 steps.
constexpr std::size_t kMaxSteps = 64;

bool HasSpace(std::u16string_view text) {
  for (char16_t c : text)
    if (IsScriptSpace(c)) return true;
  return false;
}

// The digits the reader consumed must spell the value it gave.
void CheckDecimal(std::u16string_view consumed, LONG value) {
  // Reduces the consumed text to the form std::to_string gives: one sign goes, then leading zeros,
  // but never the last character. "+007" becomes "7" and "-000" becomes "0".
  if (!consumed.empty() && (consumed[0] == u'+' || consumed[0] == u'-')) consumed.remove_prefix(1);
  while (consumed.size() > 1 && consumed[0] == u'0') consumed.remove_prefix(1);
  // Widened before negating, because the lowest LONG has no positive counterpart in its own type.
  const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  const std::string digits = std::to_string(magnitude);
  fuzz::Check(consumed == std::u16string(digits.begin(), digits.end()), "a number read is not the digits consumed");
}

// Decodes a copy, so the result can be held against the untouched text.
void CheckHexDecoding(const std::u16string& text) {
  std::u16string decoded = text;
  DecodeHexEscapes(decoded);
  fuzz::Check(decoded.size() <= text.size(), "decoding escapes made a text longer");
  // Equality is demanded only when neither spelling of the escape mark occurs; a text with a mark
  // may change or stay as it is.
  if (text.find(u"\\x") == std::u16string::npos && text.find(u"\\X") == std::u16string::npos)
    fuzz::Check(decoded == text, "decoding changed a text without escapes");
}

bool InRange(LONG value) {
  return value >= -PageScriptSettings::kMaxCoordinate && value <= PageScriptSettings::kMaxCoordinate;
}

bool Equal(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A refused rectangle leaves the reference alone; a read one becomes it and stays in range.
void CheckRectangle(HgStrStream& stream, bool relative) {
  PageScriptSettings& settings = PageScriptSettings::Get();
  settings.relativePositions = relative;
  // A copy, not a reference: the read below may replace lastRect, and the old value is needed to
  // show that a refusal left it alone.
  const RECT last = settings.lastRect;
  if (const auto rect = ReadRectArgument(stream)) {
    fuzz::Check(Equal(*rect, settings.lastRect), "a rectangle read is not the new reference");
    for (LONG value : {rect->left, rect->top, rect->right, rect->bottom})
      fuzz::Check(InRange(value), "a rectangle read leaves the coordinate range");
  } else {
    fuzz::Check(Equal(last, settings.lastRect), "a refused rectangle moved the reference");
  }
  // A refusal may leave the stream failed; clearing it lets the steps that follow still read.
  stream.Clear();
}

// Runs one reader, chosen by the remainder of op, so op 19 gives case 8. The size byte is the
// reader's maximum, or picks a variant where the reader takes none.
void Step(HgStrStream& stream, std::u16string_view text, std::uint8_t op, std::uint8_t size) {
  switch (op % 11) {
    case 0:
      SkipWhiteSpace(stream);
      fuzz::Check(!IsScriptSpace(stream.Peek()), "white space is left after skipping it");
      break;
    case 1: {
      const std::u16string word = ReadWord(stream, size);
      fuzz::Check(word.size() <= size, "a word is longer than its maximum");
      fuzz::Check(!HasSpace(word), "a word holds white space");
      break;
    }
    case 2: {
      const std::u16string token = ReadToken(stream, size);
      fuzz::Check(token.size() <= size, "a token is longer than its maximum");
      CheckHexDecoding(token);
      break;
    }
    case 3: {
      SkipWhiteSpace(stream);
      // Taken after the white space, so the text from here to the new position is the number
      // alone, and a failed read must come back to exactly this place.
      const std::size_t start = stream.Position();
      if (const auto value = ReadNumber(stream))
        CheckDecimal(text.substr(start, stream.Position() - start), *value);
      else
        fuzz::Check(stream.Failed() && stream.Position() == start, "a failed number does not fail where it began");
      stream.Clear();
      break;
    }
    case 4:
      if (!ReadHexNumber(stream)) fuzz::Check(stream.Failed(), "a failed hex number leaves the stream good");
      stream.Clear();
      break;
    case 5: {
      const std::u16string line = ReadScriptLine(stream, size);
      // The maximum counts one place beyond the text: size 10 allows 9 characters, while sizes 0
      // and 1 both allow only an empty line.
      fuzz::Check(line.size() + 1 <= (size == 0 ? 1 : size), "a line is longer than its maximum");
      fuzz::Check(line.empty() || !IsScriptSpace(line.back()), "a script line ends in white space");
      break;
    }
    case 6: {
      // An odd size ends the line at a newline, an even one at the closing bracket.
      const std::u16string line = stream.GetLine(size, static_cast<char16_t>(size % 2 ? u'\n' : u'>'));
      fuzz::Check(line.size() + 1 <= (size == 0 ? 1 : size), "a line is longer than its maximum");
      break;
    }
    case 7:
      FourCharCode::Read(stream);
      break;
    case 8:
      // The one step allowed to move the stream back; the caller exempts this same remainder from
      // its forward check, so the two must change together.
      stream.Unget();
      return;
    case 9: {
      const std::u16string argument = ReadTextArgument(stream);
      fuzz::Check(argument.size() < 1024, "a text argument is longer than its maximum");
      break;
    }
    case 10:
      CheckRectangle(stream, size % 2 == 0);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  fuzz::FuzzInput input(data, size);
  // Each step takes two bytes, an op and a size. They come off the front of the input before the
  // rest becomes the text.
  const auto steps = input.Bytes(2 * (input.Byte() % kMaxSteps));
  const std::u16string text = input.RestText16();
  HgStrStream stream(text);
  for (std::size_t i = 0; i + 1 < steps.size(); i += 2) {
    const std::size_t before = stream.Position();
    Step(stream, text, steps[i], steps[i + 1]);
    fuzz::Check(stream.Position() <= text.size(), "a read left the stream beyond its text");
    if (steps[i] % 11 != 8) fuzz::Check(stream.Position() >= before, "a read moved the stream back");
  }
  StringTableMgr::Instance().DeleteAll();
  // The settings object outlives this call and holds the mode and last rectangle that
  // CheckRectangle left, which would otherwise make the next input's result depend on this one.
  PageScriptSettings::Get().ResetAll();
  return 0;
}
