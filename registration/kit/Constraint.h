// A named validation rule the page script defines once and sets on the windows of fields. The
// first violation is shown in a message box; the program's constraints live in one registry.
#pragma once

#include <bitset>
#include <memory>
#include <string>
#include <string_view>

#include "registration/kit/FourCharCode.h"
#include "win/types.h"

class HgStrStream;

class Constraint {
 public:
  static constexpr DWORD kRequired = 0x1;
  static constexpr DWORD kLetters = 0x2;
  static constexpr DWORD kDigits = 0x4;
  static constexpr DWORD kEmail = 0x8;
  static constexpr DWORD kAsciiDigits = 0x10;
  static constexpr DWORD kNoFutureDate = 0x20;
  static constexpr DWORD kAllowedCharacters = 0x40;
  static constexpr DWORD kMask = 0x10000;
  static constexpr DWORD kNoTrim = 0x40000;
  static constexpr LONG kDefaultMaximumLength = 32767;
  static constexpr std::size_t kMaxAllowedText = 511;

  // A maximum of 0 or less keeps the default.
  Constraint(std::u16string name, DWORD flags, LONG minimumLength = 0, LONG maximumLength = 0);
  virtual ~Constraint() = default;
  Constraint(const Constraint&) = delete;
  Constraint& operator=(const Constraint&) = delete;

  // CONSTRAINT: name, flags (hexadecimal), minimum and maximum length and, with
  // kAllowedCharacters, the rest of the line as the allowed characters. Null, and the stream
  // failed, when a number does not read.
  static std::unique_ptr<Constraint> Read(HgStrStream& stream);

  // True when the value passes; otherwise the first violation is shown. The label names the
  // field in messages; empty when the window has none.
  virtual bool Validate(std::u16string_view value, std::u16string_view label);
  // A mask constraint gives its mask and blank texts; others nothing.
  virtual void GetMaskTexts(std::u16string* /*mask*/, std::u16string* /*blank*/) const {}

  const std::u16string& GetName() const { return name_; }
  DWORD GetFlags() const { return flags_; }
  // flags = (flags | set) & ~clear; returns the new flags.
  DWORD ModifyFlags(DWORD set, DWORD clear);
  LONG GetMinimumLength() const { return minimumLength_; }
  LONG GetMaximumLength() const { return maximumLength_; }

  // Blank-separated parts: one character allows it ("\" allows the blank), "a-z" a range, any
  // other part each of its characters.
  void SetAllowedChars(std::u16string_view text);
  // Nothing when first > last.
  void AllowRange(char16_t first, char16_t last);
  bool IsAllowed(char16_t c) const { return allowed_.test(c); }

  // From the next error on, errors beyond limit show the text of (section, id) instead.
  void SetErrorLimit(LONG limit, const FourCharCode& section, LONG id);
  LONG GetErrorCount() const { return errorCount_; }

  // Counts the error and shows it (or the limit message) unless validation is silent.
  void ShowError(std::u16string_view message, std::u16string_view caption);
  // kNoFutureDate or kAllowedCharacters errors found by a control (the date field).
  void ReportError(DWORD kind, char16_t character, std::u16string_view label);

  // The registry: constraints registered are owned by it.
  static Constraint* Register(std::unique_ptr<Constraint> constraint);
  // The first registered constraint whose name equals exactly, or null.
  static Constraint* Find(std::u16string_view name);
  // Takes the constraint out of the registry and hands it back; null when it was not there.
  static std::unique_ptr<Constraint> Unregister(const Constraint* constraint);
  static void DeleteAll();

  // A validation message box (a warning, task-modal and topmost) unless validation is silent;
  // for the windows that show their own messages too.
  static void ShowValidationBox(std::u16string_view message, std::u16string_view caption, HWND owner = nullptr);

 private:
  // The character tests of Validate; true when every character passes.
  bool CheckCharacters(std::u16string_view value, std::u16string_view label);

  std::u16string name_;
  DWORD flags_;
  LONG maximumLength_;
  LONG minimumLength_;
  std::bitset<0x10000> allowed_;
  LONG errorLimit_ = 0;
  FourCharCode limitSection_;
  LONG limitId_ = 0;
  LONG errorCount_ = 0;
};
