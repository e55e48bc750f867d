/*
 * Checks GetOpenFileNameW from both sides: what it writes into the request and error code, and
 * what its dialog shows and accepts. Tests on the fixture's own thread queue typed paths first,
 * since the call blocks until the dialog ends. Tests that click and press keys run the call on a
 * second thread, wait for each visible effect before sending input that depends on it, and join
 * that thread before reading results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commdlg/tests/FileDialogFixture.h"
#include "platform/gdi/tests/FontFile.h"
#include "win/text.h"

namespace {

using filedialogtest::DialogThread;
using filedialogtest::FileDialogFixture;
using filedialogtest::ListTexts;
using platform::FileFilter;
using platform::OpenFileDialog;

// Gives the plain window procedure a way to the running test's vector. It is null outside a test,
// and the procedure then records nothing.
std::vector<BOOL>* g_enabledAtIdle = nullptr;

// A modal dialog sends its owner WM_ENTERIDLE when its message queue runs empty, which makes this
// a moment when the dialog is surely up. The first test expects exactly one entry per dialog, so
// an extra idle message would fail it as well as an enabled owner.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && g_enabledAtIdle != nullptr) g_enabledAtIdle->push_back(IsWindowEnabled(hwnd));
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class GetOpenFileName : public FileDialogFixture {
 protected:
  void SetUp() override {
    FileDialogFixture::SetUp();
    // Set before the owner window exists, so no idle message can arrive without a place to go.
    g_enabledAtIdle = &enabledAtIdle;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = u"Owner";
    ASSERT_NE(RegisterClassW(&wc), 0);
    owner = CreateWindowExW(0, u"Owner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(owner);
  }
  void TearDown() override {
    // The window goes first, while the vector its procedure may write to is still reachable.
    DestroyWindow(owner);
    g_enabledAtIdle = nullptr;
  }
  OPENFILENAMEW Owned(LPCWSTR initialDir = u"C:\\Apps") {
    OPENFILENAMEW request = Request(initialDir);
    request.hwndOwner = owner;
    return request;
  }

  HWND owner = nullptr;
  std::vector<BOOL> enabledAtIdle;
};

TEST_F(GetOpenFileName, ATypedNameIsChosenWithItsPathTitleAndOffsets) {
  // Offsets count characters from the start of the full path. In "C:\Apps\Player.exe" the folder
  // part takes 8, so the name starts at 8, and "Player." takes 7 more, which puts the extension at
  // 15, just after the dot.
  const struct {
    LPCWSTR typed;
    LPCWSTR path;
    WORD offset;
    WORD extension;
  } cases[] = {
      {u"Player.exe", u"C:\\Apps\\Player.exe", 8, 15},
      {u"player.EXE", u"C:\\Apps\\Player.exe", 8, 15},  // spelled as stored
      {u"c:\\apps\\tools\\tool.exe", u"C:\\Apps\\Tools\\tool.exe", 14, 19},
      {u"Tools\\..\\README", u"C:\\Apps\\README", 8, 14},  // no extension: the end
      {u"later.", u"C:\\Apps\\later", 8, 13},              // a final dot goes, as in any path
      {u"..\\new.exe", u"C:\\new.exe", 3, 7},             // a file that does not exist yet
  };
  for (const auto& c : cases) {
    // Narrows each UTF-16 unit to a char for the trace message, which works because the typed
    // names are all ASCII.
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    dialogs().QueuePath(c.typed);
    OPENFILENAMEW request = Owned();
    ASSERT_TRUE(GetOpenFileNameW(&request));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::u16string(path), c.path);
    // The title must be the path's tail from the name offset on, which ties the two buffers and
    // the offset together.
    EXPECT_EQ(std::u16string(title), std::u16string(c.path).substr(c.offset));
    EXPECT_EQ(request.nFileOffset, c.offset);
    EXPECT_EQ(request.nFileExtension, c.extension);
    EXPECT_EQ(request.nFilterIndex, 1u);
  }

  const auto shown = dialogs().Last().value();
  EXPECT_EQ(shown.owner, owner);
  EXPECT_EQ(shown.title, u"Select an application");
  EXPECT_EQ(shown.filters, (std::vector<FileFilter>{{u"Programs (*.exe;*.lnk)", u"*.exe; *.lnk"}, {u"All files", u"*.*"}}));
  EXPECT_EQ(shown.folder, u"C:\\Apps");
  EXPECT_EQ(shown.flags, OFN_DONTADDTORECENT);
  // The owner waited, disabled, while each dialog showed, and is enabled again.
  EXPECT_EQ(enabledAtIdle, std::vector<BOOL>(std::size(cases), FALSE));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(GetOpenFileName, TypedFoldersOpenAndTheNameIsTakenFromTheLastOne) {
  ASSERT_TRUE(files().SetCurrentDirectory(u"C:\\"));
  // One dialog takes all six answers: C:\Apps, C:\Apps\Tools, back to C:\Apps, then C:\Apps\bin,
  // and "..\Tools" from there to C:\Apps\Tools, where tool.exe ends it. Relative names therefore
  // resolve against the folder now open, not the starting one.
  for (LPCWSTR typed : {u"apps", u"Tools", u"..", u"C:\\Apps\\bin", u"..\\Tools", u"tool.exe"}) dialogs().QueuePath(typed);
  OPENFILENAMEW request = Owned(nullptr);  // no initial folder: the current directory
  ASSERT_TRUE(GetOpenFileNameW(&request));
  EXPECT_EQ(std::u16string(path), u"C:\\Apps\\Tools\\tool.exe");
  // The record keeps the folder the dialog started in, however far the typed names moved it.
  EXPECT_EQ(dialogs().Last()->folder, u"C:\\");
  EXPECT_EQ(dialogs().Shown().size(), 1u);
}

TEST_F(GetOpenFileName, CancelAndEscapeGiveFalseWithoutAnError) {
  dialogs().QueueCancel();
  wcscpy(path, u"kept");
  OPENFILENAMEW request = Owned();
  EXPECT_FALSE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(std::u16string(path), u"kept");
  // Nothing queued: the dialog is cancelled too, after a folder opened as well.
  dialogs().QueuePath(u"Tools");
  // The queued folder only navigates and leaves the dialog open, so the script runs out and the
  // cancel follows.
  EXPECT_FALSE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(dialogs().Shown().size(), 2u);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(GetOpenFileName, APathLongerThanTheBufferFailsWithTheSizeItNeeds) {
  dialogs().QueuePath(u"Player.exe");
  OPENFILENAMEW request = Owned();
  request.nMaxFile = 18;  // "C:\Apps\Player.exe" needs 19 with its terminator
  EXPECT_FALSE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // On this failure the first character of the path buffer carries the needed length as a number,
  // so it is not text to be read.
  EXPECT_EQ(static_cast<WORD>(path[0]), 19);
  EXPECT_EQ(title[0], u'\0');

  // A name buffer too small only cuts the name.
  dialogs().QueuePath(u"Player.exe");
  // Exactly 18 characters and the terminator, the smallest buffer that succeeds.
  request.nMaxFile = 19;
  // Room for three characters and the terminator, hence "Pla".
  request.nMaxFileTitle = 4;
  EXPECT_TRUE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(std::u16string(path), u"C:\\Apps\\Player.exe");
  EXPECT_EQ(std::u16string(title), u"Pla");
}

TEST_F(GetOpenFileName, BadRequestsFailBeforeAnyDialog) {
  OPENFILENAMEW request = Owned();
  const struct {
    DWORD size;
    HWND owner;
    DWORD error;
  } cases[] = {
      {sizeof(OPENFILENAMEW) - 1, nullptr, CDERR_STRUCTSIZE},
      {0, nullptr, CDERR_STRUCTSIZE},
      {76, nullptr, CDERR_STRUCTSIZE},  // a 32-bit caller's size
      {sizeof(OPENFILENAMEW), reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7777)), CDERR_DIALOGFAILURE},
  };
  for (const auto& c : cases) {
    request.lStructSize = c.size;
    request.hwndOwner = c.owner;
    EXPECT_FALSE(GetOpenFileNameW(&request));
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.size;
  }
  EXPECT_FALSE(GetOpenFileNameW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  // Checked after all the failing calls, so none of them may have got as far as showing a dialog.
  EXPECT_TRUE(dialogs().Shown().empty());

  // The size without the last three members is taken, and a success clears the error.
  dialogs().QueuePath(u"Player.exe");
  request.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  request.hwndOwner = owner;
  EXPECT_TRUE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(GetOpenFileName, TheFilterLimitsTheListAndTheChosenFilterIsGivenBack) {
  // Left without an owner here, because the dialog's thread creates a window of its own and fills
  // it in.
  OPENFILENAMEW request = Request();
  DialogThread shower(dialogs(), request);
  const HWND dialog = shower.Shown();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(shower.owner));
  const HWND list = GetDlgItem(dialog, OpenFileDialog::kFolderList);
  // Folders come first in brackets, then the files, each group ordered without regard to case.
  // notes.txt and README are absent because the first filter takes only *.exe and *.lnk.
  EXPECT_EQ(ListTexts(list), (std::vector<std::u16string>{u"[..]", u"[bin]", u"[Tools]", u"Player.exe", u"Shortcut.lnk"}));

  // The user picks "All files" in the type box, then a file in the list. Keys go to the window
  // with the focus when they are pressed, so each click is waited for before keys follow.
  const HWND types = GetDlgItem(dialog, OpenFileDialog::kTypeBox);
  input().Click(types);
  ASSERT_TRUE(DialogThread::WaitFor(dialog, [&] { return SendMessageW(types, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }));
  const HWND dropped = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(dropped, nullptr);
  // The 8 point font at 96 dpi gives MulDiv(8, 96, 72) = 11 pixels per em, and the line height of
  // that font is the height of a row.
  const int row = gditest::FontFile(gditest::kSans, MulDiv(8, 96, 72)).Height();
  input().ClickClient(dropped, POINT{10, row + row / 2});  // the second row
  const std::vector<std::u16string> all{u"[..]", u"[bin]", u"[Tools]", u"notes.txt", u"Player.exe", u"README", u"Shortcut.lnk"};
  EXPECT_TRUE(DialogThread::WaitFor(dialog, [&] { return ListTexts(list) == all; }));
  input().Click(list);
  ASSERT_TRUE(DialogThread::WaitFor(dialog, [&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) != LB_ERR; }));
  // Home selects row 0, "[..]", and three Downs lead past "[bin]" and "[Tools]" to row 3,
  // notes.txt, which Enter then chooses.
  input().Press(VK_HOME);
  input().Press(VK_DOWN);
  input().Press(VK_DOWN);
  input().Press(VK_DOWN);
  input().Press(VK_RETURN);
  // The result fields and the request are written by the other thread, so they are read only after
  // it has ended.
  shower.Join();
  EXPECT_TRUE(shower.result);
  EXPECT_EQ(std::u16string(path), u"C:\\Apps\\notes.txt");
  // Filter indexes count from 1, so the second pair, "All files", is 2.
  EXPECT_EQ(request.nFilterIndex, 2u);
  EXPECT_TRUE(shower.ownerEnabledAfter);
}

TEST_F(GetOpenFileName, AFolderDoubleClickedOpensAndAFileDoubleClickedIsChosen) {
  OPENFILENAMEW request = Request(u"C:\\");
  DialogThread shower(dialogs(), request);
  const HWND dialog = shower.Shown();
  ASSERT_NE(dialog, nullptr);
  const HWND list = GetDlgItem(dialog, OpenFileDialog::kFolderList);
  ASSERT_EQ(ListTexts(list), (std::vector<std::u16string>{u"[Apps]", u"apps.exe"}));
  const int row = gditest::FontFile(gditest::kSans, MulDiv(8, 96, 72)).Height();
  // Aims at the middle of the row, and both clicks land on the same point so that they can pair up
  // as a double click. It holds only while the list is not scrolled.
  auto doubleClick = [&](int index) {
    const POINT at{10, index * row + row / 2};
    input().ClickClient(list, at);
    input().ClickClient(list, at);
  };
  doubleClick(0);
  const std::vector<std::u16string> apps{u"[..]", u"[bin]", u"[Tools]", u"Player.exe", u"Shortcut.lnk"};
  // The next double click picks a row by index, so the new folder's rows must be in place before
  // it is sent.
  EXPECT_TRUE(DialogThread::WaitFor(dialog, [&] { return ListTexts(list) == apps; }));
  std::u16string folder(32, u'\0');
  // The returned length leaves out the terminator, so the resize trims the buffer to the text
  // alone.
  folder.resize(static_cast<size_t>(GetDlgItemTextW(dialog, OpenFileDialog::kFolderText, folder.data(), 32)));
  EXPECT_EQ(folder, u"C:\\Apps");
  // Row 3 follows "[..]", "[bin]" and "[Tools]", so it is Player.exe.
  doubleClick(3);
  shower.Join();
  EXPECT_TRUE(shower.result);
  EXPECT_EQ(std::u16string(path), u"C:\\Apps\\Player.exe");
  EXPECT_EQ(std::u16string(title), u"Player.exe");
}

}  // namespace
