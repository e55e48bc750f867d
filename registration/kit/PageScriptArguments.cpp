/*
 * Reads the arguments of one building directive into a PageScriptArguments record.
 * ReadBuildArguments passes the stream to Read, which picks a chain of ArgumentReader calls by the
 * directive number; the order of the calls is the order of the arguments in the script. The calls
 * share one success flag, so after the first failure the later ones take nothing from the stream.
 * A rectangle may move the process-wide reference of relative coordinates, so a failed read puts
 * that reference back.
 */
#include "registration/kit/PageScriptArguments.h"

#include <cstdint>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/PageScriptKeywords.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/TextReference.h"

namespace {

constexpr std::size_t kMaxWindTitle = 100;
constexpr std::size_t kMaxToggleCaption = 99;
constexpr std::size_t kMaxEditText = 100;
constexpr std::size_t kMaxHolderValue = 256;
constexpr std::size_t kMaxBoxTitle = 512;
constexpr std::size_t kMaxSkippedLine = 512;

bool AtLineEnd(const HgStrStream& stream) {
  return stream.AtEnd() || stream.Peek() == u'\r' || stream.Peek() == u'\n';
}

// Reads the arguments of one directive in order; the first one that does not read ends it.
class ArgumentReader {
 public:
  ArgumentReader(HgStrStream& stream, PageScriptArguments& arguments) : stream_(stream), arguments_(arguments) {}

  // The code is stored without a check, so this step cannot end the reading.
  ArgumentReader& Code() {
    if (ok_) arguments_.code = FourCharCode::Read(stream_);
    return *this;
  }
  ArgumentReader& Rect() {
    if (!ok_) return *this;
    const auto rect = ReadRectArgument(stream_);
    ok_ = rect.has_value();
    if (ok_) arguments_.rect = *rect;
    return *this;
  }
  // Plain decimals, no relative coordinates; without a size only the corner.
  ArgumentReader& PlainRect(bool withSize) {
    // Zeros stand for a missing size: "12 30" alone gives (12, 30, 12, 30).
    std::int64_t values[4] = {};
    for (int i = 0; i < (withSize ? 4 : 2) && ok_; ++i) values[i] = Number().value_or(0);
    if (!ok_) return *this;
    // Added in 64 bits, since two LONGs could overflow a LONG. 10 20 300 40 gives right 310 and
    // bottom 60.
    const std::int64_t right = values[0] + values[2];
    const std::int64_t bottom = values[1] + values[3];
    // The sums are checked as well as the numbers read, so the casts to LONG below lose nothing.
    for (std::int64_t value : {values[0], values[1], values[2], values[3], right, bottom})
      ok_ = ok_ && PageScriptSettings::CoordinateInRange(value);
    if (ok_)
      arguments_.rect = RECT{static_cast<LONG>(values[0]), static_cast<LONG>(values[1]), static_cast<LONG>(right),
                             static_cast<LONG>(bottom)};
    return *this;
  }
  ArgumentReader& Long(LONG& value) {
    value = Number().value_or(0);
    return *this;
  }
  ArgumentReader& Unsigned(DWORD& value) {
    const LONG number = Number().value_or(0);
    // A negative number is refused, since the cast would turn -1 into 4294967295.
    if (number < 0) ok_ = false;
    value = static_cast<DWORD>(number);
    return *this;
  }
  ArgumentReader& Flags() {
    if (!ok_) return *this;
    const auto flags = ReadHexNumber(stream_);
    ok_ = flags.has_value();
    arguments_.flags = flags.value_or(0);
    return *this;
  }
  ArgumentReader& Word(std::u16string& value) {
    if (ok_) value = ReadWord(stream_);
    return *this;
  }
  // Keeps the character that ended the token, because the steps after it must know whether the
  // line is already over.
  ArgumentReader& Token(std::u16string& value) {
    if (ok_) value = ReadToken(stream_, kMaxTokenLength, &tokenEnding_);
    return *this;
  }
  ArgumentReader& Text() {
    if (ok_) arguments_.text = ReadLineTextArgument(stream_);
    return *this;
  }
  // The rest of the line after blanks, at most max characters, trailing white space removed;
  // empty when a token just ended the line.
  ArgumentReader& RestOfLine(std::u16string& value, std::size_t max) {
    // Reading on after a token that ended the line would take the next script line as this value.
    if (!ok_ || TokenEndedLine()) return *this;
    SkipBlanksOnLine(stream_);
    value = ReadScriptLine(stream_, max + 1);
    return *this;
  }
  // A title on the directive's own line after a blank: any token (quoted false, after a token)
  // or one in double quotes (after a number).
  ArgumentReader& OptionalTitle(bool quoted) {
    // After a number the deciding character is still in the stream; after a token it is the one
    // kept in tokenEnding_.
    if (!ok_ || !IsBlank(quoted ? stream_.Peek() : tokenEnding_)) return *this;
    SkipBlanksOnLine(stream_);
    // Without a quote the text stays unread, so a check group can go on to its minimum and
    // maximum.
    if (AtLineEnd(stream_) || (quoted && stream_.Peek() != u'"')) return *this;
    // Updates tokenEnding_ too, so that SkipLine knows whether the title ended the line.
    arguments_.title = ReadToken(stream_, kMaxTokenLength, &tokenEnding_);
    arguments_.hasTitle = true;
    return *this;
  }
  ArgumentReader& SkipLine() {
    // Drops text only while the directive's line is unfinished; otherwise the following line would
    // be lost.
    if (ok_ && !TokenEndedLine() && !stream_.AtLineStart()) stream_.GetLine(kMaxSkippedLine + 1);
    return *this;
  }
  bool Ok() const { return ok_; }

 private:
  // Once a read has failed this returns nothing and leaves the stream alone; callers then store 0.
  std::optional<LONG> Number() {
    if (!ok_) return std::nullopt;
    const auto number = ReadNumber(stream_);
    ok_ = number.has_value();
    return number;
  }
  bool TokenEndedLine() const { return tokenEnding_ == u'\n' || tokenEnding_ == u'\r'; }
  static bool IsBlank(int c) { return IsScriptSpace(c) && c != u'\n' && c != u'\r'; }

  HgStrStream& stream_;
  PageScriptArguments& arguments_;
  bool ok_ = true;
  int tokenEnding_ = 0;
};

// The caller must have set a.directive; a directive without a case is refused.
bool Read(HgStrStream& stream, PageScriptArguments& a) {
  ArgumentReader r(stream, a);
  switch (a.directive) {
    case kWind:
      // Set before reading, so an empty title still counts as given.
      a.hasTitle = true;
      return r.Code().PlainRect(true).Flags().RestOfLine(a.title, kMaxWindTitle).Ok();
    case kPage:
    case kMethodPage:
    case kModemPage:
      return r.Code().Rect().Long(a.controlId).Text().Ok();
    case kFont:
      r.Word(a.name).Word(a.face).Long(a.size);
      if (r.Ok()) {
        // The alignment is optional and stays empty when only blanks are left on the line.
        SkipBlanksOnLine(stream);
        if (!AtLineEnd(stream)) a.alignment = ReadWord(stream);
      }
      return r.Ok();
    case kCaption:
    case kSubCaption:
    case kHyperlink:
      return r.Code().Rect().Text().Ok();
    case kCheckBox:
    case kRadioButton:
    case kPushButton:
    case kClearButton:
    case kPopup:
    case kCombo:
      return r.Code().Rect().Long(a.controlId).Long(a.userValue).Flags().Text().Ok();
    case kGraphic:
      return r.Code().PlainRect(false).Flags().Token(a.name).OptionalTitle(false).Ok();
    case kHoverButton:
      return r.Code().Rect().Long(a.controlId).Long(a.userValue).Text().Ok();
    case kToggleButton:
      return r.Code().PlainRect(true).Long(a.controlId).Long(a.userValue).Flags().Token(a.name)
          .RestOfLine(a.text, kMaxToggleCaption).Ok();
    case kGraphicButton:
      return r.Code().Rect().Long(a.controlId).Long(a.userValue).Flags().Token(a.name).Text().Ok();
    case kBasicGroup:
    case kGroup:
    case kMultiGroup:
      return r.Code().Rect().Long(a.controlId).Flags().OptionalTitle(true).SkipLine().Ok();
    case kCheckGroup:
      return r.Code().Rect().Long(a.controlId).Flags().OptionalTitle(true).Unsigned(a.minimum).Unsigned(a.maximum).Ok();
    case kEdit:
    case kMaskEdit:
      return r.Code().Rect().RestOfLine(a.text, kMaxEditText).Ok();
    case kCountryDialer:
    case kHorizRule:
      return r.Code().Rect().Long(a.controlId).Ok();
    case kDataHolder:
      return r.Code().RestOfLine(a.text, kMaxHolderValue).Ok();
    case kBox:
      a.hasTitle = true;
      return r.Code().Rect().Flags().RestOfLine(a.title, kMaxBoxTitle).Ok();
    case kDateField:
      return r.Code().Rect().Long(a.controlId).Flags().OptionalTitle(true).Ok();
    case kWebView:
      return r.Code().Rect().Flags().Ok();
    default:
      return false;
  }
}

}  // namespace

// On false the record may still hold the arguments read before the failure, so the caller must not
// build from it.
bool ReadBuildArguments(HgStrStream& stream, PageScriptArguments& arguments) {
  // A refused directive sets nothing, the reference of relative coordinates included.
  PageScriptSettings& settings = PageScriptSettings::Get();
  // Copied before the read, because a good rectangle may be followed by a control id that does not
  // read.
  const RECT last = settings.lastRect;
  if (Read(stream, arguments)) return true;
  settings.lastRect = last;
  return false;
}
