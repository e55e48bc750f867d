/*
 * Runs the file-open dialog from a template in memory and writes the result into the caller's
 * request. Run starts the modal loop, Procedure routes messages to the object, and Start fills the
 * controls. Open, Cancel, the list and the type box all arrive in Command; Open then either walks
 * into a folder through OpenFolder or ends the dialog through Choose. The current folder and
 * filter decide what ShowFolder lists, and it rebuilds the entries and the list box together
 * because the list's item data index the entries. Play feeds queued test actions in as input.
 */
#include "platform/commdlg/OpenFileDialog.h"

#include <algorithm>

#include "platform/dialogs/BuiltInDialog.h"
#include "platform/commdlg/FileDialogs.h"
#include "platform/dialogs/DialogCreation.h"
#include "platform/dialogs/DialogFocus.h"
#include "platform/dialogs/ModalLoop.h"
#include "platform/files/FileSystem.h"
#include "platform/user/Input.h"
#include "win/gdi.h"
#include "win/rcdefs.h"

namespace platform {

namespace {

// Sent to itself after the dialog opens a folder, so a queued test action plays once the
// input that opened it has been taken.
constexpr UINT kPlayMessage = WM_USER + 0x200;

// Positions are in dialog units. The order of the items is also the tab order, and a label's
// mnemonic moves to the next control that takes the focus, so each label has to stay ahead of its
// control.
DialogTemplate Template(const std::u16string& title) {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  dialog.cx = 260;
  dialog.cy = 160;
  dialog.title = title;
  dialog.font = DialogFont{8, FW_NORMAL, 0, 0, u"MS Shell Dlg"};
  using D = OpenFileDialog;
  dialog.items = {
      BuiltInDialogItem(CLASS_STATIC, u"Look &in:", SS_LEFT, 7, 8, 40, 8, D::kLookInLabel),
      BuiltInDialogItem(CLASS_STATIC, u"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 50, 8, 203, 8, D::kFolderText),
      BuiltInDialogItem(CLASS_LISTBOX, u"", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 20, 246, 96,
           D::kFolderList),
      BuiltInDialogItem(CLASS_STATIC, u"File &name:", SS_LEFT, 7, 124, 50, 8, D::kNameLabel),
      BuiltInDialogItem(CLASS_EDIT, u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 122, 136, 12, D::kNameBox),
      BuiltInDialogItem(CLASS_BUTTON, u"&Open", BS_DEFPUSHBUTTON | WS_TABSTOP, 203, 121, 50, 14, IDOK),
      BuiltInDialogItem(CLASS_STATIC, u"Files of &type:", SS_LEFT, 7, 142, 50, 8, D::kTypeLabel),
      BuiltInDialogItem(CLASS_COMBOBOX, u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 140, 136, 80, D::kTypeBox),
      BuiltInDialogItem(CLASS_BUTTON, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 203, 139, 50, 14, IDCANCEL),
  };
  return dialog;
}

// Copies as much of `text` as fits with its terminator into `size` characters.
void CopyCut(const std::u16string& text, LPWSTR to, DWORD size) {
  // The zero check also guards the subtraction below, which would wrap. With size 4, "abcdef"
  // becomes "abc" and a NUL.
  if (to == nullptr || size == 0) return;
  const size_t count = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), count, to);
  to[count] = u'\0';
}

}  // namespace

// The request is held by reference and written at the end, so it must outlive the dialog.
// nFilterIndex counts from 1 and filter_ from 0: with three filters, 0 and 1 give 0, 2 gives 1,
// and 9 is clamped to 2.
OpenFileDialog::OpenFileDialog(OPENFILENAMEW& request, WindowsPath folder)
    : request_(request),
      folder_(std::move(folder)),
      title_(request.lpstrTitle != nullptr ? request.lpstrTitle : u"Open"),
      filters_(FileFilter::ParseList(request.lpstrFilter)) {
  if (!filters_.empty())
    filter_ = std::clamp(static_cast<int>(request.nFilterIndex) - 1, 0, static_cast<int>(filters_.size()) - 1);
}

BOOL OpenFileDialog::Run() {
  const DialogTemplate dialog = Template(title_);
  const INT_PTR result = RunModalDialog(
      request_.hwndOwner,
      [&](HWND owner) {
        return CreateDialogFrom(nullptr, dialog, owner, &Procedure, reinterpret_cast<LPARAM>(this));
      },
      [&](HWND) { Play(); });
  // -1 means the dialog did not run; an error already set is kept. A cancel gives FALSE and leaves
  // the error at 0.
  if (result == -1 && error_ == 0) error_ = CDERR_DIALOGFAILURE;
  return result == TRUE ? TRUE : FALSE;
}

INT_PTR OpenFileDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The object's address arrives as the creation parameter and is stored in the window, where
    // later messages find it. Messages sent before this one find null and are left unhandled.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<OpenFileDialog*>(lParam);
    self->dialog_ = dialog;
    self->Start();
    return FALSE;  // the name box has the focus
  }
  auto* self = reinterpret_cast<OpenFileDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      self->Command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case kPlayMessage:
      self->Play();
      return TRUE;
    default:
      return FALSE;
  }
}

void OpenFileDialog::Start() {
  const HWND types = GetDlgItem(dialog_, kTypeBox);
  for (const FileFilter& filter : filters_)
    SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.description.c_str()));
  SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(filter_), 0);
  const HWND name = GetDlgItem(dialog_, kNameBox);
  SendMessageW(name, EM_LIMITTEXT, MAX_PATH - 1, 0);
  if (request_.lpstrFile != nullptr && request_.nMaxFile > 0) {
    const WCHAR* begin = request_.lpstrFile;
    // The search stops at nMaxFile, so a buffer without a NUL is not read past its end.
    const std::u16string initial(begin, std::find(begin, begin + request_.nMaxFile, u'\0'));
    SetWindowTextW(name, initial.c_str());
  }
  ShowFolder();
  // The focus comes after the text is set, so that the text it selects is the initial name.
  FocusDialogControl(dialog_, name);

  ShownFileDialog shown;
  shown.owner = request_.hwndOwner;
  shown.window = dialog_;
  shown.title = title_;
  shown.filters = filters_;
  shown.folder = folder_.Text();
  shown.flags = request_.Flags;
  Machine::Current().Get<FileDialogs>().Record(std::move(shown));
}

void OpenFileDialog::Command(int id, UINT code) {
  switch (id) {
    case IDOK:
      Open();
      break;
    case IDCANCEL:
      EndDialog(dialog_, FALSE);
      break;
    case kFolderList:
      if (const FolderEntry* entry = Selected(); entry != nullptr) {
        // Selecting a folder leaves the name box alone, so a name already typed survives browsing
        // the list.
        if (code == LBN_SELCHANGE && !entry->folder) SetDlgItemTextW(dialog_, kNameBox, entry->name.c_str());
        if (code == LBN_DBLCLK) {
          // As if typed: a folder opens, a file is chosen.
          SetDlgItemTextW(dialog_, kNameBox, entry->name.c_str());
          // Opening a folder rebuilds entries_, so entry must not be used after this call.
          Open();
        }
      }
      break;
    case kTypeBox:
      if (code == CBN_SELCHANGE) {
        // CB_GETCURSEL returns -1 when nothing is selected, which becomes 0. filter_ must change
        // before ShowFolder, which lists by it.
        filter_ = std::max(0, static_cast<int>(SendDlgItemMessageW(dialog_, kTypeBox, CB_GETCURSEL, 0, 0)));
        ShowFolder();
      }
      break;
    default:
      break;
  }
}

// Null, for a request without filters, makes ListFolder take every file.
const FileFilter* OpenFileDialog::Filter() const {
  return filters_.empty() ? nullptr : &filters_[static_cast<size_t>(filter_)];
}

void OpenFileDialog::ShowFolder() {
  entries_ = ListFolder(folder_.Text(), Filter());
  // Added after sorting, so the way up stays on top; a root has no parent to offer.
  if (!folder_.IsRoot()) entries_.insert(entries_.begin(), FolderEntry{u"..", true});
  const HWND list = GetDlgItem(dialog_, kFolderList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const FolderEntry& entry = entries_[i];
    const std::u16string text = entry.folder ? u"[" + entry.name + u"]" : entry.name;
    const auto index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The item data lead back to the entry, because the shown text may carry brackets: "Games" is
    // listed as "[Games]".
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(i));
  }
  SetDlgItemTextW(dialog_, kFolderText, folder_.Text().c_str());
}

// The pointer refers into entries_ and is good only until the next ShowFolder. Null means no
// selection.
const FolderEntry* OpenFileDialog::Selected() const {
  const HWND list = GetDlgItem(dialog_, kFolderList);
  const auto index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return nullptr;
  const auto at = static_cast<size_t>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  // The bounds check also catches LB_ERR, which turns into a huge number as size_t.
  return at < entries_.size() ? &entries_[at] : nullptr;
}

void OpenFileDialog::OpenFolder(WindowsPath folder) {
  folder_ = std::move(folder);
  ShowFolder();
  const HWND name = GetDlgItem(dialog_, kNameBox);
  // Clearing the box keeps the name of the opened folder from being parsed again, now relative to
  // itself.
  SetWindowTextW(name, u"");
  FocusDialogControl(dialog_, name);
  PostMessageW(dialog_, kPlayMessage, 0, 0);
}

// The name box's text: a folder opens, anything else is the choice. A folder chosen in the list
// with the keyboard opens as well.
void OpenFileDialog::Open() {
  // The focus test tells Enter in the list from a click on Open or Enter in the name box; in those
  // cases the typed text wins over a selected folder.
  if (const FolderEntry* entry = Selected();
      entry != nullptr && entry->folder && GetFocus() == GetDlgItem(dialog_, kFolderList))
    SetDlgItemTextW(dialog_, kNameBox, entry->name.c_str());
  const std::u16string text = WindowTextOf(GetDlgItem(dialog_, kNameBox));
  // With nothing typed the dialog simply stays open.
  if (text.empty()) return;
  WindowsPath typed;
  // Relative text is taken from the folder on show, so "a.exe" in C:\Games means C:\Games\a.exe,
  // and ".." from the list leads to the parent.
  if (WindowsPath::Parse(text, folder_, typed) != ERROR_SUCCESS) {
    const std::u16string message = text + u"\nThe file name is not valid.";
    MessageBoxW(dialog_, message.c_str(), title_.c_str(), MB_OK | MB_ICONWARNING);
    return;
  }
  ResolvedPath resolved;
  if (FileSystem::Current().Resolve(typed.Text(), resolved) != ERROR_SUCCESS) {
    // A path that parses but does not resolve is still returned as the choice, in its parsed form.
    Choose(typed.Text());
    return;
  }
  if (resolved.exists && resolved.isDirectory) {
    OpenFolder(resolved.path);
    return;
  }
  Choose(resolved.Text());
}

void OpenFileDialog::Choose(const std::u16string& path) {
  // Counts the terminator: C:\a.txt has 8 characters and needs 9. If the buffer is too small, its
  // first character receives this count and the dialog ends with an error instead of a cut path.
  const size_t needed = path.size() + 1;
  if (request_.lpstrFile == nullptr || needed > request_.nMaxFile) {
    if (request_.lpstrFile != nullptr && request_.nMaxFile > 0) request_.lpstrFile[0] = static_cast<WCHAR>(needed);
    error_ = FNERR_BUFFERTOOSMALL;
    EndDialog(dialog_, FALSE);
    return;
  }
  CopyCut(path, request_.lpstrFile, request_.nMaxFile);
  // For C:\Games\a.exe the last backslash is at 8, so the name starts at 9; the dot is at 1 within
  // the name, so the extension starts at 11. Without a dot the extension offset points at the
  // terminating NUL.
  const size_t nameStart = path.rfind(u'\\') + 1;
  const std::u16string name = path.substr(nameStart);
  CopyCut(name, request_.lpstrFileTitle, request_.nMaxFileTitle);
  request_.nFileOffset = static_cast<WORD>(nameStart);
  const size_t dot = name.rfind(u'.');
  // Paths lose a final dot as they are parsed, so an extension is never empty.
  request_.nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : nameStart + dot + 1);
  // Back to counting from 1, the reverse of the constructor.
  if (!filters_.empty()) request_.nFilterIndex = static_cast<DWORD>(filter_ + 1);
  EndDialog(dialog_, TRUE);
}

void OpenFileDialog::Play() {
  auto& dialogs = Machine::Current().Get<FileDialogs>();
  if (dialogs.Manual()) return;
  const FileDialogAction action = dialogs.TakeAction().value_or(FileDialogAction{true, {}});
  auto& input = Machine::Current().Get<Input>();
  // Keyboard input goes to the foreground window, so the dialog has to be in front before keys are
  // pressed.
  if (GetForegroundWindow() != dialog_) SetForegroundWindow(dialog_);
  if (action.cancel) {
    input.Press(VK_ESCAPE);
    return;
  }
  // The dialog selects the name box's text as it gives it the focus, so typing replaces it.
  FocusDialogControl(dialog_, GetDlgItem(dialog_, kNameBox));
  input.Type(action.path);
  input.Click(GetDlgItem(dialog_, IDOK));
}

}  // namespace platform
