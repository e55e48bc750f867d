/*
 * Runs attachments, the small rules read from script lines, against a recording controller and
 * fake windows. Make turns a line into an attachment through CreateAttachment, which also enters
 * it in a registry under its name; a test then calls Receive directly or attaches the rule to a
 * node and changes or validates that node. Rules read field values from the controller's fields
 * map under names in angle brackets, and their effects show up as recorded calls, node texts or
 * message boxes. The registry and the string tables are shared by the whole process, so the
 * fixture empties both when a test ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "registration/kit/AttachmentRegistry.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/HgStringTable.h"
#include "registration/kit/HideShowAttachment.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/ListSwapAttachment.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/SetFieldWithTestAttachment.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/ValidateAttachment.h"
#include "registration/kit/tests/LastMessageBox.h"
#include "registration/kit/tests/RecordingController.h"
#include "registration/kit/tests/SpyAttachment.h"
#include "win/user.h"

namespace {

using kittest::ComboNode;
using kittest::RecordingController;
using kittest::SpyAttachment;
using kittest::SpyEvent;
using kittest::TextNode;
using Calls = std::vector<std::string>;

class Attachments : public ::testing::Test {
 protected:
  ~Attachments() override {
    // Attachments made by one test would otherwise still be found by name in the next, and string
    // tables would go on supplying their texts.
    DeleteAllAttachments();
    StringTableMgr::Instance().DeleteAll();
  }

  // An ATTACHMENT line's arguments; null when it made nothing.
  std::shared_ptr<Attachment> Make(const std::u16string& line) {
    HgStrStream stream(line);
    return CreateAttachment(stream);
  }

  platform::TestMachine machine_;
  RecordingController controller_;
  TextNode* country_ = new TextNode(&controller_, "CTRY");
  std::shared_ptr<std::vector<SpyEvent>> log_ = std::make_shared<std::vector<SpyEvent>>();
};

TEST_F(Attachments, TypesAndNamesMatchWithoutRegardToCaseOfAToZ) {
  // Only the type's spelling varies here; the remaining arguments are a complete HideShow line, so
  // a null result can only come from the type lookup.
  for (const char16_t* type : {u"hideshow", u"HIDESHOW", u"HideShow"})
    EXPECT_NE(dynamic_cast<HideShowAttachment*>(Make(std::u16string(u"H ") + type + u" CTRY eq x y z 0").get()),
              nullptr);
  EXPECT_NE(dynamic_cast<ListSwapAttachment*>(Make(u"L listswap CTRY eq x LIST name").get()), nullptr);
  EXPECT_NE(dynamic_cast<SetFieldWithTestAttachment*>(Make(u"S SETFIELDWITHTEST ZIPC CTRY eq x a b").get()), nullptr);
  EXPECT_NE(dynamic_cast<ValidateAttachment*>(Make(u"V Validate CTRY eq x a b").get()), nullptr);

  const auto made = Make(u"EmailCheck Validate EMAL EQ x a b");
  EXPECT_EQ(FindAttachment(u"EMAILCHECK"), made);
  EXPECT_EQ(FindAttachment(u"emailcheck"), made);
  EXPECT_EQ(FindAttachment(u"nothing"), nullptr);
  // Only A-Z are folded.
  const auto accented = Make(u"\u00C4nderung Validate EMAL EQ x a b");
  // The accented capital is the same in both spellings, so folding nderung is enough to match. The
  // small accented letter in the next lookup is a different character and is left unfolded.
  EXPECT_EQ(FindAttachment(u"\u00C4NDERUNG"), accented);
  EXPECT_EQ(FindAttachment(u"\u00E4nderung"), nullptr);

  // An unregistered type makes nothing and leaves its arguments unread.
  HgStrStream stream(u"X Unknown CTRY eq x");
  EXPECT_EQ(CreateAttachment(stream), nullptr);
  EXPECT_FALSE(stream.Failed());
  EXPECT_EQ(FindAttachment(u"X"), nullptr);
  EXPECT_EQ(stream.Peek(), u'C');
}

TEST_F(Attachments, ArgumentsThatDoNotReadMakeNothingAndSpareTheNextLine) {
  // A sound directive that follows each bad one; it must still be readable once the bad one has
  // failed.
  const std::u16string next = u">ATTACHMENT Good HideShow CTRY eq x STAT ZIPC 1\n";
  // The first line fails on zz, where HideShow wants its number. The other three open a list that
  // is never closed before the line ends.
  for (const std::u16string bad : {u"Bad HideShow CTRY eq x (\"STAT\") (\"ZIPC\") zz\n",
                                   u"Bad HideShow CTRY eq (USA, CAN\n",
                                   u"Bad HideShow CTRY eq x (STAT ZIPC\n",
                                   u"Bad Validate CTRY eq (USA\n"}) {
    SCOPED_TRACE(kittest::Narrow(bad));
    HgStrStream stream(bad + next);
    EXPECT_EQ(CreateAttachment(stream), nullptr);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(FindAttachment(u"Bad"), nullptr);
    // The reader reports, skips what is left of the directive and goes on with the next one.
    stream.Clear();
    // A failed read may already have stopped at the next directive's '>'. Skipping a line from
    // there would swallow the good directive, so the rest of the line is dropped only when
    // something else comes next.
    if (stream.Peek() != u'>') stream.GetLine(2048);
    ASSERT_EQ(stream.Get(), u'>');
    EXPECT_EQ(ReadWord(stream), u"ATTACHMENT");
    EXPECT_NE(CreateAttachment(stream), nullptr);
    EXPECT_NE(FindAttachment(u"good"), nullptr);
  }
}

TEST_F(Attachments, HideShowShowsThenHidesWithItsFlags) {
  // ZIPC has a window here while PROV and STAT have none, yet the expected calls treat all three
  // alike.
  new TextNode(&controller_, "ZIPC");
  struct Case {
    DWORD flags;
    Calls calls;
  };
  // The second list is shown first, then the first list is hidden, so ZIPC, which is in both, ends
  // up hidden. Bit 0x1 adds a RemoveField after each hide, 0x2 makes the required state follow
  // visibility, and 0x4 sets no-send to the opposite of visibility. The empty name in the second
  // list causes no call.
  const Case cases[] = {
      {0x0, {"ShowChild PROV 1", "ShowChild ZIPC 1", "ShowChild STAT 0", "ShowChild ZIPC 0"}},
      {0x1,
       {"ShowChild PROV 1", "ShowChild ZIPC 1", "ShowChild STAT 0", "RemoveField STAT 1", "ShowChild ZIPC 0",
        "RemoveField ZIPC 1"}},
      {0x2,
       {"ShowChild PROV 1", "SetConstraintRequired PROV 1", "ShowChild ZIPC 1", "SetConstraintRequired ZIPC 1",
        "ShowChild STAT 0", "SetConstraintRequired STAT 0", "ShowChild ZIPC 0", "SetConstraintRequired ZIPC 0"}},
      {0x4,
       {"ShowChild PROV 1", "SetNoSend PROV 0", "ShowChild ZIPC 1", "SetNoSend ZIPC 0", "ShowChild STAT 0",
        "SetNoSend STAT 1", "ShowChild ZIPC 0", "SetNoSend ZIPC 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The flags become the last argument as one digit, so 0x4 is written as 4. This works for
    // values up to 9.
    const auto attachment = Make(u"NotNorthAmerica HideShow CTRY ne (\"USA\", \"CAN\", \"_nil\") (\"STAT\", \"ZIPC\") "
                                 u"(PROV, ZIPC, \"\") " +
                                 std::u16string(1, static_cast<char16_t>(u'0' + c.flags)));
    ASSERT_NE(attachment, nullptr);
    controller_.fields[u"<CTRY>"] = u"FRA";
    EXPECT_TRUE(attachment->Receive(country_, AttachEvent::kValueChanged));
    EXPECT_EQ(controller_.Take(), c.calls);
    // These values are in the list, so the ne test fails. A failed test does nothing at all; it
    // does not undo the earlier show and hide.
    for (const char16_t* country : {u"CAN", u"_nil"}) {
      controller_.fields[u"<CTRY>"] = country;
      EXPECT_TRUE(attachment->Receive(country_, AttachEvent::kValueChanged));
      EXPECT_EQ(controller_.Take(), Calls{});
    }
  }
}

TEST_F(Attachments, ListSwapRefillsOnlyAComboFromAKnownList) {
  auto* province = new ComboNode(&controller_, "PROV");
  new TextNode(&controller_, "TEXT");
  controller_.AddList(u"CanadianProvinces").AddString(u"Ontario");
  controller_.fields[u"<CTRY>"] = u"CAN";
  province->SetText(u"Ontario");

  // Three reasons to leave the target alone: the list does not exist, the target is not a combo,
  // or the test on CTRY fails. An empty filledFrom shows that no refill took place.
  Make(u"Unknown ListSwap CTRY eq CAN PROV NoSuchList")->Receive(country_, AttachEvent::kValueChanged);
  EXPECT_EQ(province->filledFrom, u"");
  Make(u"NotCombo ListSwap CTRY eq CAN TEXT CanadianProvinces")->Receive(country_, AttachEvent::kValueChanged);
  EXPECT_EQ(province->filledFrom, u"");
  Make(u"OtherCountry ListSwap CTRY eq USA PROV CanadianProvinces")->Receive(country_, AttachEvent::kValueChanged);
  EXPECT_EQ(province->filledFrom, u"");

  const auto swap = Make(u"Provinces ListSwap CTRY eq CAN PROV CanadianProvinces");
  auto changes = std::make_shared<std::vector<SpyEvent>>();
  // Counts the value changes that the combo itself announces. Refilling and then setting the text
  // again must add up to one change, so that rules hanging on PROV run once for a swap.
  province->Attach(std::make_shared<SpyAttachment>(u"spy", changes), AttachEvent::kValueChanged);
  EXPECT_TRUE(swap->Receive(country_, AttachEvent::kValueChanged));
  EXPECT_EQ(province->filledFrom, u"CanadianProvinces");
  EXPECT_EQ(province->Text(), u"Ontario");  // the value is set again after the refill
  EXPECT_EQ(changes->size(), 1u);
}

TEST_F(Attachments, SetFieldWithTestFillsTheWindowOrTheHeader) {
  controller_.fields[u"<_ZPC>"] = u"12345";
  // The two last arguments are the values for a passed and a failed test. The first names a field
  // in angle brackets, so its current value 12345 is written, not the name.
  const auto zip = Make(u"MakeUSZip SetFieldWithTest ZIPC CTRY EQ USA \"<_ZPC>\" \"\"");
  ASSERT_NE(zip, nullptr);

  controller_.fields[u"<CTRY>"] = u"USA";
  zip->Receive(country_, AttachEvent::kValueChanged);
  // No window is called ZIPC yet, so the value goes to the header list through the controller.
  EXPECT_EQ(controller_.Take(), Calls{"SetListField H ZIPC 12345"});

  // Once the window exists, the same attachment finds it on the next event and no longer writes to
  // the header, which shows that the target is looked up at each run and not when the line is
  // read.
  auto* zipCode = new TextNode(&controller_, "ZIPC");
  zip->Receive(country_, AttachEvent::kValueChanged);
  EXPECT_EQ(zipCode->Text(), u"12345");
  EXPECT_EQ(controller_.Take(), Calls{"SetFieldEverywhere ZIPC 12345"});

  controller_.fields[u"<CTRY>"] = u"FRA";
  zip->Receive(country_, AttachEvent::kValueChanged);
  // The failed test writes its own value, here the empty string, so an old zip code does not stay
  // behind.
  EXPECT_EQ(zipCode->Text(), u"");
  EXPECT_EQ(controller_.Take(), Calls{"SetFieldEverywhere ZIPC "});

  // Without a controller at the root, or from a source that is no window, nothing happens.
  TextNode orphan(nullptr, "CTRY");
  Attachable bare;
  EXPECT_TRUE(zip->Receive(&orphan, AttachEvent::kValueChanged));
  EXPECT_TRUE(zip->Receive(&bare, AttachEvent::kValueChanged));
  EXPECT_EQ(controller_.Take(), Calls{});
}

TEST_F(Attachments, EmailCheckStopsValidationWithItsMessage) {
  HgStrStream table(u"VLDT ENGL\n1 Confirm email address\n"
                    u"2 Your confirmed e-mail address does not match your email address.\n>");
  HgStringTable::Read(table);
  // The value to compare with is itself a field, so EMAL is checked against whatever CMAL holds at
  // that moment. The two =VLDT arguments point into the table read above: entry 1 becomes the
  // caption and entry 2 the text.
  const auto check = Make(u"EmailCheck Validate EMAL EQ \"<CMAL>\" =VLDT:1 =VLDT:2");
  ASSERT_NE(check, nullptr);
  auto* confirm = new TextNode(&controller_, "CMAL");
  // Attached through the registry lookup; Validate on the node then returns false as soon as this
  // attachment refuses.
  confirm->Attach(FindAttachment(u"EmailCheck"), AttachEvent::kValidate);

  controller_.fields = {{u"<EMAL>", u"ann@example.com"}, {u"<CMAL>", u"anne@example.com"}};
  EXPECT_FALSE(confirm->Validate());
  const auto box = TakeLastMessageBox(machine_.machine());
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->text, u"Your confirmed e-mail address does not match your email address.");
  EXPECT_EQ(box->caption, u"Confirm email address");
  EXPECT_EQ(box->type, MB_ICONERROR);
  EXPECT_EQ(box->owner, nullptr);

  controller_.fields[u"<CMAL>"] = u"ann@example.com";
  EXPECT_TRUE(confirm->Validate());
  EXPECT_FALSE(TakeLastMessageBox(machine_.machine()).has_value());

  // A message is shown as it stands, never used as a format.
  const auto format = Make(u"Format Validate EMAL EQ never \"%s\" \"100% %n%d\"");
  format->Receive(confirm, AttachEvent::kValidate);
  EXPECT_EQ(TakeLastMessageBox(machine_.machine())->text, u"100% %n%d");
}

TEST_F(Attachments, AttachmentsFeedingEachOtherEnd) {
  auto* first = new TextNode(&controller_, "AAAA");
  auto* second = new TextNode(&controller_, "BBBB");
  // Whether its test passes or fails, each of the two writes one or two into the other's field,
  // and that change sets off the other. Nothing in the rules themselves ends the cycle; the
  // nesting limit does, and since each run makes one controller call, the number of calls equals
  // kMaxNesting.
  first->Attach(Make(u"ToB SetFieldWithTest BBBB AAAA eq x one two"), AttachEvent::kValueChanged);
  second->Attach(Make(u"ToA SetFieldWithTest AAAA BBBB eq x one two"), AttachEvent::kValueChanged);
  first->SetValue(u"x");
  EXPECT_EQ(controller_.Take().size(), static_cast<std::size_t>(Attachment::kMaxNesting));
  // Depth is counted per run: the next change runs just as far.
  first->SetValue(u"y");
  EXPECT_EQ(controller_.Take().size(), static_cast<std::size_t>(Attachment::kMaxNesting));
}

TEST_F(Attachments, WindowsKeepAttachmentsTheRegistryReplacedOrForgot) {
  // Later lines of type spy are made from this prototype and report to the same log, under the
  // name given on their own line.
  RegisterAttachmentType(u"Spy", std::make_shared<SpyAttachment>(u"", log_));
  country_->Attach(Make(u"Watch spy"), AttachEvent::kValueChanged);
  // Same name apart from case, so this one takes the first one's place in the registry, but not on
  // the window.
  const auto replacement = Make(u"watch SPY");
  EXPECT_EQ(FindAttachment(u"Watch"), replacement);
  country_->SetValue(u"FRA");
  DeleteAllAttachments();
  country_->SetValue(u"CAN");
  // Both entries say Watch with a capital, the first attachment's name. The window therefore kept
  // it alive and used it both after it was replaced and after the registry was emptied.
  EXPECT_EQ(*log_, (std::vector<SpyEvent>{{u"Watch", AttachEvent::kValueChanged, true},
                                          {u"Watch", AttachEvent::kValueChanged, true}}));
  // The registry's own types come back; the test's is gone.
  EXPECT_EQ(Make(u"Again spy"), nullptr);
  EXPECT_NE(Make(u"Again HideShow CTRY eq x a b 0"), nullptr);
}

}  // namespace
