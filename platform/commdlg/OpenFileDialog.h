// The file-open dialog behind GetOpenFileNameW: a modal dialog made from a template of ours
// (the folder's name, its list, the name box, the filter box, Open and Cancel) that walks the
// machine's drive and writes the choice back into the caller's OPENFILENAMEW.
#pragma once

#include <string>
#include <vector>

#include "platform/commdlg/FileFilter.h"
#include "platform/commdlg/FolderListing.h"
#include "platform/files/WindowsPath.h"
#include "win/commdlg.h"
#include "win/user.h"

namespace platform {

class OpenFileDialog {
 public:
  // The controls' ids.
  static constexpr int kFolderText = 0x440;
  static constexpr int kTypeLabel = 0x441;
  static constexpr int kNameLabel = 0x442;
  static constexpr int kLookInLabel = 0x443;
  static constexpr int kFolderList = 0x460;
  static constexpr int kTypeBox = 0x470;
  static constexpr int kNameBox = 0x480;

  // The request is checked by the caller; the dialog opens in `folder`.
  OpenFileDialog(OPENFILENAMEW& request, WindowsPath folder);

  // TRUE when a file was chosen and written back; FALSE for a cancel or an error (Error()).
  BOOL Run();
  DWORD Error() const { return error_; }

 private:
  static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void Start();
  void Command(int id, UINT code);
  const FileFilter* Filter() const;
  void ShowFolder();
  void OpenFolder(WindowsPath folder);
  void Open();
  void Choose(const std::u16string& path);
  const FolderEntry* Selected() const;
  // A queued test action, played when the dialog waits for the user.
  void Play();

  OPENFILENAMEW& request_;
  WindowsPath folder_;
  std::u16string title_;
  std::vector<FileFilter> filters_;
  int filter_ = 0;
  std::vector<FolderEntry> entries_;  // the list's items, by their item data
  HWND dialog_ = nullptr;
  DWORD error_ = 0;
};

}  // namespace platform
