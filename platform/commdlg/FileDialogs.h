// Test control: the file dialogs programs show on the machine. Each dialog is recorded with its
// title, filter and the folder it opened in. Tests queue what the user does: a path is typed
// into the name box as real input and Open clicked; a cancel presses Esc. An action is played
// when the dialog first waits for input, and again whenever it waits after opening a folder;
// with nothing queued the dialog is cancelled. In manual mode nothing is played: a test thread
// drives the dialog with the machine's Input.
#pragma once

#include <string>
#include <vector>

#include "platform/commdlg/FileFilter.h"
#include "platform/machine/Machine.h"
#include "platform/user/UiScript.h"
#include "win/types.h"

namespace platform {

struct ShownFileDialog {
  HWND owner = nullptr;
  HWND window = nullptr;
  std::u16string title;
  std::vector<FileFilter> filters;
  std::u16string folder;  // where it opened, as a full path
  DWORD flags = 0;
};

struct FileDialogAction {
  bool cancel = false;
  std::u16string path;  // typed as it stands: a name, a folder, a relative or full path
};

class FileDialogs : public Machine::Component, public UiScript<ShownFileDialog, FileDialogAction> {
 public:
  void QueuePath(std::u16string path) { Queue(FileDialogAction{false, std::move(path)}); }
  void QueueCancel() { Queue(FileDialogAction{true, {}}); }
};

}  // namespace platform
