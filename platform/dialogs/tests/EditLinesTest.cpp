// Multi-line and password edits, the clipboard's commands, the caret and the client edge.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/tests/DialogDriver.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Carets.h"
#include "platform/user/Clipboard.h"
#include "win/gdi.h"

namespace {

// Controls of template 121: a multi-line edit, a password edit and a single-line edit with a
// client edge.
constexpr int kMulti = 310;
constexpr int kPassword = 311;
constexpr int kEdged = 312;

INT_PTR MoreEditsProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

class EditLines : public dialogtest::DialogFixture<> {
 protected:
  // The base fixture's TearDown destroys the dialog. A failed assertion here keeps the test's body
  // from running.
  void SetUp() override {
    dialog = dialogtest::ShowModeless(121, &MoreEditsProc);
    ASSERT_NE(dialog, nullptr);
  }
  std::u16string Text(int id) const {
    // One more than the length, for the terminator GetWindowTextW writes; the resize to the count
    // it returns takes that off again. An empty edit gives a buffer of 1 and then an empty string.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(Item(id))) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Item(id), text.data(), static_cast<int>(text.size()))));
    return text;
  }
  LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(Item(id), message, wParam, lParam);
  }
  void Focus(int id) {
    SetFocus(Item(id));
    Settle();
  }
  // Goes through the machine's keyboard to the window with the focus, so Focus must come first.
  void Type(std::u16string_view text) {
    input().Type(text);
    Settle();
  }
  platform::Clipboard& clipboard() { return machine->Get<platform::Clipboard>(); }
  // Empty while the edit owns no caret, so tests check has_value before they read it.
  std::optional<platform::CaretRecord> Caret(int id) { return machine->Get<platform::Carets>().Of(Item(id)); }
  // The edit font's line height and a text's width in it.
  int LineHeight(int id) {
    // Needs an edit that has been given a font, since WM_GETFONT gives null otherwise. The old
    // font is selected back before the DC is released.
    const HDC dc = GetDC(Item(id));
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(Send(id, WM_GETFONT)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(Item(id), dc);
    return metrics.tmHeight;
  }
  int Width(int id, std::u16string_view text) {
    const HDC dc = GetDC(Item(id));
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(Send(id, WM_GETFONT)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(Item(id), dc);
    return size.cx;
  }
};

TEST_F(EditLines, MultiLineEditsBreakAtCrLfWrapAtBlanksAndScrollToTheCaret) {
  Focus(kMulti);
  Type(u"ab");
  // Sent straight to the edit, so the dialog manager never sees it and cannot take it as Enter for
  // a default button.
  Send(kMulti, WM_CHAR, u'\r');  // a CR makes a line break
  Type(u"cd");
  EXPECT_EQ(Text(kMulti), u"ab\r\ncd");
  EXPECT_EQ(Send(kMulti, EM_GETLINECOUNT), 2);
  const int line = LineHeight(kMulti);
  auto caret = Caret(kMulti);
  ASSERT_TRUE(caret.has_value());
  EXPECT_EQ(caret->height, line);
  // Text starts 2 pixels from the left and 1 from the top of the client area, so the second line
  // is one line height below 1.
  EXPECT_EQ(caret->position.y, 1 + line);
  EXPECT_EQ(caret->position.x, 2 + Width(kMulti, u"cd"));
  // Up keeps the column; Left from a line's start steps over the CR LF at once.
  Press({VK_UP});
  // Positions count CR and LF: a 0, b 1, CR 2, LF 3, c 4, d 5. Up goes from 6, after "cd", to 2,
  // after "ab"; later Home goes to 4 and Left to 2, never to 3 between the pair.
  EXPECT_EQ(Send(kMulti, EM_GETSEL), MAKELRESULT(2, 2));
  Press({VK_DOWN});
  Press({VK_HOME});
  Press({VK_LEFT});
  EXPECT_EQ(Send(kMulti, EM_GETSEL), MAKELRESULT(2, 2));
  Press({VK_SHIFT, VK_RIGHT});
  EXPECT_EQ(Send(kMulti, EM_GETSEL), MAKELRESULT(2, 4));
  // The nearest character to a point of the second line, and its line.
  const LRESULT hit = Send(kMulti, EM_CHARFROMPOS, 0, MAKELPARAM(2 + Width(kMulti, u"c") + 1, 1 + line + 2));
  EXPECT_EQ(LOWORD(hit), 5);
  EXPECT_EQ(HIWORD(hit), 1);

  // Words wrap inside the box; each line's ink fits it.
  RECT client{};
  GetClientRect(Item(kMulti), &client);
  SetWindowTextW(Item(kMulti), u"alpha beta gamma delta epsilon zeta eta theta iota kappa");
  const auto lines = Send(kMulti, EM_GETLINECOUNT);
  EXPECT_GT(lines, 2);
  const std::u16string text = Text(kMulti);
  for (std::size_t at = 0, row = 0; at < text.size(); ++row) {
    // Finds where the row ends by asking for each next character's line. Were row 0 "alpha beta ",
    // end would stop at 10, as character 11 is on row 1, and the step below makes it 11, one past
    // the row.
    std::size_t end = at;
    while (end < text.size() && static_cast<std::size_t>(Send(kMulti, EM_LINEFROMCHAR, end + 1)) == row) ++end;
    if (end < text.size()) ++end;
    std::u16string part = text.substr(at, end - at);
    while (!part.empty() && part.back() == u' ') part.pop_back();
    // Blanks at a row's end may hang over the edge, so they are cut off before measuring. The 4 is
    // the 2-pixel margin on both sides.
    EXPECT_LE(Width(kMulti, part), client.right - 4) << "line " << row;
    EXPECT_EQ(part.find(u' ', 0) == 0, false);
    at = end;
  }
  // Appending at the end scrolls the last line into view.
  SetWindowTextW(Item(kMulti), u"");
  for (int i = 0; i < 6; ++i) {
    // A position beyond the text is brought back to its end, so each "line" is appended. Six of
    // them end in a break, which makes a seventh, empty line.
    Send(kMulti, EM_SETSEL, 32000, 32000);
    Send(kMulti, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"line\r\n"));
    Send(kMulti, EM_SCROLLCARET);
  }
  // Whole lines that fit below the top margin. With a client height of 50 and lines of 16, 49 / 16
  // gives 3: the first visible line is 4 and the caret stands at 1 + 2 * 16 = 33.
  const int visible = static_cast<int>(client.bottom - 1) / line;
  EXPECT_EQ(Send(kMulti, EM_GETLINECOUNT), 7);
  EXPECT_EQ(Send(kMulti, EM_GETFIRSTVISIBLELINE), 7 - visible);
  EXPECT_EQ(Caret(kMulti)->position.y, 1 + (visible - 1) * line);
}

TEST_F(EditLines, PasswordEditsKeepTheirTextAndGiveNoneAway) {
  Focus(kPassword);
  Type(u"secret");
  EXPECT_EQ(Text(kPassword), u"secret");
  // The caret stands after six stars, not after the letters.
  EXPECT_EQ(Caret(kPassword)->position.x, 2 + Width(kPassword, u"******"));
  // Known text put there beforehand shows that neither copy nor cut touched the clipboard.
  ASSERT_TRUE(clipboard().SetText(u"kept"));
  Send(kPassword, EM_SETSEL, 0, -1);
  Press({VK_CONTROL, 'C'});
  Press({VK_CONTROL, 'X'});
  EXPECT_EQ(clipboard().Text(), u"kept");
  EXPECT_EQ(Text(kPassword), u"secret");
  // Everything is still selected, so the paste replaces "secret" instead of adding to it.
  Press({VK_CONTROL, 'V'});  // pasting in is allowed
  EXPECT_EQ(Text(kPassword), u"kept");
}

TEST_F(EditLines, CopyCutAndPasteGoThroughTheClipboard) {
  Focus(kEdged);
  Type(u"hello world");
  // The end of a selection is exclusive: 6 to 11 covers the five letters of "world".
  Send(kEdged, EM_SETSEL, 6, 11);
  Press({VK_CONTROL, 'C'});
  EXPECT_EQ(clipboard().Text(), u"world");
  Send(kEdged, EM_SETSEL, 0, 5);
  Press({VK_CONTROL, 'X'});
  EXPECT_EQ(clipboard().Text(), u"hello");
  EXPECT_EQ(Text(kEdged), u" world");
  Send(kEdged, EM_SETSEL, 0, 0);
  Press({VK_CONTROL, 'V'});
  EXPECT_EQ(Text(kEdged), u"hello world");
  // A single line takes the first line of what is pasted; a multi-line edit all, in CR LF.
  clipboard().SetText(u"x\ny\rz");
  Send(kEdged, EM_SETSEL, 0, -1);
  Send(kEdged, WM_PASTE);
  EXPECT_EQ(Text(kEdged), u"x");
  Focus(kMulti);
  Send(kMulti, WM_PASTE);
  // The lone LF and the lone CR each became a CR LF.
  EXPECT_EQ(Text(kMulti), u"x\r\ny\r\nz");
  // While another window holds the clipboard open nothing is pasted.
  ASSERT_TRUE(OpenClipboard(dialog));
  Send(kEdged, WM_PASTE);
  EXPECT_EQ(Text(kEdged), u"x");
  CloseClipboard();
  // Clear takes the selection away without the clipboard.
  Send(kEdged, EM_SETSEL, 0, -1);
  Send(kEdged, WM_CLEAR);
  EXPECT_EQ(Text(kEdged), u"");
  EXPECT_EQ(clipboard().Text(), u"x\ny\rz");
}

TEST_F(EditLines, TheCaretLivesWhileTheEditHasTheFocusInTheHeightOfItsFont) {
  Focus(kEdged);
  ASSERT_TRUE(Caret(kEdged).has_value());
  EXPECT_TRUE(Caret(kEdged)->visible);
  EXPECT_EQ(Caret(kEdged)->height, LineHeight(kEdged));
  Focus(kPassword);
  // The caret is gone as soon as the focus is with another edit.
  EXPECT_FALSE(Caret(kEdged).has_value());
  // Without a font the system font measures and draws.
  Send(kEdged, WM_SETFONT, 0, TRUE);
  // The font was taken away while another edit had the focus, so this focus makes a caret in the
  // new height.
  Focus(kEdged);
  const HDC dc = GetDC(Item(kEdged));
  const HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICW system{};
  GetTextMetricsW(dc, &system);
  SelectObject(dc, old);
  ReleaseDC(Item(kEdged), dc);
  EXPECT_EQ(Caret(kEdged)->height, system.tmHeight);
}

TEST_F(EditLines, AClientEdgeIsASunkenFrameOfTwoRings) {
  Settle();
  const platform::Surface picture = platform::Screenshot::Window(dialog);
  RECT dialogRect{};
  RECT edge{};
  GetWindowRect(dialog, &dialogRect);
  GetWindowRect(Item(kEdged), &edge);
  // From screen coordinates to those of the picture, whose origin is the corner of the dialog's
  // window.
  OffsetRect(&edge, -dialogRect.left, -dialogRect.top);
  auto at = [&](int x, int y) {
    const platform::Bgra c = picture.At(x, y);
    return RGB(c.r, c.g, c.b);
  };
  // Sampled at the middle of each side, away from the corners where light and dark sides meet.
  const int midX = (edge.left + edge.right) / 2;
  const int midY = (edge.top + edge.bottom) / 2;
  // The outer ring is shadow above and left, highlight below and right; the inner one is darker
  // above and lighter at the right. Right and bottom are exclusive, so -1 is the outer ring and -2
  // the inner. With edge.top 40, rows 40 and 41 are frame and 42 is the edit's background.
  EXPECT_EQ(at(midX, edge.top), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(at(edge.left, midY), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(at(midX, edge.top + 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(at(midX, edge.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(at(edge.right - 1, midY), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(at(edge.right - 2, midY), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(at(midX, edge.top + 2), GetSysColor(COLOR_WINDOW));
}

}  // namespace
