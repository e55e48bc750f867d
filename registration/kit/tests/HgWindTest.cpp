/*
 * Runs the kit's window base class on real windows of a test machine and checks its tree, events,
 * geometry, text, fonts, attachments and validation. TestWind joins the kit class to a framework
 * window and records what passes through it before handing most calls on to the base classes. The
 * fixture builds a small page for each test and deletes it from the root. Spy attachments write to
 * one shared log, so tests can compare the order of calls across several objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/CWnd.h"
#include "platform/machine/TestMachine.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/HgWind.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/ValidationMode.h"
#include "registration/kit/tests/LastMessageBox.h"
#include "registration/kit/tests/SpyAttachment.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

using kittest::SpyAttachment;
using kittest::SpyEvent;

// The receiver changes as an event climbs while the source stays the same, so both are kept. The
// defaulted comparison lets a test check a whole sequence in one step.
struct SeenEvent {
  HgWind* receiver;
  HgWind* source;
  int event;
  LPARAM data;
  bool operator==(const SeenEvent&) const = default;
};

// A kit window on a real window of the machine: a child of its parent's window, or a popup at
// the root. It records the messages the base operations send and the events that reach it.
class TestWind : public CWnd, public HgWind {
 public:
  // The kit's operations where the framework has the same names.
  using HgWind::Attach;
  using HgWind::GetDlgCtrlID;
  using HgWind::SetDlgCtrlID;
  using HgWind::SetFont;

  // The parent's window must exist already, since the new one is created inside it; without one
  // the window becomes a popup. SetWindow comes last, when the window has been created.
  TestWind(HgWind* parent, std::string_view code, RECT rect = {10, 20, 110, 60}) : HgWind(parent) {
    SetCode(FourCharCode(code));
    CWnd* parentWindow = parent != nullptr ? parent->GetWindow() : nullptr;
    CreateEx(0, nullptr, u"", (parentWindow != nullptr ? WS_CHILD : WS_POPUP) | WS_VISIBLE, rect, parentWindow, 0);
    SetWindow(this);
  }
  // This body runs before the base destructors, so the code can still be read, and a parent is
  // logged ahead of the children deleted with it.
  ~TestWind() override {
    if (deleted != nullptr) deleted->push_back(GetCode().Text());
  }

  // Only these two messages are kept, so that tests can check the exact number recorded without
  // counting the traffic of creation, moving or painting.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == EM_SETSEL || message == WM_SETFONT) messages.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {}});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // The event is recorded before the base call passes it to the parent, which makes the log run
  // from the source towards the root.
  LRESULT OnEvent(HgWind* source, int event, LPARAM data) override {
    if (seen != nullptr) seen->push_back({this, source, event, data});
    return HgWind::OnEvent(source, event, data) + 1;
  }
  // Keeps the two letters for comparison and does not call the base.
  void SetAlignment(WCHAR horizontal, WCHAR vertical) override { alignment = {horizontal, vertical}; }
  // The base call has to stay, because it carries the update on to the children, whose own
  // counters are checked.
  void UpdateColors() override {
    ++colourUpdates;
    HgWind::UpdateColors();
  }

  std::vector<MSG> messages;
  // Null until a test sets it. Several windows may point to the same vector, which then shows
  // their events in one order.
  std::vector<SeenEvent>* seen = nullptr;
  std::vector<std::u16string>* deleted = nullptr;
  std::u16string alignment;
  int colourUpdates = 0;
};

class HgWinds : public ::testing::Test {
 protected:
  // The mode lives outside the fixture, so it is reset before each test instead of carrying over
  // from an earlier one.
  HgWinds() { ValidationMode::Set(0); }
  // Deleting the root deletes the whole tree. This happens in the destructor body, while the
  // machine and the log, which are members, still exist. A test may delete a child first, because
  // the child then leaves its parent's list.
  ~HgWinds() override { delete page_; }

  // Must stay the first member: the windows below are created on this machine as the fixture is
  // constructed.
  platform::TestMachine machine_;
  // A page with a group of two edits, then an edit of its own whose code repeats one in the group.
  TestWind* page_ = new TestWind(nullptr, "PAGE", {0, 0, 400, 300});
  TestWind* group_ = new TestWind(page_, "GRUP", {10, 10, 300, 200});
  TestWind* name_ = new TestWind(group_, "NAME");
  TestWind* email_ = new TestWind(group_, "EMAL", {10, 70, 110, 90});
  TestWind* other_ = new TestWind(page_, "EMAL");
  std::shared_ptr<std::vector<SpyEvent>> log_ = std::make_shared<std::vector<SpyEvent>>();
};

TEST_F(HgWinds, TreeFindsDepthFirstAndDeletesWholeGroups) {
  EXPECT_EQ(page_->GetChildCount(), 2);
  EXPECT_EQ(name_->GetChildCount(), 0);
  EXPECT_EQ(page_->FindByCode(FourCharCode("EMAL")), email_);  // in the group, met before the page's own
  EXPECT_EQ(page_->FindByCode(FourCharCode("PAGE")), page_);
  EXPECT_EQ(group_->FindByCode(FourCharCode("NONE")), nullptr);
  EXPECT_EQ(FindRootWind(email_), page_);
  EXPECT_EQ(FindRootWind(nullptr), nullptr);

  other_->SetText(u"Ann");
  name_->SetText(u"Ann");
  // The text must match as a whole, and the search goes depth first, so the name in the group
  // comes before the page's own edit. Empty text finds nothing, although some windows have no
  // text.
  EXPECT_EQ(page_->FindByText(u"Ann"), name_);
  EXPECT_EQ(page_->FindByText(u"An"), nullptr);
  EXPECT_EQ(page_->FindByText(u""), nullptr);

  std::vector<std::u16string> deleted;
  name_->deleted = email_->deleted = group_->deleted = &deleted;
  // Copied before the deletion, since name_ can no longer be read afterwards.
  const HWND nameWindow = name_->m_hWnd;
  delete group_;
  EXPECT_EQ(deleted, (std::vector<std::u16string>{u"GRUP", u"NAME", u"EMAL"}));
  EXPECT_FALSE(IsWindow(nameWindow));
  EXPECT_EQ(page_->GetChildCount(), 1);
  EXPECT_EQ(page_->FindByCode(FourCharCode("EMAL")), other_);
}

TEST_F(HgWinds, WindowEventsClimbToTheRootAndReachListeners) {
  std::vector<SeenEvent> seen;
  page_->seen = group_->seen = email_->seen = other_->seen = &seen;
  email_->AddListener(other_);
  // The event climbs from the edit through the group to the page, and only then goes to the
  // listener. The listener passes it to its own parent, so the page receives it twice, both times
  // with email_ as the source.
  email_->RaiseEvent(WindEvent::kEditLeft, 5);
  EXPECT_EQ(seen, (std::vector<SeenEvent>{{email_, email_, WindEvent::kEditLeft, 5},
                                          {group_, email_, WindEvent::kEditLeft, 5},
                                          {page_, email_, WindEvent::kEditLeft, 5},
                                          {other_, email_, WindEvent::kEditLeft, 5},
                                          {page_, email_, WindEvent::kEditLeft, 5}}));
  // The root answers 0; each level here adds one.
  EXPECT_EQ(email_->OnEvent(email_, 1, 0), 3);

  seen.clear();
  // The mask leaves out kAttached, so attaching logs nothing and the single entry below comes from
  // PerformEvent. Muting silences RaiseEvent but not PerformEvent, and MuteEvents returns the
  // previous state.
  email_->Attach(std::make_shared<SpyAttachment>(u"spy", log_), AttachEvent::kValueChanged);
  EXPECT_FALSE(email_->MuteEvents(true));
  email_->RaiseEvent(WindEvent::kEditKeyUp, 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(email_->PerformEvent(AttachEvent::kValueChanged));
  EXPECT_EQ(log_->size(), 1u);
  EXPECT_TRUE(email_->MuteEvents(false));
}

TEST_F(HgWinds, WindowOperationsShowInTheWindow) {
  RECT rect;
  email_->GetRect(rect);
  EXPECT_EQ(CRect(rect), CRect(10, 70, 110, 90));  // in the group's client coordinates
  email_->SetRect({5, 6, 55, 26});
  email_->GetRect(rect);
  EXPECT_EQ(CRect(rect), CRect(5, 6, 55, 26));
  // From (5, 6) with size 50 by 20, the offset leads to (15, 10), the move to (20, 30) with the
  // size kept, and the new size of 70 by 15 puts the far corner at (90, 45).
  email_->OffsetBy(10, 4);
  email_->MoveTo(20, 30);
  email_->SetSize(70, 15);
  email_->GetRect(rect);
  EXPECT_EQ(CRect(rect), CRect(20, 30, 90, 45));
  // SetRect keeps the window's place among its siblings.
  EXPECT_EQ(GetTopWindow(group_->m_hWnd), name_->m_hWnd);
  email_->SetRect({0, 0, 10, 10});
  EXPECT_EQ(GetTopWindow(group_->m_hWnd), name_->m_hWnd);

  EXPECT_TRUE(email_->Show(false));
  EXPECT_FALSE(IsWindowVisible(email_->m_hWnd));
  // The page looks through its whole subtree, so the code reaches the edit inside the group ahead
  // of the page's own edit with the same code.
  page_->ShowChild(FourCharCode("EMAL"), true);
  EXPECT_TRUE(IsWindowVisible(email_->m_hWnd));
  page_->EnableChild(FourCharCode("NAME"), false);
  EXPECT_FALSE(IsWindowEnabled(name_->m_hWnd));

  email_->SetText(u"ann@example.com");
  WCHAR text[8];
  // The size of 8 includes the terminator, so seven characters are copied and the result is 7.
  EXPECT_EQ(email_->GetValue(text, 8), 7);
  EXPECT_EQ(std::u16string(text), u"ann@exa");
  email_->SetDlgCtrlID(1204);
  EXPECT_EQ(GetDlgCtrlID(email_->m_hWnd), 1204);
  EXPECT_EQ(email_->GetDlgCtrlID(), 1204);
  HgWind windowless;
  EXPECT_EQ(windowless.GetDlgCtrlID(), 0);
  // The buffer still holds "ann@exa", so this shows that a kit window without a real one empties
  // the caller's buffer as well as returning 0.
  EXPECT_EQ(windowless.GetText(text, 8), 0);
  EXPECT_EQ(text[0], u'\0');

  EXPECT_EQ(GetWindowLongW(email_->m_hWnd, GWL_STYLE) & WS_BORDER, 0);
  email_->AddBorder();
  EXPECT_NE(GetWindowLongW(email_->m_hWnd, GWL_STYLE) & WS_BORDER, 0);

  // Selecting also moves the focus to the edit. EM_SETSEL carries the start in wParam and the end
  // in lParam.
  email_->SelectText(2, 5);
  EXPECT_EQ(GetFocus(), email_->m_hWnd);
  ASSERT_EQ(email_->messages.size(), 1u);
  EXPECT_EQ(email_->messages[0].message, EM_SETSEL);
  EXPECT_EQ(email_->messages[0].wParam, 2u);
  EXPECT_EQ(email_->messages[0].lParam, 5);
}

TEST_F(HgWinds, SetFontSetsTheFontAlignmentAndBothColours) {
  LOGFONTW logFont{};
  logFont.lfHeight = -11;
  HgFont font(u"MSFont8BLU", logFont, u'R', u'B', HgColour{0, 133, 121});
  // A null font is ignored, so the counter stays at 0 and the later call accounts for the only
  // WM_SETFONT recorded.
  group_->SetFont(nullptr);
  EXPECT_EQ(group_->colourUpdates, 0);
  group_->SetFont(&font);
  ASSERT_EQ(group_->messages.size(), 1u);
  EXPECT_EQ(group_->messages[0].message, WM_SETFONT);
  EXPECT_EQ(group_->messages[0].wParam, reinterpret_cast<WPARAM>(font.GetHandle()));
  EXPECT_EQ(group_->messages[0].lParam, TRUE);
  EXPECT_EQ(group_->alignment, u"RB");
  EXPECT_EQ(group_->GetTextColor(), RGB(0, 133, 121));
  EXPECT_EQ(group_->GetDesignedColour(), (HgColour{0, 133, 121}));
  EXPECT_EQ(group_->colourUpdates, 1);
  EXPECT_EQ(email_->colourUpdates, 1);  // the children's colours follow
}

TEST_F(HgWinds, TextDataTemplateAndLabel) {
  email_->SetText(u"Female^Female^x");
  // The split is at the first '^' only: the text becomes "Female" and the data "Female^x", later
  // separators included.
  email_->SplitTextAndData();
  WCHAR text[32];
  email_->GetText(text, 32);
  EXPECT_EQ(std::u16string(text), u"Female");
  WCHAR data[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(email_->GetData(data, 3), data);
  EXPECT_EQ(std::u16string(data), u"Fe");
  EXPECT_EQ(data[3], u'#');  // nothing past the size
  // Without '^' the text and the earlier data stay.
  email_->SetText(u"Male");
  email_->SplitTextAndData();
  email_->GetText(text, 32);
  EXPECT_EQ(std::u16string(text), u"Male");
  WCHAR data2[32];
  WCHAR* dataOut = data2;
  // The data pointer is passed by address because it is also a result: it keeps pointing to the
  // buffer when the window has data and becomes null when it has none.
  email_->GetValueAndData(text, 32, &dataOut, 32);
  EXPECT_EQ(dataOut, data2);
  EXPECT_EQ(std::u16string(data2), u"Female^x");
  dataOut = data2;
  name_->GetValueAndData(text, 32, &dataOut, 32);
  EXPECT_EQ(dataOut, nullptr);
  // data2 still holds the other window's data, so the check after this one proves that a window
  // without data clears the buffer.
  EXPECT_EQ(name_->GetData(data2, 32), nullptr);
  EXPECT_EQ(data2[0], u'\0');

  // With this flag on, the first text set is kept as the template and the later "Dear Ann" does
  // not replace it. name_ lacks the flag and gets no template.
  EXPECT_EQ(email_->SetFlags(HgWind::kKeepTextTemplate), 0u);
  email_->SetText(u"Dear <FNAM>");
  email_->SetText(u"Dear Ann");
  ASSERT_NE(email_->GetTextTemplate(), nullptr);
  EXPECT_EQ(*email_->GetTextTemplate(), u"Dear <FNAM>");
  email_->SetTextTemplate(nullptr);
  EXPECT_EQ(email_->GetTextTemplate(), nullptr);
  name_->SetText(u"No template");
  EXPECT_EQ(name_->GetTextTemplate(), nullptr);

  email_->SetText(u" 123abc");
  // The leading blank is skipped and reading stops at the first character that is no digit.
  EXPECT_EQ(email_->GetIntValue(), 123);
  // The code serves as the label until one is set.
  EXPECT_EQ(email_->GetLabel(), u"EMAL");
  email_->SetLabel(u"Email Address");
  EXPECT_EQ(email_->GetLabel(), u"Email Address");
}

TEST_F(HgWinds, AttachRunsAtOnceAndOnEachValueChange) {
  // A null attachment is accepted and ignored; the log below holds only the spy's entries.
  email_->Attach(nullptr, AttachEvent::kAll);
  email_->Attach(std::make_shared<SpyAttachment>(u"spy", log_), AttachEvent::kAttached | AttachEvent::kValueChanged);
  email_->SetValue(u"a");
  // Clearing counts as a value change, which gives the third entry.
  email_->Clear();
  EXPECT_EQ(*log_, (std::vector<SpyEvent>{{u"spy", AttachEvent::kAttached, true},
                                          {u"spy", AttachEvent::kValueChanged, true},
                                          {u"spy", AttachEvent::kValueChanged, true}}));
}

TEST_F(HgWinds, DestroyEventReachesAttachmentsLastFirstWithoutAWindow) {
  for (const char16_t* name : {u"first", u"second", u"third"})
    name_->Attach(std::make_shared<SpyAttachment>(name, log_),
                  name == std::u16string(u"second") ? AttachEvent::kValueChanged : AttachEvent::kDestroyed);
  // The second attachment did not ask for kDestroyed and is passed over; the other two are called
  // in reverse order of attaching. The final field is false because the window is gone by then,
  // unlike in the other tests.
  delete name_;
  EXPECT_EQ(*log_, (std::vector<SpyEvent>{{u"third", AttachEvent::kDestroyed, false},
                                          {u"first", AttachEvent::kDestroyed, false}}));
}

TEST_F(HgWinds, ValidateAsksTheConstraintThenTheAttachments) {
  EXPECT_TRUE(email_->Validate());  // neither constraint nor attachments

  Constraint required(u"REQ", Constraint::kRequired);
  email_->SetConstraint(&required);
  auto refusing = std::make_shared<SpyAttachment>(u"refuse", log_, false);
  email_->Attach(refusing, AttachEvent::kValidate);
  email_->SetLabel(u"Email Address");
  // The edit is still empty, so the required constraint refuses and the attachment is never asked.
  // The message names the field by its label.
  EXPECT_FALSE(email_->Validate());
  EXPECT_TRUE(log_->empty());  // the constraint refused first
  const auto box = TakeLastMessageBox(machine_.machine());
  ASSERT_TRUE(box.has_value());
  EXPECT_NE(box->text.find(u"Email Address"), std::u16string::npos);

  email_->SetText(u"ann@example.com");
  // The constraint is met now, so the refusal comes from the attachment.
  EXPECT_FALSE(email_->Validate());
  EXPECT_EQ(*log_, (std::vector<SpyEvent>{{u"refuse", AttachEvent::kValidate, true}}));

  // The first refusal stops the walk.
  auto passing = std::make_shared<SpyAttachment>(u"pass", log_);
  // The same passing spy stands on both sides of the refusing one, so a walk that went on after
  // the refusal would log three entries instead of two.
  name_->Attach(passing, AttachEvent::kValidate);
  name_->Attach(refusing, AttachEvent::kValidate);
  name_->Attach(passing, AttachEvent::kValidate);
  log_->clear();
  EXPECT_FALSE(name_->Validate());
  EXPECT_EQ(log_->size(), 2u);
}

}  // namespace
