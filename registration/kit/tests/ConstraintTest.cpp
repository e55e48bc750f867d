/*
 * Validates values against constraints and checks the message box each refusal raises, down to its
 * caption and style. A constraint is read from a directive's arguments, which are a name,
 * hexadecimal flags, a minimum and a maximum length, or is built directly in code. Validate
 * returns true in silence or shows one box and returns false, and the tests take that box from the
 * test machine before going on. Messages have built-in English texts that entries in a string
 * table can replace. Registered constraints, string tables and the validation mode belong to the
 * process, so they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "platform/machine/TestMachine.h"
#include "platform/user/MessageBoxes.h"
#include "registration/kit/tests/LastMessageBox.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/HgStringTable.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/ValidationMode.h"
#include "win/user.h"

namespace {

// One value and the box it should raise; the caption matters only when there is a message.
struct Case {
  std::u16string value;
  std::u16string message;  // empty when the value passes
  std::u16string caption = u"Required";
};

class Constraints : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Constraint::DeleteAll();
    StringTableMgr::Instance().DeleteAll();
    // Zero turns silent mode off; left on, it would suppress the boxes that the other tests wait
    // for.
    ValidationMode::Set(0);
  }

  // Reads a CONSTRAINT directive's arguments.
  static std::unique_ptr<Constraint> Make(std::u16string arguments) {
    HgStrStream stream(std::move(arguments));
    return Constraint::Read(stream);
  }

  // The box the last validation showed, if any.
  std::optional<platform::MessageBoxRecord> TakeBox() { return TakeLastMessageBox(machine_.machine()); }

  void CheckCases(Constraint& constraint, std::span<const Case> cases, std::u16string_view label) {
    for (const Case& c : cases) {
      const std::string shown(c.value.begin(), c.value.end());
      EXPECT_EQ(constraint.Validate(c.value, label), c.message.empty()) << shown;
      // Taken even when the value should pass, so that an unexpected box is caught here and not
      // counted towards the next case.
      auto box = TakeBox();
      if (c.message.empty()) {
        EXPECT_FALSE(box.has_value()) << shown;
        continue;
      }
      ASSERT_TRUE(box.has_value()) << shown;
      EXPECT_EQ(box->text, c.message) << shown;
      EXPECT_EQ(box->caption, c.caption) << shown;
      EXPECT_EQ(box->owner, nullptr);
      EXPECT_EQ(box->type, MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
    }
  }

  platform::TestMachine machine_;
};

TEST_F(Constraints, RequiredEmailBetweenSixAndFiftyFiveCharacters) {
  // Flags 9 are 0x1 for required and 0x8 for the e-mail form.
  auto email = Make(u"EMAL 9 6 55");
  EXPECT_EQ(email->GetName(), u"EMAL");
  EXPECT_EQ(email->GetFlags(), 0x9u);
  // Length is tested before the form, so a@b is reported as too short although it is also no valid
  // address. The last value has 50 + 6 = 56 characters, one more than allowed.
  const Case cases[] = {
      {u"", u"Please enter your Email Address."},
      {u"   ", u"Please enter your Email Address."},
      {u"a@b", u"The selected field must have a length of at least 6.", u"Minimum Length"},
      {u"abc@de.fg", u""},
      {u"  abc@de.fg", u"A valid E-Mail address is required."},  // trimmed only for length
      {u"abc@de.", u"A valid E-Mail address is required."},
      {u"abc@.defg", u"A valid E-Mail address is required."},
      {u"ab c@de.fg", u"A valid E-Mail address is required."},
      {u"abc@d@e.fg", u"A valid E-Mail address is required."},
      {u"a..bc@de.fg", u"A valid E-Mail address is required."},
      {u".abc@de.fg", u"A valid E-Mail address is required."},
      {u"@abcde.fg", u"A valid E-Mail address is required."},
      {u"abc.de@fgh", u"A valid E-Mail address is required."},
      {u"a.b@c.de.fg", u""},
      {u"abc@de.fg\u3000", u"A valid E-Mail address is required."},
      {std::u16string(50, u'a') + u"@b.cde", u"The selected field can only hold 55 characters.", u"Maximum Length"},
  };
  CheckCases(*email, cases, u"Email Address");
  // Without a label, the message about an empty field falls back to a general wording.
  const Case unlabelled[] = {{u"", u"The selected field must be filled in."}};
  CheckCases(*email, unlabelled, u"");
}

TEST_F(Constraints, RequiredDigitsOfExactlyFive) {
  auto zip = Make(u"_ZPC 5 5 5");
  // The maximum counts blanks at the ends: the value with a blank on either side has 7 characters
  // and is too long, although its trimmed text would fit. 12 45 has the right length and fails on
  // its inner blank instead.
  const Case cases[] = {
      {u"12345", u""},
      {u" 12345 ", u"The selected field can only hold 5 characters.", u"Maximum Length"},
      {u"1234a", u"The selected field must contain only numbers."},
      {u"123456", u"The selected field can only hold 5 characters.", u"Maximum Length"},
      {u"12 45", u"The selected field must contain only numbers."},
      {u"1234", u"The selected field must have a length of at least 5.", u"Minimum Length"},
      {u"\u0661\u0662\u0663\u0664\u0665", u""},  // Arabic-Indic digits are digits
  };
  CheckCases(*zip, cases, u"ZIP");
}

TEST_F(Constraints, EveryCharacterClassFlag) {
  struct FlagCase {
    const char16_t* arguments;
    std::u16string good, bad, message;
  };
  // The numbers are hexadecimal. 0x2 takes letters of any script and 0x4 digits in the wide sense,
  // including a superscript two; together, as 6, they take either. 0x10 takes 0 to 9, and combined
  // with 0x4, as 14, the narrower rule wins, so the Arabic-Indic digit is refused.
  const FlagCase cases[] = {
      {u"L 2 0 0", u"Anna\u00e9\u0416\u65e5", u"Ann4", u"The selected field must contain only letters."},
      {u"D 4 0 0", u"0123\u00b2", u"12a", u"The selected field must contain only numbers."},
      {u"LD 6 0 0", u"R2D2\u0416\u0661", u"R2-D2", u"The selected field must contain only numbers and letters."},
      {u"AD 10 0 0", u"0123456789", u"12\u00b2", u"The selected field must contain only numbers."},
      {u"ADD 14 0 0", u"0123456789", u"1\u0661", u"The selected field must contain only numbers."},
      {u"ANY 0 0 0", u"any thing \u0416 !", u"", u""},
  };
  for (const auto& c : cases) {
    auto constraint = Make(c.arguments);
    EXPECT_TRUE(constraint->Validate(c.good, u"")) << std::string(c.good.begin(), c.good.end());
    EXPECT_TRUE(constraint->Validate(u"", u""));  // empty values pass every character test
    EXPECT_FALSE(TakeBox().has_value());
    // With no flags there is nothing to refuse, so that row has no bad value.
    if (c.bad.empty()) continue;
    EXPECT_FALSE(constraint->Validate(c.bad, u""));
    auto box = TakeBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, c.message);
  }
}

TEST_F(Constraints, AllowedCharactersLookAtTheWholeCharacter) {
  auto constraint = Make(u"ALLW 40 0 0   A-Z \\ 0-9 _.\r\n>NEXT");
  EXPECT_EQ(constraint->GetFlags(), 0x40u);
  // The refused ones show why the low byte is not enough: U+0141 ends in 0x41, the code of A,
  // while U+0109 and U+0416 end in 0x09 and 0x16, which are control characters.
  const Case cases[] = {
      {u"AB 12", u""},
      {u"A_Z.9", u""},
      {u"ab", u"The character 'a' is not allowable in Name"},
      {u"A\tB", u""},  // control characters always pass
      // Characters whose low byte is an allowed one, or a control character, are still refused.
      {u"\u0141BC", u"The character '\u0141' is not allowable in Name"},
      {u"A\u0109", u"The character '\u0109' is not allowable in Name"},
      {u"\u0416", u"The character '\u0416' is not allowable in Name"},
  };
  CheckCases(*constraint, cases, u"Name");

  Constraint cyrillic(u"CYR", Constraint::kAllowedCharacters);
  // U+0401 lies outside the range U+0410 to U+042F and has to be listed on its own.
  cyrillic.SetAllowedChars(u"\u0410-\u042F \u0401");
  EXPECT_TRUE(cyrillic.Validate(u"\u0416\u0401", u""));
  // A table of low bytes would have allowed '!' (0x21) along with U+0421.
  EXPECT_FALSE(cyrillic.Validate(u"!", u""));
  cyrillic.AllowRange(u'z', u'a');                           // reversed: nothing
  EXPECT_FALSE(cyrillic.IsAllowed(u'm'));
  cyrillic.SetAllowedChars(u"xyz");
  EXPECT_TRUE(cyrillic.IsAllowed(u'y'));
  EXPECT_FALSE(cyrillic.IsAllowed(u' '));
}

TEST_F(Constraints, NoTrimFlagKeepsBlanksForRequiredAndMinimum) {
  // Three blanks trim to nothing and count as missing, and the two letters between blanks trim to
  // 2, below the minimum of 3. With kNoTrim they count as 3 and 4 characters and pass.
  Constraint trimmed(u"T", Constraint::kRequired, 3);
  Constraint untrimmed(u"U", Constraint::kRequired | Constraint::kNoTrim, 3);
  EXPECT_FALSE(trimmed.Validate(u"   ", u""));
  EXPECT_TRUE(untrimmed.Validate(u"   ", u""));
  EXPECT_FALSE(trimmed.Validate(u" ab ", u""));
  EXPECT_TRUE(untrimmed.Validate(u" ab ", u""));
  Constraint optional(u"O", 0, 3);
  EXPECT_TRUE(optional.Validate(u"", u""));  // an empty value passes the minimum
}

TEST_F(Constraints, ErrorLimitAndSilentValidation) {
  auto constraint = Make(u"NUM 4 0 0");
  // The registry takes ownership; the returned pointer stays usable until the constraint is
  // unregistered or all are deleted.
  Constraint* registered = Constraint::Register(std::move(constraint));
  HgStrStream table(std::u16string(u"VLDT ENGL\n7 Please call us instead.\n>"));
  HgStringTable::Read(table);
  // The first three errors show the constraint's own message; from the fourth on, entry 7 of the
  // VLDT table is shown instead.
  registered->SetErrorLimit(3, FourCharCode("VLDT"), 7);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FALSE(registered->Validate(u"x", u""));
    auto box = TakeBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, i <= 3 ? u"The selected field must contain only numbers." : u"Please call us instead.") << i;
    EXPECT_EQ(box->caption, u"Required");
  }
  // Setting a limit starts the count again at zero. There is no table called NONE, so a built-in
  // text appears once the limit is passed.
  registered->SetErrorLimit(1, FourCharCode("NONE"), 1);
  EXPECT_EQ(registered->GetErrorCount(), 0);
  registered->Validate(u"x", u"");
  registered->Validate(u"x", u"");
  // The second error is the first one beyond the limit of 1, and its box is the one returned.
  EXPECT_EQ(TakeBox().value().text, u"Too many errors validating constraints.");

  ValidationMode::Set(ValidationMode::kSilent);
  EXPECT_FALSE(registered->Validate(u"x", u""));
  EXPECT_FALSE(TakeBox().has_value());
  EXPECT_EQ(registered->GetErrorCount(), 2);  // silenced errors are not counted
}

TEST_F(Constraints, ReportErrorForControlsChecks) {
  Constraint date(u"DATE", Constraint::kNoFutureDate);
  // ReportError shows the message for a flag without validating a value, for checks that a control
  // makes itself. The second argument is the offending character, used by the message about
  // allowed characters.
  date.ReportError(Constraint::kNoFutureDate, 0, u"Purchase Date");
  EXPECT_EQ(TakeBox().value().text, u"You may not use a future date for Purchase Date.");
  date.ReportError(Constraint::kAllowedCharacters, u'#', u"Purchase Date");
  EXPECT_EQ(TakeBox().value().text, u"The character '#' is not allowable in Purchase Date");
  // ReportError has no box for this flag.
  date.ReportError(0x8, u'#', u"Purchase Date");
  EXPECT_FALSE(TakeBox().has_value());
}

TEST_F(Constraints, TranslatedMessagesWithWrongConversionsFormatSafely) {
  // These entries replace built-in messages 4, 17 and 18, with placeholders that do not all match
  // the values supplied.
  HgStrStream table(std::u16string(
      u"CNST ENGL\n"
      u"4 Mindestens %s Zeichen, also %ld.\n"
      u"18 Bitte %s und %s und %d %n eingeben.\n"
      u"17 Zeichen %s %c %p\n"
      u">"));
  HgStringTable::Read(table);
  Constraint constraint(u"C", Constraint::kRequired | Constraint::kAllowedCharacters, 4);
  constraint.SetAllowedChars(u"a-z");
  EXPECT_FALSE(constraint.Validate(u"", u"Name"));
  // The label fills the first %s. No value is left after that, so the second %s, %d and %n stay in
  // the text as they are.
  EXPECT_EQ(TakeBox().value().text, u"Bitte Name und %s und %d %n eingeben.");
  EXPECT_FALSE(constraint.Validate(u"ab", u"Name"));
  // The only value is a number, so %s is passed over unchanged and %ld receives the minimum, 4.
  EXPECT_EQ(TakeBox().value().text, u"Mindestens %s Zeichen, also 4.");
  EXPECT_FALSE(constraint.Validate(u"abcD", u"Name"));
  // The character comes before the label in the list of values. The leading %s does not fit a
  // character and stays, %c takes D, and %p does not fit the label and stays too.
  EXPECT_EQ(TakeBox().value().text, u"Zeichen %s D %p");
}

TEST_F(Constraints, RegistryByExactName) {
  Constraint* first = Constraint::Register(Make(u"FNAM 1 0 40"));
  // A second constraint under the same name is kept as well; Find returns the one registered first
  // until that one is removed.
  Constraint* second = Constraint::Register(Make(u"FNAM 0 0 0"));
  Constraint::Register(Make(u"LNAM 1 0 0"));
  EXPECT_EQ(Constraint::Find(u"FNAM"), first);
  EXPECT_EQ(Constraint::Find(u"fnam"), nullptr);
  EXPECT_EQ(first->GetMaximumLength(), 40);
  // A maximum of 0 in the directive stands for the default length, not for a limit of zero
  // characters.
  EXPECT_EQ(second->GetMaximumLength(), Constraint::kDefaultMaximumLength);

  // Unregister hands ownership back. Holding it in taken keeps the object alive, so the second
  // attempt below asks about a valid pointer that is simply no longer registered.
  auto taken = Constraint::Unregister(first);
  EXPECT_EQ(taken.get(), first);
  EXPECT_EQ(Constraint::Find(u"FNAM"), second);
  EXPECT_EQ(Constraint::Unregister(first), nullptr);
  EXPECT_EQ(Constraint::Unregister(nullptr), nullptr);

  // The first argument is added and the second removed, and the new flags are returned: 0x1 and
  // 0x2 give 0x3, then taking away 0x1 leaves 0x2.
  EXPECT_EQ(second->ModifyFlags(Constraint::kRequired | Constraint::kLetters, 0), 0x3u);
  EXPECT_EQ(second->ModifyFlags(0, Constraint::kRequired), 0x2u);

  Constraint::DeleteAll();
  EXPECT_EQ(Constraint::Find(u"LNAM"), nullptr);
}

TEST_F(Constraints, ArgumentsThatDoNotReadGiveNoConstraint) {
  // A missing number is not taken from the next directive; the stream fails where it was wanted.
  for (std::u16string arguments : {u"BAD zz 3 4", u"BAD 1 x 4", u"FNAM 1 0\r\n>CONSTRAINT LNAM 1 0 25", u"LAST 1"}) {
    HgStrStream stream(arguments);
    EXPECT_EQ(Constraint::Read(stream), nullptr) << std::string(arguments.begin(), arguments.end());
    EXPECT_TRUE(stream.Failed());
  }
}

TEST_F(Constraints, AllowedCharactersComeFromTheDirectivesOwnLine) {
  HgStrStream stream(std::u16string(u"ALLW 40 0 0  \r\n>CONSTRAINT NEXT 1 0 9\r\n"));
  auto constraint = Constraint::Read(stream);
  ASSERT_NE(constraint, nullptr);
  // Nothing is allowed, not even a blank: the two blanks at the end of the line add nothing to the
  // set, and neither does the text of the next directive.
  for (char16_t c : std::u16string_view(u">CONSTRAINTNEX19 ")) EXPECT_FALSE(constraint->IsAllowed(c)) << char(c);
  // The line break has been consumed, so the reader can go straight on with the next directive.
  EXPECT_EQ(stream.Peek(), u'>');
}

}  // namespace
