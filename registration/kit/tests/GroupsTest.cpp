// The group and choice controls made by a page script and driven by the machine's mouse and
// keyboard: the events that reach the wizard controller, values, and validation messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/tests/FontFile.h"
#include "platform/menus/Menus.h"
#include "platform/user/Input.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/HgChkGroupWindow.h"
#include "registration/kit/HgCombo.h"
#include "registration/kit/HgGroupWindow.h"
#include "registration/kit/HgMultiGroup.h"
#include "registration/kit/HgPopup.h"
#include "registration/kit/HgStateButton.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/ValidationMode.h"
#include "registration/kit/tests/KitFixture.h"
#include "registration/kit/tests/SpyAttachment.h"
#include "win/user.h"

namespace {

using Log = std::vector<std::string>;

constexpr char16_t kGroupsFragment[] =
    u">FONT F10 MS_Shell_Dlg 10 L\r\n"
    u">STRINGTABLE FLDN ENGL\r\n"
    u"1 GNDR:gender\r\n"
    u"2 CHKG:options\r\n"
    u"3 ONE1:single\r\n"
    u">LIST CTRY\r\n"
    u"Select One^_nil\r\n"
    u"United States^USA\r\n"
    u"Canada^CAN\r\n"
    u">LIST Menu\r\n"
    u"Alpha\r\n"
    u"Beta\r\n"
    u"-|Gamma\r\n"
    u"Delta\r\n"
    u"->More\r\n"
    u"Epsilon\r\n"
    u"--\r\n"
    u"Zeta\r\n"
    u">LIST Vals\r\n"
    u"One^1\r\n"
    u"Two^2\r\n"
    u">CONSTRAINT REQ 1 0 25\r\n"
    u">PAGE -PG1 0 0 616 480 1201 Page\r\n"
    u">USEFONT F10\r\n"
    u">CAPTION -TOP 10 10 200 20 Top\r\n"
    u">GROUP GNDR +0 +25 200 20 -1 0\r\n"
    u">RADIOBUTTON -FEM 0 0 60 20 -1 0 2 Female^F\r\n"
    u">RADIOBUTTON -MAL +70 +0 60 20 -1 0 2 Male^M\r\n"
    u">ENDGROUP\r\n"
    u">GROUP ;MTH 10 60 200 20 -1 0x105\r\n"
    u">RADIOBUTTON ;RPC 0 0 100 20 -1 0 0 Online\r\n"
    u">ENDGROUP\r\n"
    u">CHECKGROUP CHKG 10 85 300 20 -1 0 2 2\r\n"
    u">CHECKBOX -CB1 0 0 80 20 -1 0 0 One\r\n"
    u">CHECKBOX -CB2 90 0 80 20 -1 0 0 Two\r\n"
    u">CHECKBOX -CB3 180 0 80 20 -1 0 0 Three\r\n"
    u">ENDGROUP\r\n"
    u">CHECKGROUP ONE1 320 85 100 20 -1 0 1 3\r\n"
    u">CHECKBOX -CB4 0 0 80 20 -1 0 0 Four\r\n"
    u">ENDGROUP\r\n"
    u">MULTIGROUP MULT 10 110 300 24 -1 0\r\n"
    u">CHECKBOX -MAA 2 2 60 20 -1 0 2 A\r\n"
    u">CHECKBOX -MBB 70 2 60 20 -1 0 2 B\r\n"
    u">CHECKBOX -MCC 140 2 60 20 -1 0 2 C\r\n"
    u">ENDGROUP\r\n"
    u">BASICGROUP HIDG 10 140 100 20 -1 20000\r\n"
    u">CAPTION -INH 0 0 100 20 Inside\r\n"
    u">ENDGROUP\r\n"
    u">COMBO CTRY CTRY +0 +25 150 120 -1 -1 4 _\r\n"
    u">COMBO CTRY EDIT +170 +0 60 120 -1 -1 5 Freedonia\r\n"
    u">CHECKGROUP CMBG 400 165 200 30 -1 0 0 1\r\n"
    u">COMBO CTRY INCB 0 0 90 80 -1 -1 4 _\r\n"
    u">CHECKBOX -CB5 100 0 80 20 -1 0 0 Five\r\n"
    u">ENDGROUP\r\n"
    u">COMBO NoSuchList NOLS 10 200 100 80 -1 -1 0 _\r\n"
    u">POPUP Vals VALP 10 330 150 20 -1 -1 4 Choose\r\n"
    u">POPUP Menu MENU 200 330 150 20 -1 -1 0 Pick\r\n"
    u">POPUP NoSuchList NOPP 400 330 150 20 -1 -1 0 Pick\r\n"
    u">DEFAULTFLAG 100000\r\n"
    u">COMBO CTRY DFLT 10 240 100 80 -1 -1 0 _\r\n"
    u">SETCONSTRAINT GNDR REQ\r\n"
    u">SETCONSTRAINT ONE1 REQ\r\n"
    u">SETCONSTRAINT CTRY REQ\r\n"
    u">SETCONSTRAINT EDIT REQ\r\n"
    u">SETCONSTRAINT VALP REQ\r\n";

class Groups : public kittest::KitFixture {
 protected:
  Groups() { ValidationMode::Set(0); }
  ~Groups() override { ValidationMode::Set(0); }

  void SetUp() override {
    Show(kGroupsFragment);
    // Only the two choice controls without a list are passed over.
    Log passedOver;
    for (const auto& note : reader_->Diagnostics()) passedOver.push_back(kittest::Narrow(note.detail));
    EXPECT_EQ(passedOver, (Log{"NoSuchList", "NoSuchList"}));
    Events();
    controller_->eventData.clear();
  }

  platform::Input& Mouse() { return machine_->Get<platform::Input>(); }
  HWND Window(const char* code) {
    HgWind* node = Find(code);
    return node != nullptr && node->GetWindow() != nullptr ? node->GetWindow()->m_hWnd : nullptr;
  }
  void Click(const char* code) {
    RECT r{};
    GetWindowRect(Window(code), &r);
    Mouse().MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
    Mouse().Click(Window(code));
    Pump();
  }
  bool Checked(const char* code) { return SendMessageW(Window(code), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  std::u16string Value(const char* code) {
    WCHAR value[64] = {};
    Find(code)->GetValue(value, 64);
    return value;
  }
  // The text of the message box shown since the last call, or "none".
  std::u16string BoxText() {
    const auto box = LastBox();
    machine_->Get<platform::MessageBoxes>().Clear();
    return box ? box->text : u"none";
  }
  // The box shown since the last check: a warning of that text, captioned "Required".
  void ExpectRequiredBox(std::u16string_view text, HWND owner = nullptr) {
    constexpr UINT kWarningBox = MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST;
    const auto box = LastBox();
    machine_->Get<platform::MessageBoxes>().Clear();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->caption, u"Required");
    EXPECT_EQ(box->owner, owner);
    EXPECT_EQ(box->type & kWarningBox, kWarningBox);
  }
};

TEST_F(Groups, ARadioGroupSelectsOneMemberAndReportsEachChangeOnce) {
  auto* gender = Find<HgGroupWindow>("GNDR");
  ASSERT_NE(gender, nullptr);
  EXPECT_EQ(gender->GetSelected(), nullptr);
  Click("-FEM");
  Click("-MAL");
  EXPECT_FALSE(Checked("-FEM"));
  EXPECT_TRUE(Checked("-MAL"));
  EXPECT_EQ(Events(), (Log{"Event GNDR 1003", "Event GNDR 1003"}));
  ASSERT_EQ(controller_->eventData.size(), 2u);
  EXPECT_EQ(controller_->eventData[1], reinterpret_cast<LPARAM>(Find("-MAL")));
  EXPECT_EQ(Value("GNDR"), u"Male");
  WCHAR value[16] = {};
  WCHAR data[16] = {};
  WCHAR* dataPointer = data;
  gender->GetValueAndData(value, 16, &dataPointer, 16);
  EXPECT_EQ(std::u16string(data), u"M");

  // The selected member's text changes nothing; another member's checks it from within.
  gender->SetValue(u"Male");
  gender->SetValue(u"Nobody");
  EXPECT_EQ(Events(), Log{});
  gender->SetValue(u"Female");
  EXPECT_EQ(Events(), Log{"Event GNDR 1003"});
  EXPECT_TRUE(Checked("-FEM"));
  EXPECT_FALSE(Checked("-MAL"));
  EXPECT_EQ(gender->GetSelected(), Find("-FEM"));

  // The method group: its first member checked at ENDGROUP, its value that member's code.
  EXPECT_TRUE(Checked(";RPC"));
  EXPECT_EQ(Value(";MTH"), u";RPC");
}

TEST_F(Groups, ARequiredRadioGroupWithoutAChoiceNamesItselfByItsDisplayName) {
  auto* gender = Find<HgGroupWindow>("GNDR");
  EXPECT_FALSE(gender->Validate());
  ExpectRequiredBox(u"Please specify your gender.");
  // Without a display name, the general message.
  StringTableMgr::Instance().DeleteAll();
  EXPECT_FALSE(gender->Validate());
  EXPECT_EQ(BoxText(), u"A choice must be made from the required radio group.");
  ValidationMode::Set(ValidationMode::kSilent);
  EXPECT_FALSE(gender->Validate());
  EXPECT_EQ(BoxText(), u"none");
  gender->SetValue(u"Male");
  EXPECT_TRUE(gender->Validate());
  EXPECT_TRUE(Find(";MTH")->Validate());  // no constraint
}

TEST_F(Groups, ACheckGroupUndoesACheckBeyondItsMaximumAndAsksForItsMinimum) {
  auto* group = Find<HgChkGroupWindow>("CHKG");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetMinimum(), 2u);
  Click("-CB1");
  Click("-CB2");
  EXPECT_TRUE(Beeps().empty());
  Click("-CB3");
  EXPECT_EQ(Beeps(), std::vector<UINT>{MB_ICONASTERISK});
  EXPECT_FALSE(Checked("-CB3"));
  EXPECT_EQ(Find<HgStateButton>("-CB3")->GetCheck(), 0);
  EXPECT_EQ(Events(), Log{});
  EXPECT_TRUE(group->Validate());

  // One checked box: the message with the minimum and the name, shown by the group itself
  // since it has no constraint.
  Click("-CB2");
  EXPECT_EQ(group->CountChecked(), 1u);
  EXPECT_FALSE(group->Validate());
  EXPECT_EQ(BoxText(), u"You must select at least 2 choices from the options group.");
  // A minimum of 1 through the group's constraint, which counts the error.
  auto* single = Find<HgChkGroupWindow>("ONE1");
  EXPECT_FALSE(single->Validate());
  ExpectRequiredBox(u"You must select at least one choice from the single group.");
  EXPECT_EQ(single->GetConstraint()->GetErrorCount(), 1);
  ValidationMode::Set(ValidationMode::kSilent);
  EXPECT_FALSE(group->Validate());
  EXPECT_FALSE(single->Validate());
  EXPECT_EQ(BoxText(), u"none");
}

TEST_F(Groups, AMultiGroupJoinsItsMembersValuesAndCheckesThemFromOne) {
  Click("-MAA");
  Click("-MCC");
  EXPECT_EQ(Value("MULT"), u"AC");
  Events();
  for (const char* code : {"-MAA", "-MCC"}) Find<HgStateButton>(code)->SetCheck(0);
  Events();
  Find("MULT")->SetValue(u"CA");
  EXPECT_EQ(Events(), (Log{"Event -MCC 1001", "Event -MAA 1001"}));
  EXPECT_EQ(Value("MULT"), u"AC");
  Find("MULT")->SetValue(u"BX");  // B, then nothing matches what is left
  EXPECT_EQ(Value("MULT"), u"ABC");
  EXPECT_NE(GetWindowLongW(Window("MULT"), GWL_STYLE) & WS_BORDER, 0);

  // The hidden group hides its members; groups without flags are control parents and tab stops.
  EXPECT_FALSE(IsWindowVisible(Window("HIDG")));
  EXPECT_FALSE(IsWindowVisible(Window("-INH")));
  EXPECT_NE(GetWindowLongW(Window("GNDR"), GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
  EXPECT_NE(GetWindowLongW(Window("GNDR"), GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_EQ(Value("HIDG"), u"");
}

TEST_F(Groups, TabAndShiftTabOnARadioButtonLeaveTheGroup) {
  ::SetFocus(Window("-FEM"));
  Pump();
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Window(";RPC"));
  ::SetFocus(Window("-MAL"));
  Pump();
  Mouse().KeyDown(VK_SHIFT);
  Press(VK_TAB);
  Mouse().KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(GetFocus(), Window("MENU")) << "round to the page's last tab stop";
  // The group given the keyboard input hands it to its selected member, else its first item.
  ::SetFocus(Window("GNDR"));
  EXPECT_EQ(GetFocus(), Window("-FEM"));
  Find("GNDR")->SetValue(u"Male");
  ::SetFocus(Window("GNDR"));
  EXPECT_EQ(GetFocus(), Window("-MAL"));
  ::SetFocus(Window("CHKG"));
  EXPECT_EQ(GetFocus(), Window("-CB1"));
  EXPECT_EQ(Events(), Log{"Event GNDR 1003"});
}

TEST_F(Groups, AComboBoxChoosesByTextOrValueAndNeedsAChoiceWhenRequired) {
  auto* country = Find<HgCombo>("CTRY");
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(Find("NOLS"), nullptr);  // no list, no combo box
  EXPECT_FALSE(IsWindowVisible(Window("DFLT")));  // hidden by the script's default flags
  // "_" matches no item: the first stays, and it is the empty value.
  EXPECT_EQ(Value("CTRY"), u"Select One");
  EXPECT_EQ(country->GetEmptyValue(), u"Select One");
  EXPECT_EQ(country->GetLabel(), u"CTRY");
  EXPECT_FALSE(country->Validate());
  ExpectRequiredBox(u"A selection must be made from the CTRY list.", Window("CTRY"));

  country->SetValue(u"usa");  // the value, without regard to case
  EXPECT_EQ(Value("CTRY"), u"United States");
  EXPECT_EQ(Events(), Log{});  // the state follows at the next GetCheck
  EXPECT_EQ(country->GetCheck(), 1);
  EXPECT_EQ(Events(), Log{"Event CTRY 1001"});
  WCHAR data[16] = {};
  EXPECT_EQ(std::u16string(country->GetData(data, 16)), u"USA");
  EXPECT_TRUE(country->Validate());
  country->SetValue(u"CANADA");  // the text, without regard to case
  EXPECT_EQ(Value("CTRY"), u"Canada");
  country->SetValue(u"Mars");
  EXPECT_EQ(Value("CTRY"), u"Canada");

  struct Case {
    LONG asked;
    LONG selected;
  };
  for (const Case& c : {Case{-5, 0}, Case{999, 2}, Case{1, 1}}) {
    country->SetCheck(c.asked);
    EXPECT_EQ(country->GetCurSel(), c.selected) << c.asked;
    EXPECT_EQ(country->GetCheck(), c.selected) << c.asked;
  }

  // The editable box keeps a text that is no item, and a text of two dashes fails.
  auto* editable = Find<HgCombo>("EDIT");
  EXPECT_EQ(Value("EDIT"), u"Freedonia");
  EXPECT_EQ(editable->GetCheck(), CB_ERR);
  EXPECT_EQ(Value("EDIT"), u"Freedonia") << "reading the state keeps the text";
  EXPECT_TRUE(editable->Validate());
  editable->SetValue(u"--x");
  EXPECT_FALSE(editable->Validate());
  EXPECT_EQ(BoxText(), u"A selection must be made from the CTRY list.");
  ValidationMode::Set(ValidationMode::kSilent);
  EXPECT_FALSE(editable->Validate());
  EXPECT_EQ(BoxText(), u"none");
}

TEST_F(Groups, AClickDropsTheComboListAsWideAsItsWidestItemAndAChoiceIsReported) {
  auto* editable = Find<HgCombo>("EDIT");
  auto spyLog = std::make_shared<std::vector<kittest::SpyEvent>>();
  static_cast<HgWind*>(editable)->Attach(std::make_shared<kittest::SpyAttachment>(u"spy", spyLog),
                                          AttachEvent::kValueChanged);
  RECT face{};
  GetWindowRect(Window("EDIT"), &face);
  Mouse().ClickAt(POINT{face.right - 4, (face.top + face.bottom) / 2});  // the button
  Pump();
  const HWND dropped = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(dropped, nullptr);
  RECT list{};
  GetWindowRect(dropped, &list);
  const int widest = gditest::FontFile(gditest::kSans, MulDiv(10, 96, 72)).Advances(u"United States");
  const int width = widest + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL) + 3;
  ASSERT_GT(width, face.right - face.left);
  EXPECT_EQ(list.right - list.left, width);
  EXPECT_EQ(list.left, face.left);
  EXPECT_EQ(list.top, face.bottom);

  const int row = gditest::FontFile(gditest::kSans, MulDiv(10, 96, 72)).Height();
  Mouse().ClickClient(dropped, POINT{5, 2 * row + row / 2});
  Pump();
  EXPECT_EQ(FindWindowW(u"ComboLBox", nullptr), nullptr);
  EXPECT_EQ(Value("EDIT"), u"Canada");
  EXPECT_EQ(Events(), (Log{"Event EDIT 1001", "Event EDIT 1002"}));
  EXPECT_EQ(controller_->eventData.back(), 2);
  EXPECT_EQ(*spyLog, (std::vector<kittest::SpyEvent>{{u"spy", AttachEvent::kValueChanged, true}}));
}

TEST_F(Groups, ACheckGroupCountsAComboBoxWithoutAskingItAgain) {
  auto* group = Find<HgChkGroupWindow>("CMBG");
  auto* inner = Find<HgCombo>("INCB");
  ASSERT_NE(inner, nullptr);
  inner->SetValue(u"CAN");
  // Its GetCheck raises the check event into the group, which counts the stored states.
  EXPECT_EQ(inner->GetCheck(), 2);
  EXPECT_EQ(group->CountChecked(), 1u);
  EXPECT_TRUE(group->Validate());
  EXPECT_EQ(Events(), Log{});
}

TEST_F(Groups, APopupOpensAtItsCornerAndAChoiceShowsAndReportsIt) {
  auto* values = Find<HgPopup>("VALP");
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(Find("NOPP"), nullptr);
  EXPECT_EQ(Value("VALP"), u"Choose");
  EXPECT_FALSE(values->Validate());  // the caption is the empty value
  EXPECT_EQ(BoxText(), u"A selection must be made from the Vals popup menu.");
  EXPECT_EQ(values->GetConstraint()->GetErrorCount(), 1);

  auto& menus = machine_->Get<platform::Menus>();
  menus.QueueChoice(2);
  Click("VALP");
  const auto shown = menus.Last();
  ASSERT_TRUE(shown.has_value());
  RECT button{};
  GetWindowRect(Window("VALP"), &button);
  EXPECT_EQ(shown->place.left, button.left);
  EXPECT_EQ(shown->place.top, button.top);
  EXPECT_EQ(shown->owner, Window("VALP"));
  EXPECT_EQ(Value("VALP"), u"Two");
  EXPECT_EQ(Events(), (Log{"Event VALP 1001", "Event VALP 1002"}));
  EXPECT_EQ(controller_->eventData.back(), 2);
  WCHAR value[16] = {};
  WCHAR data[16] = {};
  WCHAR* dataPointer = data;
  values->GetValueAndData(value, 16, &dataPointer, 16);
  EXPECT_EQ(std::u16string(data), u"2");
  EXPECT_TRUE(values->Validate());
  // A value finds its item; a text that matches nothing the first one.
  values->SetValue(u"1");
  EXPECT_EQ(Value("VALP"), u"One");
  values->SetValue(u"Two");
  EXPECT_EQ(values->GetCheck(), 1);
  values->SetValue(u"Nothing");
  EXPECT_EQ(values->GetCheck(), 0);
  EXPECT_EQ(Value("VALP"), u"One");
}

TEST_F(Groups, APopupMenuHasColumnsAndASubmenuWithoutTheListsMarks) {
  auto* menu = Find<HgPopup>("MENU");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Value("MENU"), u"Alpha");  // outside values mode the first item shows
  EXPECT_EQ(menu->GetEmptyValue(), u"Alpha");
  WCHAR text[32] = {};
  EXPECT_EQ(GetMenuStringW(menu->GetMenu(), 6, text, 32, MF_BYCOMMAND), 7);  // in the submenu
  EXPECT_EQ(std::u16string(text), u"Epsilon");

  auto& menus = machine_->Get<platform::Menus>();
  menus.QueueChoice(6);
  ::SetFocus(Window("MENU"));
  Press(VK_SPACE);  // the keyboard opens it too
  const auto all = menus.Shown();
  ASSERT_EQ(all.size(), 2u);
  std::vector<std::u16string> top;
  std::vector<int> columns;
  for (const auto& item : all[0].items) {
    top.push_back(item.text);
    columns.push_back(item.column);
  }
  EXPECT_EQ(top, (std::vector<std::u16string>{u"Alpha", u"Beta", u"Gamma", u"Delta", u"More", u"Zeta"}));
  EXPECT_EQ(columns, (std::vector<int>{0, 0, 1, 1, 1, 1}));  // "-|Gamma" starts the second
  EXPECT_EQ(all[1].level, 1);
  ASSERT_EQ(all[1].items.size(), 1u);
  EXPECT_EQ(all[1].items[0].text, u"Epsilon");
  EXPECT_EQ(Value("MENU"), u"Epsilon");
  EXPECT_EQ(menu->GetCheck(), 5);
  menu->SetValue(u"Nothing");
  EXPECT_EQ(Value("MENU"), u"Alpha");
}

// The constructors the country dialler and the date field use: a drop-down list of a scaled
// rectangle, empty until filled, and a popup with an empty caption.
TEST_F(Groups, ChoiceControlsMadeByTheirOwners) {
  HgWind* page = Find("-PG1");
  auto* list = new HgCombo(FourCharCode("OWNC"), RECT{10, 400, 110, 480}, 77, 5, 6, *page);
  ASSERT_TRUE(list->IsCreated());
  EXPECT_EQ(list->GetStyle() & 0x3, static_cast<DWORD>(CBS_DROPDOWNLIST));
  EXPECT_EQ(::GetDlgCtrlID(list->m_hWnd), 77);
  list->SetCheck(3);  // nothing to select yet
  EXPECT_EQ(list->GetCurSel(), CB_ERR);
  EXPECT_EQ(list->GetStoredCheck(), 0);
  list->FillFromList(*controller_->FindList(u"CTRY"));
  EXPECT_EQ(Value("OWNC"), u"Select One^_nil");  // not in values mode: the whole item

  auto* popup = new HgPopup(FourCharCode("OWNP"), RECT{200, 400, 260, 420}, 78, -1, HgPopup::kValuesMode, *page, false);
  ASSERT_TRUE(popup->IsCreated());
  EXPECT_EQ(Value("OWNP"), u"");
  popup->FillFromList(*controller_->FindList(u"Vals"));
  EXPECT_EQ(Value("OWNP"), u"");  // values mode keeps the caption
  popup->SetValue(u"2");
  EXPECT_EQ(Value("OWNP"), u"Two");
}

}  // namespace
