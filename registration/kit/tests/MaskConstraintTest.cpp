/*
 * Checks how masks rule typed text position by position, and how whole field values are judged and
 * reported. The KeyFilter tests build a filter from a mask and query it directly, with single
 * characters, whole values and a typed key with its caret. The fixture tests read constraints from
 * script arguments, validate values and then take the message box from the machine. The string
 * table and validation mode outlive a single test, so the fixture puts both in a known state
 * first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/machine/TestMachine.h"
#include "registration/kit/tests/LastMessageBox.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/KeyFilter.h"
#include "registration/kit/MFGRConstraint.h"
#include "registration/kit/MaskConstraint.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/ValidationMode.h"

namespace {

TEST(KeyFilter, EveryMaskCharacter) {
  // Ten mask characters give seven positions: & takes a letter or digit, A a letter, 0 a digit,
  // the dash and the blank only themselves, {xy} is one position for either character, and ?
  // accepts neither character tried. Letters and digits go beyond ASCII, but the wide blank U+3000
  // does not pass for a blank.
  const KeyFilter filter(u"&A0- {xy}?");
  ASSERT_EQ(filter.GetCount(), 7);
  struct Case {
    int position;
    char16_t c;
    bool accepted;
  };
  const Case cases[] = {
      {0, u'a', true},  {0, u'7', true},   {0, u'\u0416', true}, {0, u'-', false}, {0, u' ', false},
      {1, u'Q', true},  {1, u'\u00e9', true}, {1, u'3', false},  {2, u'5', true},  {2, u'\u0663', true},
      {2, u'x', false}, {3, u'-', true},   {3, u'0', false},    {4, u' ', true},  {4, u'\u3000', false},
      {5, u'x', true},  {5, u'y', true},   {5, u'z', false},    {6, u'?', false}, {6, u'a', false},
      {7, u'a', false}, {-1, u'a', false},
  };
  for (const auto& c : cases) EXPECT_EQ(filter.Accepts(c.position, c.c), c.accepted) << c.position << " " << int(c.c);
  EXPECT_EQ(filter.GetKind(5), KeyFilter::Kind::Set);
  EXPECT_EQ(filter.GetKind(6), KeyFilter::Kind::Nothing);
}

// A set left open runs to the end of the mask, and an empty set still takes up a position. A mask
// of 70 digits is cut at kMaxPositions.
TEST(KeyFilter, UnclosedSetsAndLongMasks) {
  const KeyFilter open(u"0{ab");
  ASSERT_EQ(open.GetCount(), 2);
  EXPECT_TRUE(open.Accepts(1, u'b'));
  const KeyFilter empty(u"{}0");
  EXPECT_EQ(empty.GetCount(), 2);
  EXPECT_FALSE(empty.Accepts(0, u'}'));
  const KeyFilter longMask(std::u16string(70, u'0'), u"kept");
  EXPECT_EQ(longMask.GetCount(), KeyFilter::kMaxPositions);
  EXPECT_EQ(longMask.GetText(), u"kept");
}

TEST(KeyFilter, MatchesUpToTheShorterOfValueAndMask) {
  const KeyFilter filter(u"A0A 0A0");
  struct Case {
    std::u16string value;
    bool matches;
    int failing;
  };
  // K1A ends after three of the seven positions and passes; text past the seventh is ignored.
  // K1A-0B1 fails at 3, where the mask wants a blank.
  const Case cases[] = {
      {u"K1A 0B1", true, -1},   {u"K1A", true, -1},      {u"", true, -1},
      {u"K1A 0B1 extra", true, -1}, {u"11A 0B1", false, 0}, {u"K1A-0B1", false, 3},
      {u"K1A 0B ", false, 6},
  };
  for (const auto& c : cases) {
    int failing = -1;
    EXPECT_EQ(filter.Matches(c.value, &failing), c.matches) << std::string(c.value.begin(), c.value.end());
    EXPECT_EQ(failing, c.failing);
  }
}

TEST(KeyFilter, ApplyKeyPlacesLiteralsAndMovesTheCaret) {
  const KeyFilter filter(u"00-00 A0");
  struct Case {
    std::u16string text;  // with the typed character already at index
    int index, limit, caret;
    bool applied;
    std::u16string result;
    int caretAfter;
  };
  // In 120__ __ the 0 sits on the dash's position 2: the dash goes there, the 0 moves to 3 over
  // the underscore, and the caret lands on 4. In the last case the text grows to four characters,
  // but the limit of 3 holds the caret at 2.
  const Case cases[] = {
      {u"1_-__ __", 0, 8, 0, true, u"1_-__ __", 1},
      {u"120__ __", 2, 8, 2, true, u"12-0_ __", 4},   // a digit typed on the dash
      {u"12-34A__", 5, 8, 5, true, u"12-34 A_", 7},   // a letter typed on the blank
      {u"12-34 A9", 7, 8, 7, true, u"12-34 A9", 7},   // the caret stops at limit - 1
      {u"12-3x __", 4, 8, 4, false, u"12-3x __", 4},  // refused: nothing changes
      {u"12x__ __", 2, 8, 2, false, u"12x__ __", 2},  // neither the dash nor its next position
      {u"12-__ __", 2, 8, 2, true, u"12-__ __", 3},   // the dash itself
      {u"12-34 A9", 8, 8, 8, false, u"12-34 A9", 8},  // outside the text
      {u"120", 2, 3, 2, true, u"12-0", 2},
  };
  for (const auto& c : cases) {
    std::u16string text = c.text;
    int caret = c.caret;
    EXPECT_EQ(filter.ApplyKey(text, c.index, c.limit, caret), c.applied) << c.index;
    EXPECT_EQ(text, c.result) << c.index;
    EXPECT_EQ(caret, c.caretAfter) << c.index;
  }
}

class MaskConstraints : public ::testing::Test {
 protected:
  void SetUp() override {
    StringTableMgr::Instance().DeleteAll();
    ValidationMode::Set(0);
  }
  void TearDown() override { ValidationMode::Set(0); }

  static std::unique_ptr<MaskConstraint> Make(std::u16string arguments) {
    HgStrStream stream(std::move(arguments));
    return MaskConstraint::Read(stream);
  }

  // Call this after each Validate: taking clears the box, so one constraint's message cannot be
  // read as the next one's. No value means that no box was shown.
  std::optional<std::u16string> TakeMessage() {
    auto last = TakeLastMessageBox(machine_.machine());
    if (!last) return std::nullopt;
    EXPECT_EQ(last->caption, u"Required");
    return last->text;
  }

  platform::TestMachine machine_;
};

TEST_F(MaskConstraints, PostalCodeMaskWithBlankText) {
  // Blanks separate the arguments, so S stands for a blank inside the mask and the blank text. The
  // number before the mask makes the field required when it is 1.
  auto optional = Make(u"_CZP 0 A0AS0A0 SSSSSSS");
  auto required = Make(u"_CZR 1 A0AS0A0 SSSSSSS");
  EXPECT_EQ(optional->GetFlags(), Constraint::kMask);
  EXPECT_EQ(required->GetFlags(), Constraint::kMask | Constraint::kRequired);
  std::u16string mask, blank;
  optional->GetMaskTexts(&mask, &blank);
  EXPECT_EQ(mask, u"A0A 0A0");
  EXPECT_EQ(blank, u"       ");

  const std::u16string kOptionalMessage =
      u"The selected field must be completely filled out or not filled out at all.";
  const std::u16string kRequiredMessage = u"The selected field should look like A0A 0A0.";
  struct Case {
    std::u16string value;
    std::optional<std::u16string> optionalMessage, requiredMessage;
  };
  // Seven blanks and the empty value both count as not filled in, which only the required
  // constraint refuses. A partly filled value fails both, each with its own message.
  const Case cases[] = {
      {u"K1A 0B1", std::nullopt, std::nullopt},
      {u"       ", std::nullopt, kRequiredMessage},
      {u"", std::nullopt, kRequiredMessage},
      {u"K1A 0B ", kOptionalMessage, kRequiredMessage},
      {u"k1a0b1", kOptionalMessage, kRequiredMessage},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(optional->Validate(c.value, u"Postal Code"), !c.optionalMessage.has_value());
    EXPECT_EQ(TakeMessage(), c.optionalMessage);
    EXPECT_EQ(required->Validate(c.value, u"Postal Code"), !c.requiredMessage.has_value());
    EXPECT_EQ(TakeMessage(), c.requiredMessage);
  }
}

TEST_F(MaskConstraints, MaskErrorsAreNotCountedAndCanBeSilenced) {
  auto mask = Make(u"PHON 1 000-0000 SSS-SSSS");
  // Despite a limit of 1, each of the three failures shows the mask's message and the count stays
  // 0.
  mask->SetErrorLimit(1, FourCharCode("NONE"), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(mask->Validate(u"1a", u""));
    EXPECT_EQ(TakeMessage(), u"The selected field should look like 000-0000.");
  }
  EXPECT_EQ(mask->GetErrorCount(), 0);
  // Silent mode drops only the box; the value is still refused.
  ValidationMode::Set(ValidationMode::kSilent);
  EXPECT_FALSE(mask->Validate(u"1a", u""));
  EXPECT_EQ(TakeMessage(), std::nullopt);
}

TEST(MFGRConstraint, PassesEverythingAndKeepsTheController) {
  // No object lives at this address, so the constraint may only store the pointer and hand it
  // back.
  auto* controller = reinterpret_cast<WizardController*>(static_cast<UINT_PTR>(0x1000));
  MFGRConstraint constraint(controller);
  EXPECT_TRUE(constraint.Validate(u"", u""));
  EXPECT_EQ(constraint.GetName(), u"");
  EXPECT_EQ(constraint.GetController(), controller);
}

}  // namespace
