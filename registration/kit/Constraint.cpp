/*
 * Checks field values against named rules and tells the user of the first one broken. Read builds
 * a constraint from the script, Register hands it to the shared registry, and Find gives it back
 * by name. Validate runs the length, e-mail and character tests in a fixed order and reports
 * through ShowError, which counts errors and may swap in the limit message before
 * ShowValidationBox shows it. Silent mode suppresses both the counting and the boxes, but not the
 * result of the validation.
 */
#include "registration/kit/Constraint.h"

#include "registration/kit/ConstraintTexts.h"
#include "registration/kit/HgList.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/ValidationMode.h"
#include "win/text.h"
#include "win/user.h"

namespace {

// A function-local static is built on first use, so the registry exists whenever a constraint is
// registered, even during static initialization.
HgList<std::unique_ptr<Constraint>>& Registry() {
  static HgList<std::unique_ptr<Constraint>> registry;
  return registry;
}

// One at sign after position 0, a full stop after it that is not the last character; no white
// space, no full stop first, after another or right after the at sign.
bool IsEmailAddress(std::u16string_view value) {
  std::size_t at = std::u16string_view::npos;
  std::size_t lastDot = std::u16string_view::npos;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (iswspace(c)) return false;
    if (c == u'@') {
      if (at != std::u16string_view::npos) return false;
      at = i;
    } else if (c == u'.') {
      if (i == 0 || value[i - 1] == u'.' || value[i - 1] == u'@') return false;
      lastDot = i;
    }
  }
  return at != std::u16string_view::npos && at > 0 && lastDot != std::u16string_view::npos && lastDot > at &&
         lastDot + 1 < value.size();
}

// An empty value passes whatever the test, so the character rules alone do not make a field
// required.
template <class Test>
bool AllCharacters(std::u16string_view value, Test test) {
  for (char16_t c : value)
    if (!test(c)) return false;
  return true;
}

}  // namespace

Constraint::Constraint(std::u16string name, DWORD flags, LONG minimumLength, LONG maximumLength)
    : name_(std::move(name)),
      flags_(flags),
      maximumLength_(maximumLength > 0 ? maximumLength : kDefaultMaximumLength),
      minimumLength_(minimumLength) {}

// Each number is read only if the one before it was, so testing the last one covers all three.
std::unique_ptr<Constraint> Constraint::Read(HgStrStream& stream) {
  std::u16string name = ReadWord(stream);
  const auto flags = ReadHexNumber(stream);
  const auto minimum = flags ? ReadNumber(stream) : std::nullopt;
  const auto maximum = minimum ? ReadNumber(stream) : std::nullopt;
  if (!maximum) return nullptr;
  auto constraint = std::make_unique<Constraint>(std::move(name), *flags, *minimum, *maximum);
  if (*flags & kAllowedCharacters) {
    // Only this line: the next one is a directive.
    SkipBlanksOnLine(stream);
    constraint->SetAllowedChars(ReadScriptLine(stream, 256));
  }
  return constraint;
}

DWORD Constraint::ModifyFlags(DWORD set, DWORD clear) {
  flags_ = (flags_ | set) & ~clear;
  return flags_;
}

// Adds to the characters already allowed and clears none. Text beyond kMaxAllowedText is dropped.
// Two blanks in a row give an empty part, which allows nothing, and "a-" has only two characters,
// so it allows the letter and the hyphen rather than a range.
void Constraint::SetAllowedChars(std::u16string_view text) {
  text = text.substr(0, kMaxAllowedText);
  while (!text.empty()) {
    const std::size_t blank = text.find(u' ');
    const std::u16string_view part = text.substr(0, blank);
    text = blank == std::u16string_view::npos ? std::u16string_view() : text.substr(blank + 1);
    if (part.size() == 1 && part[0] == u'\\')
      allowed_.set(u' ');
    else if (part.size() == 3 && part[1] == u'-')
      AllowRange(part[0], part[2]);
    else
      for (char16_t c : part) allowed_.set(c);
  }
}

void Constraint::AllowRange(char16_t first, char16_t last) {
  // The counter is wider than char16_t: with last at 0xFFFF a 16-bit counter would wrap to 0 and
  // the loop would not end.
  for (unsigned c = first; c <= last; ++c) allowed_.set(c);
}

void Constraint::SetErrorLimit(LONG limit, const FourCharCode& section, LONG id) {
  errorLimit_ = limit;
  limitSection_ = section;
  limitId_ = id;
  errorCount_ = 0;
}

void Constraint::ShowValidationBox(std::u16string_view message, std::u16string_view caption, HWND owner) {
  if (ValidationMode::Get() & ValidationMode::kSilent) return;
  MessageBoxW(owner, std::u16string(message).c_str(), std::u16string(caption).c_str(),
              MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
}

void Constraint::ShowError(std::u16string_view message, std::u16string_view caption) {
  if (ValidationMode::Get() & ValidationMode::kSilent) return;
  ++errorCount_;
  // With a limit of 3, errors one to three show their own message and the fourth onwards the limit
  // message. A limit of 0 means there is none.
  if (errorLimit_ != 0 && errorCount_ > errorLimit_) {
    ShowValidationBox(GetTableString(kDefaultLimitMessage, limitId_, limitSection_),
                      GetConstraintText(ConstraintText::Caption));
    return;
  }
  ShowValidationBox(message, caption);
}

// Any other kind shows nothing and is not counted.
void Constraint::ReportError(DWORD kind, char16_t character, std::u16string_view label) {
  const std::u16string caption = GetConstraintText(ConstraintText::Caption);
  if (kind == kNoFutureDate)
    ShowError(FormatConstraintText(ConstraintText::FutureDate, label), caption);
  else if (kind == kAllowedCharacters)
    ShowError(FormatConstraintText(ConstraintText::CharacterNotAllowed, character, label), caption);
}

// The required and minimum tests look at the trimmed text, the later ones at the value as given: "
// ab " counts as 2 characters for the minimum but 5 for the maximum. At most one message is shown,
// since each failure returns at once.
bool Constraint::Validate(std::u16string_view value, std::u16string_view label) {
  std::u16string trimmed(value);
  if (!(flags_ & kNoTrim)) TrimSpace(trimmed);

  if ((flags_ & kRequired) && trimmed.empty()) {
    ShowError(label.empty() ? GetConstraintText(ConstraintText::RequiredUnlabelled)
                            : FormatConstraintText(ConstraintText::RequiredLabelled, label),
              GetConstraintText(ConstraintText::Caption));
    return false;
  }
  // An empty value is left to the required test, so with a minimum of 3 an optional field may stay
  // blank while "ab" fails.
  if (minimumLength_ > 0 && !trimmed.empty() && trimmed.size() < static_cast<std::size_t>(minimumLength_)) {
    ShowError(FormatConstraintText(ConstraintText::MinimumLength, minimumLength_),
              GetConstraintText(ConstraintText::MinimumLengthCaption));
    return false;
  }
  // The constructor keeps the maximum above 0, so the cast cannot turn a negative number into a
  // huge one.
  if (value.size() > static_cast<std::size_t>(maximumLength_)) {
    ShowError(FormatConstraintText(ConstraintText::MaximumLength, maximumLength_),
              GetConstraintText(ConstraintText::MaximumLengthCaption));
    return false;
  }
  if ((flags_ & kEmail) && !value.empty()) {
    // An e-mail value is settled here, and the character tests are not run on it.
    if (IsEmailAddress(value)) return true;
    ShowError(GetConstraintText(ConstraintText::Email), GetConstraintText(ConstraintText::Caption));
    return false;
  }
  return CheckCharacters(value, label);
}

bool Constraint::CheckCharacters(std::u16string_view value, std::u16string_view label) {
  const std::u16string caption = GetConstraintText(ConstraintText::Caption);
  if (flags_ & kAllowedCharacters) {
    for (char16_t c : value) {
      // Control characters such as tabs and line breaks pass without being listed.
      if (c < 32 || IsAllowed(c)) continue;
      ShowError(FormatConstraintText(ConstraintText::CharacterNotAllowed, c, label), caption);
      return false;
    }
    return true;
  }
  ConstraintText failed;
  // The combination has to be tested before the single flags, or kDigits alone would claim it and
  // letters would be refused. Further down, kAsciiDigits wins over kDigits when both are set.
  if ((flags_ & (kLetters | kDigits)) == (kLetters | kDigits)) {
    if (AllCharacters(value, [](char16_t c) { return iswalnum(c) != 0; })) return true;
    failed = ConstraintText::LettersAndDigitsOnly;
  } else if (flags_ & kAsciiDigits) {
    if (AllCharacters(value, [](char16_t c) { return c >= u'0' && c <= u'9'; })) return true;
    failed = ConstraintText::AsciiDigitsOnly;
  } else if (flags_ & kDigits) {
    if (AllCharacters(value, [](char16_t c) { return iswdigit(c) != 0; })) return true;
    failed = ConstraintText::DigitsOnly;
  } else if (flags_ & kLetters) {
    if (AllCharacters(value, [](char16_t c) { return iswalpha(c) != 0; })) return true;
    failed = ConstraintText::LettersOnly;
  } else {
    return true;
  }
  ShowError(GetConstraintText(failed), caption);
  return false;
}

// The raw pointer is taken before the move empties the argument. It stays usable until the
// constraint is deleted, so nobody may keep it past DeleteAll.
Constraint* Constraint::Register(std::unique_ptr<Constraint> constraint) {
  Constraint* registered = constraint.get();
  if (registered != nullptr) Registry().Add(std::move(constraint));
  return registered;
}

Constraint* Constraint::Find(std::u16string_view name) {
  for (const auto& constraint : Registry())
    if (constraint && constraint->name_ == name) return constraint.get();
  return nullptr;
}

std::unique_ptr<Constraint> Constraint::Unregister(const Constraint* constraint) {
  auto& registry = Registry();
  for (int i = 0; i < registry.GetCount(); ++i) {
    // The null test keeps a null argument from matching an empty entry.
    if (registry.GetAt(i)->get() != constraint || constraint == nullptr) continue;
    // Ownership moves out first, so that removing the entry does not delete the constraint being
    // handed back.
    std::unique_ptr<Constraint> taken = std::move(*registry.GetAt(i));
    registry.RemoveAt(i);
    return taken;
  }
  return nullptr;
}

void Constraint::DeleteAll() { Registry().RemoveAll(); }
