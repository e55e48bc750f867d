// The kit's edits made by a page script and driven by the machine's keyboard, mouse and
// clipboard: styles, filtered typing and pasting, the wizard's events, and the masked edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/tests/FontFile.h"
#include "platform/user/Carets.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Input.h"
#include "registration/kit/HgEdit.h"
#include "registration/kit/HgFontMgr.h"
#include "registration/kit/HgMaskEdit.h"
#include "registration/kit/MaskConstraint.h"
#include "registration/kit/tests/KitFixture.h"
#include "registration/kit/tests/KitPictures.h"
#include "win/user.h"

namespace {

using Log = std::vector<std::string>;

// Two edits after a page (the first starts a group), a multi-line one, a password edit, one
// without an edge, one taking letters and blanks only, and two masked edits.
constexpr char16_t kFragment[] =
    u">FONT Shell MS_Shell_Dlg 10 L\r\n"
    u">CONSTRAINT ALPH 40 0 0 A-Z a-z \\\r\n"
    u">MASK _CZP 0x00020001 A0AS0A0 SSSSSSS\r\n"
    u">MASK _PHN 0x00020000 000-0000 SSSSSSSS\r\n"
    u">PAGE -PG1 0 0 616 480 1201 Page\r\n"
    u">EDIT FNAM             175 172  150  20 _\r\n"
    u">EDIT LNAM 175 200 150 20 Smith\r\n"
    u">EDIT NOTE 10 250 150 40 _\r\n"
    u">DEFAULTFLAG 2\r\n"
    u">EDIT PASS 175 300 150 20 _\r\n"
    u">DEFAULTFLAG 0x2000\r\n"
    u">EDIT BARE 175 330 150 20 _\r\n"
    u">DEFAULTFLAG 0\r\n"
    u">MASKEDIT _CZP 175 360 150 20 _\r\n"
    u">MASKEDIT _PHN 175 390 150 20 _\r\n"
    u">SETCONSTRAINT _CZP _CZP\r\n"
    u">SETCONSTRAINT _PHN _PHN\r\n"
    u">SETCONSTRAINT LNAM ALPH\r\n";

class Edits : public kittest::KitFixture {
 protected:
  platform::Input& Keys() { return machine_->Get<platform::Input>(); }
  platform::Clipboard& Clipboard() { return machine_->Get<platform::Clipboard>(); }
  HgEdit* Edit(const char* code) { return Find<HgEdit>(code); }
  HWND Window(const char* code) { return Edit(code)->m_hWnd; }
  std::u16string Text(const char* code) {
    CString text;
    Edit(code)->GetWindowText(text);
    return std::u16string(static_cast<LPCWSTR>(text));
  }
  std::u16string Value(const char* code) {
    WCHAR value[256] = {};
    Edit(code)->GetValue(value, 256);
    return value;
  }
  std::pair<int, int> Selection(const char* code) {
    int start = 0;
    int end = 0;
    Edit(code)->GetSel(start, end);
    return {start, end};
  }
  void Focus(const char* code) {
    ::SetFocus(Window(code));
    Pump();
    controller_->Take();
  }
  void Type(std::u16string_view text) {
    Keys().Type(text);
    Pump();
  }
};

TEST_F(Edits, StylesComeFromTheRectangleTheDefaultFlagsAndThePlaceAfterThePage) {
  Show(kFragment);
  const struct {
    const char* code;
    DWORD style;  // of WS_GROUP, ES_MULTILINE, ES_AUTOHSCROLL and ES_PASSWORD
    bool edge;
  } cases[] = {
      {"FNAM", WS_GROUP | ES_AUTOHSCROLL, true},
      {"LNAM", ES_AUTOHSCROLL, true},
      {"NOTE", ES_MULTILINE, true},
      {"PASS", ES_AUTOHSCROLL | ES_PASSWORD, true},
      {"BARE", ES_AUTOHSCROLL, false},
      {"_CZP", ES_AUTOHSCROLL, true},
  };
  const HFONT shell = HgFontMgr::Get().Find(u"Shell")->GetHandle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    HgEdit* edit = Edit(c.code);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetStyle() & (WS_GROUP | ES_MULTILINE | ES_AUTOHSCROLL | ES_PASSWORD), c.style);
    EXPECT_EQ(edit->GetStyle() & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    EXPECT_EQ((edit->GetExStyle() & WS_EX_CLIENTEDGE) != 0, c.edge);
    EXPECT_EQ(::GetDlgCtrlID(edit->m_hWnd), 1);
    EXPECT_EQ(reinterpret_cast<HFONT>(edit->SendMessage(WM_GETFONT)), shell);
  }
  EXPECT_EQ(Text("LNAM"), u"Smith");
  EXPECT_EQ(Text("FNAM"), u"");
  EXPECT_EQ(Edit("PASS")->GetFlags(), 2u);
  EXPECT_EQ(Edit("LNAM")->SendMessage(EM_GETLIMITTEXT), 32767);

  // The dialler's edit: a border unless 0x2000, WS_GROUP with 0x4000, always the client edge.
  HgWind* page = Find("-PG1");
  HgEdit grouped(FourCharCode("DIAL"), RECT{10, 10, 110, 30}, 77, 0, 0x4000, page);
  HgEdit plain(FourCharCode("DIA2"), RECT{10, 40, 110, 60}, 78, 0, 0x2000, page);
  EXPECT_EQ(grouped.GetStyle() & (WS_BORDER | WS_GROUP | ES_AUTOHSCROLL | WS_TABSTOP),
            WS_BORDER | WS_GROUP | ES_AUTOHSCROLL | WS_TABSTOP);
  EXPECT_EQ(plain.GetStyle() & (WS_BORDER | WS_GROUP), 0u);
  EXPECT_NE(plain.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  EXPECT_EQ(::GetDlgCtrlID(grouped.m_hWnd), 77);
}

TEST_F(Edits, TypingAndPastingGoThroughTheAllowedCharactersAndTellTheWizard) {
  Show(kFragment);
  Focus("LNAM");
  EXPECT_EQ(Selection("LNAM"), (std::pair{0, 5}));  // the keyboard input selects all
  Type(u"an3n");
  EXPECT_EQ(Text("LNAM"), u"ann");
  EXPECT_EQ(Beeps(), std::vector<UINT>{MB_ICONHAND});
  const Log typed = Events();
  EXPECT_EQ(typed.size(), 4u);  // a release for each key, the refused one too
  for (const auto& event : typed) EXPECT_EQ(event, "Event LNAM 1008");

  // Pasted text passes the same filter; it ends after one pass even when it holds Ctrl+V or
  // Ctrl+X, and leaves the clipboard closed.
  const struct {
    std::u16string clip;
    std::u16string added;
  } pastes[] = {
      {u"e-Marie 42", u"eMarie "},
      {u"a\x16" u"b\x18" u"c\x01" u"\r\nd", u"abcd"},
  };
  for (const auto& paste : pastes) {
    ASSERT_TRUE(Clipboard().SetText(paste.clip));
    const std::u16string before = Text("LNAM");
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(Text("LNAM"), before + paste.added);
    EXPECT_EQ(Events().back(), "Event LNAM 1008");
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
  }
  EXPECT_EQ(Beeps().size(), 4u);  // '-', '4' and '2' besides the first

  // Leaving the field drops the selection and tells the wizard.
  Focus("FNAM");
  EXPECT_EQ(Selection("LNAM"), (std::pair{0, 0}));
  ::SetFocus(Window("LNAM"));
  Pump();
  ::SetFocus(Window("FNAM"));
  Pump();
  EXPECT_EQ(Events(), (Log{"Event FNAM 1007", "Event LNAM 1007"}));

  // Without a table every character goes in; a multi-line edit takes the lines, in CR LF.
  Type(u"R2-D2");
  EXPECT_EQ(Text("FNAM"), u"R2-D2");
  Clipboard().SetText(u"one\r\ntwo\nthree\tfour");
  Focus("NOTE");
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(Text("NOTE"), u"one\r\ntwo\r\nthree\tfour");
  Focus("FNAM");
  Edit("FNAM")->SendMessage(WM_PASTE);
  EXPECT_EQ(Text("FNAM"), u"onetwothree\tfour");
}

TEST_F(Edits, AMaskEditTypesItsLiteralsAndReadsItsBlankTextAsEmpty) {
  Show(kFragment);
  EXPECT_EQ(Value("_CZP"), u"");
  Focus("_CZP");
  Type(u"K");
  EXPECT_EQ(Text("_CZP"), u"K      ");  // the blank text shows as soon as a character is typed
  auto caret = machine_->Get<platform::Carets>().Of(Window("_CZP"));
  ASSERT_TRUE(caret.has_value());
  EXPECT_EQ(caret->width, 7);
  EXPECT_EQ(caret->height, 14);
  Type(u"1A0B1");
  EXPECT_EQ(Text("_CZP"), u"K1A 0B1");
  EXPECT_EQ(Value("_CZP"), u"K1A 0B1");
  Type(u"9");  // the last position holds
  EXPECT_EQ(Text("_CZP"), u"K1A 0B9");
  EXPECT_TRUE(Edit("_CZP")->Validate());

  auto* mask = Find<HgMaskEdit>("_CZP");
  mask->SetValue(u"");
  EXPECT_EQ(Text("_CZP"), u"       ");
  EXPECT_EQ(Value("_CZP"), u"");
  mask->SetValue(u"K1A0B1XYZ");
  EXPECT_EQ(Text("_CZP"), u"K1A0B1X");

  // Another kind of constraint is not taken; a mask of no positions takes no typing.
  Constraint plain(u"PLAIN", 0);
  mask->SetConstraint(&plain);
  EXPECT_EQ(mask->GetConstraint()->GetName(), u"_CZP");
  MaskConstraint empty(u"EMPTY", 0, u"", u"");
  mask->SetConstraint(&empty);
  mask->SetValue(u"");
  Focus("_CZP");
  Type(u"A");
  Press(VK_BACK);
  EXPECT_EQ(Text("_CZP"), u"");
}

TEST_F(Edits, AMaskEditKeepsTheCaretWithinThePartThatFits) {
  Show(kFragment);
  enum class Key { Type, Back, Delete, Click, Focus };
  const struct {
    const char* what;
    std::u16string text;
    int start;
    int end;
    Key key;
    char16_t typed;
    std::u16string after;
    std::pair<int, int> selection;
  } cases[] = {
      {"a digit at the dash", u"123     ", 3, 3, Key::Type, u'4', u"123-4   ", {5, 5}},
      {"a letter at the dash", u"123     ", 3, 3, Key::Type, u'x', u"123     ", {3, 3}},
      {"a digit in place", u"123-    ", 4, 4, Key::Type, u'5', u"123-5   ", {5, 5}},
      {"Backspace at 3", u"123-4   ", 3, 3, Key::Back, 0, u"123 4   ", {2, 2}},
      {"Backspace at 0", u"1       ", 0, 0, Key::Back, 0, u"        ", {0, 0}},
      {"Delete of a range", u"123-4567", 1, 3, Key::Delete, 0, u"1  -4567", {1, 1}},
      {"a click beyond the filled part", u"12      ", 0, 0, Key::Click, 0, u"12      ", {2, 2}},
      {"the keyboard input", u"123-45  ", 0, 0, Key::Focus, 0, u"123-45  ", {0, 6}},
      {"the keyboard input when all fits", u"123-4567", 0, 0, Key::Focus, 0, u"123-4567", {0, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Focus("FNAM");
    Edit("_PHN")->SetWindowText(c.text.c_str());
    switch (c.key) {
      case Key::Focus:
        Focus("_PHN");
        break;
      case Key::Click: {
        RECT client{};
        ::GetClientRect(Window("_PHN"), &client);
        Keys().ClickClient(Window("_PHN"), POINT{client.right - 3, client.bottom / 2});
        Pump();
        break;
      }
      default:
        Focus("_PHN");
        Edit("_PHN")->SetSel(c.start, c.end);
        if (c.key == Key::Type) Type(std::u16string(1, c.typed));
        if (c.key == Key::Back) Press(VK_BACK);
        if (c.key == Key::Delete) Press(VK_DELETE);
    }
    EXPECT_EQ(Text("_PHN"), c.after);
    EXPECT_EQ(Selection("_PHN"), c.selection);
  }
  // An untouched field's blank text is its empty value; the click puts the caret first.
  Focus("FNAM");
  Edit("_PHN")->SetWindowText(u"        ");
  Keys().Click(Window("_PHN"));
  Pump();
  EXPECT_EQ(Selection("_PHN"), (std::pair{0, 0}));
  EXPECT_EQ(Value("_PHN"), u"");
}

// The edits as the screen shows them with scaling on.
class EditPictures : public kittest::KitPictureFixture {
 protected:
  CRect Placed(const char* code) {
    RECT rect{};
    Find(code)->GetRect(rect);
    return CRect(rect);
  }
  CRect ScaledRect(int x, int y, int width, int height) const {
    return CRect(Scaled(x), Scaled(y), Scaled(x) + Scaled(width), Scaled(y) + Scaled(height));
  }
  // Inside the client edge.
  CRect Inside(const char* code) {
    CRect rect = Placed(code);
    rect.DeflateRect(2, 2);
    return rect;
  }
  // At the end of the text, which the keyboard input selected.
  void Type(const char* code, std::u16string_view text) {
    ::SetFocus(Find<HgEdit>(code)->m_hWnd);
    Press(VK_END);
    machine_->Get<platform::Input>().Type(text);
    Pump();
  }
  gditest::FontFile Font() const { return gditest::FontFile(gditest::kSans, MulDiv(10, GetParam(), 72)); }
  std::string Name(const char* what) const { return std::string(what) + "-" + std::to_string(GetParam()); }
};

TEST_P(EditPictures, RectanglesEdgesTextStarsAndLines) {
  Show(std::u16string(u">ACCESSIBILITY -all, +scaling\r\n") + kFragment);
  EXPECT_EQ(Placed("FNAM"), ScaledRect(175, 172, 150, 20));
  EXPECT_EQ(Placed("NOTE"), ScaledRect(10, 250, 150, 40));
  EXPECT_EQ(Placed("BARE"), ScaledRect(175, 330, 150, 20));

  Type("FNAM", u"Hello");
  Type("PASS", u"abcd");
  Find<HgEdit>("NOTE")->SetWindowText(u"ab\r\nab");
  ::SetFocus(Find<HgEdit>("LNAM")->m_hWnd);  // no selection shows elsewhere
  platform::Surface shot = Shot(Name("edits"));
  const COLORREF window = GetSysColor(COLOR_WINDOW);

  // The client edge: two sunken rings; none around the edge-less edit.
  const CRect edged = Placed("FNAM");
  const int midX = edged.CenterPoint().x;
  const int midY = edged.CenterPoint().y;
  EXPECT_EQ(kittest::At(shot, midX, edged.top), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(kittest::At(shot, edged.left + 1, midY), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(kittest::At(shot, midX, edged.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(kittest::At(shot, edged.right - 2, midY), GetSysColor(COLOR_3DLIGHT));
  const CRect bare = Placed("BARE");
  EXPECT_EQ(kittest::At(shot, bare.left, bare.top), window);
  EXPECT_EQ(kittest::At(shot, bare.right - 1, bare.bottom - 1), window);

  // Typed text inside its edit, after the margin, as wide as its advances at most.
  const auto text = kittest::InkBox(shot, Placed("FNAM"), window);
  ASSERT_TRUE(text.has_value());
  // The edge is ink too: look inside it.
  const auto inner = kittest::InkBox(shot, Inside("FNAM"), window);
  ASSERT_TRUE(inner.has_value());
  EXPECT_GE(inner->left, Inside("FNAM").left + 2);
  EXPECT_LE(inner->Width(), Font().Advances(u"Hello"));
  EXPECT_GT(inner->Width(), Font().Advances(u"Hello") / 2);
  EXPECT_LT(inner->bottom, Inside("FNAM").bottom);

  // Stars for the password: three more add three advances of '*'.
  const auto four = kittest::InkBox(shot, Inside("PASS"), window);
  ASSERT_TRUE(four.has_value());
  Type("PASS", u"efg");
  ::SetFocus(Find<HgEdit>("LNAM")->m_hWnd);
  shot = Shot(Name("password"));
  const auto seven = kittest::InkBox(shot, Inside("PASS"), window);
  ASSERT_TRUE(seven.has_value());
  EXPECT_EQ(seven->left, four->left);
  EXPECT_EQ(seven->Width() - four->Width(), 3 * Font().Advances(u"*"));

  // Two lines, one line height of the font apart.
  const std::vector<int> tops = kittest::InkLineTops(shot, Inside("NOTE"), window);
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_EQ(tops[1] - tops[0], Font().Height());
}

INSTANTIATE_TEST_SUITE_P(Dpi, EditPictures, ::testing::Values(96, 120));

}  // namespace
