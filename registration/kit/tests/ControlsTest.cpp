// The kit's controls made by a page script and driven by the machine's mouse and keyboard: the
// events that reach the wizard controller and the attachments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/modules/SystemModules.h"
#include "platform/user/Input.h"
#include "registration/kit/CHoverButton.h"
#include "registration/kit/HgDataHolder.h"
#include "registration/kit/HgHyperLink.h"
#include "registration/kit/HgPushButton.h"
#include "registration/kit/HgStateButton.h"
#include "registration/kit/HgToggleButton.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/tests/KitFixture.h"
#include "registration/kit/tests/SpyAttachment.h"
#include "win/user.h"

namespace {

using kittest::SpyAttachment;
using kittest::SpyEvent;
using Log = std::vector<std::string>;

// One of each control on a page, in the fonts the script makes.
constexpr char16_t kFragment[] =
    u">FONT MSFont10 MS_Shell_Dlg 10 L\r\n"
    u">SETFONTWEIGHT 700\r\n"
    u">FONT MSFont10 MS_Shell_Dlg 10 L\r\n"
    u">SETFONTWEIGHT 0\r\n"
    u">SETFONTCOLOR 255 0 0\r\n"
    u">FONT RedFont MS_Shell_Dlg 10 C\r\n"
    u">SETFONTCOLOR 0 0 0\r\n"
    u">PAGE -PG1 0 0 616 480 1201 Page\r\n"
    u">USEFONT MSFont10\r\n"
    u">PUSHBUTTON -DEF 10 10 80 24 101 2001 8 Next\r\n"
    u">PUSHBUTTON -OFF 100 10 80 24 102 0 0 Off\r\n"
    u">PUSHBUTTON -HID 190 10 80 24 103 2002 100000 Hidden\r\n"
    u">CHECKBOX -CHK 10 50 150 20 104 0 2 Agree^Yes\r\n"
    u">USEFONT RedFont\r\n"
    u">RADIOBUTTON -FEM 10 80 90 20 105 0 2 Female^Female\r\n"
    u">RADIOBUTTON -MAL 110 80 90 20 106 0 2 Male^Male\r\n"
    u">TOGGLEBUTTON -TG1 10 110 30 16 107 0 1 TOG Stays down\r\n"
    u">TOGGLEBUTTON -TG2 50 110 30 16 108 0 0 TOG Flips\r\n"
    u">GRAPHICBUTTON -GB1 100 110 24 12 109 3001 A00000 GBTN Graphic\r\n"
    u">HOVERBUTTON -HV1 140 110 30 16 110 3002 HOV\r\n"
    u">CLEARBUTTON -CLR 180 110 40 20 111 3003 A00000 Clear\r\n"
    u">CAPTION -CAP 10 140 300 20 Caption && more\r\n"
    u">SUBCAPTION -SUB 10 160 300 20 Hello <FNAM>\r\n"
    u">USEFONT NoSuchFont\r\n"
    u">CAPTION -SYS 10 180 300 20 System\r\n"
    u">BOX -BOX 300 200 200 100 0 _Title\r\n"
    u">HORIZRULE -RUL 10 300 400 10 -1\r\n"
    u">USEFONT MSFont10\r\n"
    u">HYPERLINK -LNK 10 320 200 20 Privacy && Security^http://example.com/privacy\r\n"
    u">HYPERLINK -NLK 10 350 200 20 No target\r\n"
    u">DATAHOLDER -DAT _\r\n";

class Controls : public kittest::KitFixture {
 protected:
  platform::Input& Mouse() { return machine_->Get<platform::Input>(); }
  HWND Window(const char* code) {
    HgWind* node = Find(code);
    return node != nullptr && node->GetWindow() != nullptr ? node->GetWindow()->m_hWnd : nullptr;
  }
  // The mouse moves there first, so that a control holding the mouse lets it go.
  void Click(const char* code, int button = VK_LBUTTON) {
    RECT r{};
    GetWindowRect(Window(code), &r);
    Mouse().MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
    Mouse().Click(Window(code), button);
    Pump();
  }
  void Focus(const char* code) {
    ::SetFocus(Window(code));
    Pump();
    controller_->Take();
    controller_->eventData.clear();
  }
  void ShiftTab() { Chord(VK_SHIFT, VK_TAB); }
};

TEST_F(Controls, PushButtonsRaiseTheirValueOnceForAClickSpaceOrEnter) {
  Show(kFragment);
  Events();
  auto* next = Find<HgPushButton>("-DEF");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Find<HgBasicDialog>("-PG1")->SendMessage(DM_GETDEFID), MAKELONG(101, DC_HASDEFID));
  EXPECT_FALSE(IsWindowEnabled(Window("-OFF")));  // user value 0
  EXPECT_FALSE(IsWindowVisible(Window("-HID")));
  EXPECT_TRUE(IsWindowEnabled(Window("-HID")));

  Click("-DEF");
  EXPECT_EQ(Events(), Log{"Event -DEF 2001"});
  EXPECT_EQ(GetFocus(), Window("-DEF"));
  EXPECT_EQ(next->GetState() & BST_PUSHED, 0u);
  Press(VK_SPACE);
  EXPECT_EQ(Events(), Log{"Event -DEF 2001"});
  Click("-DEF", VK_RBUTTON);
  Click("-OFF");
  EXPECT_EQ(Events(), Log{});
  // Enter anywhere on the page is the default button's.
  Focus("-CHK");
  Press(VK_RETURN);
  EXPECT_EQ(Events(), Log{"Event -DEF 2001"});
  // A button pushed and let go outside raises nothing.
  RECT r{};
  GetWindowRect(Window("-DEF"), &r);
  Mouse().MoveTo(POINT{r.left + 5, r.top + 5});
  Mouse().ButtonDown(VK_LBUTTON);
  Pump();
  Mouse().MoveTo(POINT{r.right + 40, r.bottom + 40});
  Mouse().ButtonUp(VK_LBUTTON);
  Pump();
  EXPECT_EQ(Events(), Log{});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Controls, APageDeletedInsideItsButtonsEventLeavesNothingBehind) {
  // The wizard rebuilds its pages inside a button's event; the button is gone when it returns.
  bool deleted = false;
  const auto deletePageOnNext = [&] {
    deleted = false;
    controller_->onEvent = [&](HgWind*, int event, LPARAM) {
      if (event != 2001 || deleted) return;
      deleted = true;
      delete Find("-PG1");
    };
  };
  Show(kFragment);
  deletePageOnNext();
  Click("-DEF");
  EXPECT_TRUE(deleted);
  EXPECT_EQ(Find("-PG1"), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  // Again by the keyboard, through the reflected click.
  controller_->onEvent = nullptr;
  Show(kFragment);
  deletePageOnNext();
  Focus("-DEF");
  Press(VK_SPACE);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(Find("-PG1"), nullptr);
}

TEST_F(Controls, CheckBoxesAndRadioButtonsReportEachChange) {
  Show(kFragment);
  Events();
  auto* box = Find<HgStateButton>("-CHK");
  auto* female = Find<HgStateButton>("-FEM");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(female, nullptr);
  auto spyLog = std::make_shared<std::vector<SpyEvent>>();
  static_cast<HgWind*>(box)->Attach(std::make_shared<SpyAttachment>(u"spy", spyLog), AttachEvent::kValueChanged);

  // A click: the state's address as data, and the value-changed attachments.
  controller_->eventData.clear();
  Click("-CHK");
  EXPECT_EQ(Events(), Log{"Event -CHK 1001"});
  ASSERT_EQ(controller_->eventData.size(), 1u);
  EXPECT_NE(controller_->eventData[0], 0);
  EXPECT_EQ(*reinterpret_cast<const LONG*>(controller_->eventData[0]), 1);
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_EQ(box->CButton::GetCheck(), BST_CHECKED);
  EXPECT_EQ(spyLog->size(), 1u);
  // SetCheck: the state as data, the box's check follows.
  controller_->eventData.clear();
  box->SetCheck(0);
  EXPECT_EQ(Events(), Log{"Event -CHK 1001"});
  EXPECT_EQ(controller_->eventData, std::vector<LPARAM>{0});
  EXPECT_EQ(box->CButton::GetCheck(), BST_UNCHECKED);
  // Muted: the attachments still hear the click, the controller nothing.
  box->MuteEvents(true);
  Click("-CHK");
  EXPECT_EQ(Events(), Log{});
  EXPECT_EQ(spyLog->size(), 2u);
  box->MuteEvents(false);

  // Check-value mode: the value is the text while checked; the data is the text after '^'.
  WCHAR value[32] = {};
  WCHAR data[32] = {};
  WCHAR* dataPointer = data;
  female->GetValueAndData(value, 32, &dataPointer, 32);
  EXPECT_EQ(std::u16string(value), u"");
  EXPECT_EQ(std::u16string(dataPointer), u"Female");
  Click("-FEM");
  female->GetValue(value, 32);
  EXPECT_EQ(std::u16string(value), u"Female");
  WCHAR shown[32] = {};
  GetWindowTextW(Window("-FEM"), shown, 32);
  EXPECT_EQ(std::u16string(shown), u"Female");
  Events();

  // Tab and Shift+Tab on a radio button are the wizard's to handle; on a check box they move on.
  Focus("-FEM");
  Press(VK_TAB);
  EXPECT_EQ(Events(), Log{"Event -FEM 1005"});
  EXPECT_EQ(GetFocus(), Window("-FEM"));
  ShiftTab();
  EXPECT_EQ(Events(), Log{"Event -FEM 1004"});
  Focus("-CHK");
  Press(VK_TAB);
  EXPECT_NE(GetFocus(), Window("-CHK"));
  EXPECT_EQ(Events(), Log{});
  // Space on the check box flips it.
  Focus("-CHK");
  const LONG before = box->GetCheck();
  Press(VK_SPACE);
  EXPECT_NE(box->GetCheck(), before);
  EXPECT_FALSE(Events().empty());
}

TEST_F(Controls, StateButtonValuesBesideTheControlsCheckValueRule) {
  Show(kFragment);
  auto* box = Find<HgStateButton>("-CHK");
  auto* toggle = Find<HgToggleButton>("-TG2");  // check-value mode, HgControl's rule
  ASSERT_NE(box, nullptr);
  ASSERT_NE(toggle, nullptr);
  struct Case {
    const char16_t* text;  // null: no text
    LONG stateButton;
    LONG control;
  };
  const Case cases[] = {{u"0", 0, 0}, {u"", 0, 0}, {nullptr, 1, 0}, {u"F", 1, 0}, {u"1", 1, 1}, {u"T", 1, 1}};
  for (const Case& c : cases) {
    const std::u16string_view text = c.text != nullptr ? std::u16string_view(c.text) : std::u16string_view();
    box->SetValue(text);
    toggle->SetValue(text);
    const char* shown = c.text != nullptr ? reinterpret_cast<const char*>(c.text) : "missing";
    EXPECT_EQ(box->GetCheck(), c.stateButton) << shown;
    EXPECT_EQ(box->CButton::GetCheck(), c.stateButton) << shown;
    EXPECT_EQ(toggle->GetCheck(), c.control) << shown;
  }
  // A checked box outside check-value mode gives "1".
  box->SetFlags(box->GetFlags() & ~HgControl::kCheckValue);
  box->SetValue(u"1");
  WCHAR value[8] = {};
  box->GetValue(value, 8);
  EXPECT_EQ(std::u16string(value), u"1");
  WCHAR state[8] = {};
  EXPECT_EQ(box->GetCheck(state, 8), 1);
  EXPECT_EQ(std::u16string(state), u"1");
}

TEST_F(Controls, TogglesHoverButtonsAndClickAreas) {
  Show(kFragment);
  auto* staysDown = Find<HgToggleButton>("-TG1");
  auto* flips = Find<HgToggleButton>("-TG2");
  ASSERT_NE(staysDown, nullptr);
  ASSERT_NE(flips, nullptr);
  EXPECT_NE(GetWindowLongW(Window("-TG1"), GWL_STYLE) & WS_GROUP, 0);
  EXPECT_EQ(GetWindowLongW(Window("-TG2"), GWL_STYLE) & WS_GROUP, 0);
  Events();

  // The toggle gives the keyboard input away as it takes it, then reports its state.
  Click("-TG1");
  EXPECT_EQ(Events(), (Log{"Event -TG1 1005", "Event -TG1 1001"}));
  EXPECT_EQ(staysDown->GetCheck(), 1);
  EXPECT_NE(staysDown->GetState() & BST_PUSHED, 0u);
  Click("-TG1");
  EXPECT_EQ(staysDown->GetCheck(), 1);
  EXPECT_NE(staysDown->GetState() & BST_PUSHED, 0u);
  staysDown->SetCheck(0);
  EXPECT_EQ(staysDown->GetState() & BST_PUSHED, 0u);
  Click("-TG2");
  Click("-TG2");
  EXPECT_EQ(flips->GetCheck(), 0);
  EXPECT_EQ(flips->GetState() & BST_PUSHED, 0u);
  Events();

  // The graphic button and the click area raise their values for a click and for Space.
  Click("-GB1");
  Click("-CLR");
  EXPECT_EQ(Events(), (Log{"Event -GB1 3001", "Event -CLR 3003"}));
  for (const char* code : {"-GB1", "-CLR"}) {
    Focus(code);
    Press(VK_SPACE);
    EXPECT_EQ(Events(), Log{"Event " + std::string(code) + (code[1] == 'G' ? " 3001" : " 3003")});
  }

  // The hover button holds the mouse while it is over it, and a click there raises its value.
  auto* hover = Find<CHoverButton>("-HV1");
  ASSERT_NE(hover, nullptr);
  RECT r{};
  GetWindowRect(Window("-HV1"), &r);
  Mouse().MoveTo(POINT{r.left + 3, r.top + 3});
  Pump();
  EXPECT_TRUE(hover->IsHovering());
  EXPECT_EQ(GetCapture(), Window("-HV1"));
  EXPECT_NE(hover->GetState() & BST_PUSHED, 0u);
  Mouse().MoveTo(POINT{r.right + 30, r.top + 3});
  Pump();
  EXPECT_FALSE(hover->IsHovering());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(hover->GetState() & BST_PUSHED, 0u);
  Click("-HV1");
  EXPECT_EQ(Events(), Log{"Event -HV1 3002"});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Controls, HandCursorsAndLinks) {
  Show(kFragment);
  Events();
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  for (const char* code : {"-GB1", "-CLR", "-LNK"}) {
    SetCursor(nullptr);
    RECT r{};
    GetWindowRect(Window(code), &r);
    Mouse().MoveTo(POINT{r.left + 2, r.top + 2});
    Pump();
    EXPECT_EQ(Mouse().Cursor(), hand) << code;
    Mouse().MoveTo(POINT{600, 470});
    Pump();
  }
  ReleaseCapture();
  Pump();
  Events();

  // A link with a target raises the link event for a click, Space and Enter; one without, nothing.
  for (const char* code : {"-LNK", "-NLK"}) {
    Click(code);
    Log events = Events();
    Focus(code);
    Press(VK_SPACE);
    Press(VK_RETURN);
    for (auto& event : Events()) events.push_back(event);
    // Enter also presses the page's default button.
    std::erase(events, std::string("Event -DEF 2001"));
    EXPECT_EQ(events, code[1] == 'L' ? Log(3, "Event -LNK 826") : Log{}) << code;
  }
  auto* link = Find<HgHyperLink>("-LNK");
  WCHAR shown[64] = {};
  GetWindowTextW(Window("-LNK"), shown, 64);
  EXPECT_EQ(std::u16string(shown), u"Privacy && Security");
  EXPECT_NE(GetWindowLongW(Window("-LNK"), GWL_STYLE) & SS_NOTIFY, 0);
  EXPECT_NE(link->GetFlags() & HgHyperLink::kLinkFlag, 0u);

  // A box title beginning with '_' is none; a subcaption keeps its text as the template.
  GetWindowTextW(Window("-BOX"), shown, 64);
  EXPECT_EQ(std::u16string(shown), u"");
  HgWind* sub = Find("-SUB");
  ASSERT_NE(sub->GetTextTemplate(), nullptr);
  EXPECT_EQ(*sub->GetTextTemplate(), u"Hello <FNAM>");
  EXPECT_NE(sub->GetFlags() & HgWind::kKeepTextTemplate, 0u);
  EXPECT_EQ(Find("-CAP")->GetTextTemplate(), nullptr);

  // The holder keeps its value without a window; "_" is none.
  auto* holder = Find<HgDataHolder>("-DAT");
  ASSERT_NE(holder, nullptr);
  WCHAR value[8] = {u'x'};
  EXPECT_EQ(holder->GetValue(value, 8), 0);
  holder->SetValue(u"kept");
  holder->GetValue(value, 8);
  EXPECT_EQ(std::u16string(value), u"kept");
  EXPECT_TRUE(holder->Validate());
}

}  // namespace
