// A machine with a few folders and files for file dialogs to show, and a dialog run on a
// thread of its own for tests that drive it by hand.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/commdlg/FileDialogs.h"
#include "platform/commdlg/OpenFileDialog.h"
#include "platform/dialogs/tests/DialogDriver.h"
#include "platform/files/FileSystem.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "win/commdlg.h"
#include "win/files.h"
#include "win/kernel.h"
#include "win/user.h"

namespace filedialogtest {

// "Programs", then "All files".
constexpr WCHAR kFilter[] = u"Programs (*.exe;*.lnk)\0*.exe; *.lnk\0All files\0*.*\0";

class FileDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (LPCWSTR folder : {u"C:\\Apps\\Tools", u"C:\\Apps\\bin"}) ASSERT_TRUE(files().MakeFolders(folder));
    for (LPCWSTR file : {u"C:\\Apps\\Player.exe", u"C:\\Apps\\notes.txt", u"C:\\Apps\\Shortcut.lnk",
                         u"C:\\Apps\\README", u"C:\\Apps\\Tools\\tool.exe", u"C:\\apps.exe"})
      Plant(file);
  }

  static void Plant(LPCWSTR path) {
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }

  // A request as the panel makes it: 260-character buffers for the path and the name.
  OPENFILENAMEW Request(LPCWSTR initialDir = u"C:\\Apps") {
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.lpstrFilter = kFilter;
    request.lpstrFile = path;
    request.nMaxFile = MAX_PATH;
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = MAX_PATH;
    request.lpstrInitialDir = initialDir;
    request.lpstrTitle = u"Select an application";
    request.Flags = OFN_DONTADDTORECENT;
    return request;
  }

  platform::FileSystem& files() { return machine->Get<platform::FileSystem>(); }
  platform::FileDialogs& dialogs() { return machine->Get<platform::FileDialogs>(); }
  platform::Input& input() { return machine->Get<platform::Input>(); }

  platform::TestMachine machine;
  WCHAR path[MAX_PATH] = {};
  WCHAR title[MAX_PATH] = {};
};

// GetOpenFileNameW on a thread of its own, in manual mode, owned by a window of that thread.
class DialogThread {
 public:
  DialogThread(platform::FileDialogs& dialogs, OPENFILENAMEW& request) : dialogs_(dialogs) {
    dialogs.SetManual(true);
    thread_ = std::thread([this, &request] {
      WNDCLASSW plain{};
      plain.lpfnWndProc = DefWindowProcW;
      plain.lpszClassName = u"DialogOwner";
      RegisterClassW(&plain);
      owner = CreateWindowExW(0, u"DialogOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
      SetForegroundWindow(owner);
      request.hwndOwner = owner;
      result = GetOpenFileNameW(&request);
      error = CommDlgExtendedError();
      ownerEnabledAfter = IsWindowEnabled(owner);
      DestroyWindow(owner);
    });
  }
  // A test that stopped half-way cancels the dialog it left open.
  ~DialogThread() {
    if (!thread_.joinable()) return;
    if (const auto last = dialogs_.Last(); last && IsWindow(last->window))
      PostMessageW(last->window, WM_COMMAND, IDCANCEL, 0);
    thread_.join();
  }
  DialogThread(const DialogThread&) = delete;
  DialogThread& operator=(const DialogThread&) = delete;

  // The dialog once it shows and every window of it is painted; null when it never shows.
  HWND Shown() {
    HWND dialog = nullptr;
    for (int i = 0; i < 2000 && (dialog == nullptr || !IsWindowVisible(dialog)); ++i) {
      if (const auto last = dialogs_.Last()) dialog = last->window;
      if (dialog == nullptr || !IsWindowVisible(dialog)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (dialog == nullptr) return nullptr;
    Settle(dialog);
    return dialog;
  }

  static void Settle(HWND dialog) { dialogtest::WaitPainted(dialog); }

  // Input is posted to the dialog's thread, which takes it in its own time: true once `done`
  // holds (asked every few milliseconds, for up to four seconds), with the dialog painted.
  template <class Done>
  static bool WaitFor(HWND dialog, Done&& done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) {
        Settle(dialog);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  void Join() { thread_.join(); }

  HWND owner = nullptr;
  BOOL result = -1;
  DWORD error = 0xDEAD;
  BOOL ownerEnabledAfter = FALSE;

 private:
  platform::FileDialogs& dialogs_;
  std::thread thread_;
};

// The texts of a list box, in order.
inline std::vector<std::u16string> ListTexts(HWND list) {
  std::vector<std::u16string> texts;
  const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::u16string text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), u'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    texts.push_back(text);
  }
  return texts;
}

}  // namespace filedialogtest
