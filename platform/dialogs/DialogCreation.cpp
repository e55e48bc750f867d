/*
 * Builds a dialog window and its controls from a template, found either as a resource or at an
 * address in memory. Both ways end in a parsed DialogTemplate, which CreateDialogFrom turns into
 * windows. The order there matters: the font gives the base units, these give all sizes, the
 * dialog's state is recorded before its controls are made, and WM_INITDIALOG comes when they all
 * exist. The window stays hidden until then.
 */
#include "platform/dialogs/DialogCreation.h"

#include <string>

#include "platform/dialogs/DialogStates.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/resources/ResourceModules.h"
#include "win/errors.h"
#include "win/resources.h"

namespace platform {

namespace {

// The predefined control classes that templates name by ordinal.
std::u16string ClassName(const ResourceName& name) {
  if (!name.IsId()) return name.Text();
  switch (name.Id()) {
    case CLASS_BUTTON: return u"Button";
    case CLASS_EDIT: return u"Edit";
    case CLASS_STATIC: return u"Static";
    case CLASS_LISTBOX: return u"ListBox";
    case CLASS_SCROLLBAR: return u"ScrollBar";
    case CLASS_COMBOBOX: return u"ComboBox";
    default: return u"";
  }
}

// A title that names a resource by ordinal reaches the control as 0xFFFF and the ordinal.
std::u16string TitleText(const ResourceName& title) {
  if (!title.IsId()) return title.Text();
  // Ordinal 101 becomes the two units 0xFFFF and 101.
  return std::u16string{static_cast<WCHAR>(0xFFFF), static_cast<WCHAR>(title.Id())};
}

// Turns a size into corners: 10, 20, 50, 14 gives a rectangle from 10, 20 to 60, 34.
RECT Rect(SHORT x, SHORT y, SHORT cx, SHORT cy) { return RECT{x, y, x + cx, y + cy}; }

// Where the dialog's window goes on the screen and how large it is.
RECT WindowRect(const DialogTemplate& dialog, HWND owner, SIZE baseUnits) {
  // The size and the place are converted apart, as MapDialogRect converts a size.
  RECT frame = DialogUnitsToPixels(Rect(0, 0, dialog.cx, dialog.cy), baseUnits);
  // The template gives the client size, so the frame is added around it; left and top usually
  // become negative.
  AdjustWindowRectEx(&frame, dialog.style, FALSE, dialog.exStyle);
  const RECT placed = DialogUnitsToPixels(Rect(dialog.x, dialog.y, 0, 0), baseUnits);
  POINT origin{placed.left, placed.top};
  if ((dialog.style & DS_CENTER) != 0) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centring ignores the template's place: a frame 400 wide in a work area from 0 to 1920 starts
    // at 760.
    origin.x = work.left + (work.right - work.left - (frame.right - frame.left)) / 2;
    origin.y = work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2;
  } else {
    if ((dialog.style & DS_ABSALIGN) == 0 && owner != nullptr) ClientToScreen(owner, &origin);
    // Moves the window so that its client corner, not its frame, lands on the template's point.
    // With an origin of 100 and a frame from -3 to 203, the window runs from 97 to 303.
    origin.x += frame.left;
    origin.y += frame.top;
  }
  return RECT{origin.x, origin.y, origin.x + frame.right - frame.left, origin.y + frame.bottom - frame.top};
}

HWND CreateControl(HINSTANCE instance, const DialogItem& item, HWND dialog, SIZE baseUnits, HFONT font) {
  const std::u16string className = ClassName(item.windowClass);
  const std::u16string title = TitleText(item.title);
  const RECT rect = DialogUnitsToPixels(Rect(item.x, item.y, item.cx, item.cy), baseUnits);
  void* data = item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
  // For a child window the menu argument carries the control's id, which GetDlgItem later searches
  // for. WS_EX_NOPARENTNOTIFY keeps the dialog from getting WM_PARENTNOTIFY for each control.
  const HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, className.c_str(), title.c_str(),
                                       item.style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                                       rect.bottom - rect.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, data);
  if (control != nullptr && font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

}  // namespace

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name) {
  const HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (found == nullptr) return std::nullopt;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  // The size bounds the parser, so it cannot read on past the resource.
  const DWORD size = SizeofResource(instance, found);
  if (bytes == nullptr) return std::nullopt;
  auto parsed = ParseDialogTemplate(std::span<const BYTE>(bytes, size));
  if (!parsed) SetLastError(ERROR_INVALID_DATA);
  return parsed;
}

std::optional<DialogTemplate> DialogTemplateAt(LPCDLGTEMPLATEW at) {
  // A template in memory comes without a length, so the span found for its address supplies the
  // limit for parsing.
  const std::span<const BYTE> bytes = ResourceModules::Instance().DataFrom(at);
  if (bytes.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  auto parsed = ParseDialogTemplate(bytes);
  if (!parsed) SetLastError(ERROR_INVALID_DATA);
  return parsed;
}

HWND CreateDialogFrom(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param) {
  DialogState state;
  if (dialog.font) {
    state.font = CreateDialogFont(*dialog.font);
    // If no font could be made, there is nothing to delete later, and the base units are taken
    // from a null font.
    state.ownsFont = state.font != nullptr;
  }
  state.baseUnits = BaseUnitsOf(state.font);

  const std::u16string className = dialog.windowClass.IsEmpty() ? u"#32770" : ClassName(dialog.windowClass);
  DWORD exStyle = dialog.exStyle;
  if ((dialog.style & DS_MODALFRAME) != 0) exStyle |= WS_EX_DLGMODALFRAME;
  if ((dialog.style & DS_CONTROL) != 0) exStyle |= WS_EX_CONTROLPARENT;
  // A child dialog's place already counts from its parent's client area, so no owner is passed and
  // the conversion to screen coordinates is skipped.
  const RECT rect = WindowRect(dialog, (dialog.style & WS_CHILD) != 0 ? nullptr : owner, state.baseUnits);
  // WS_VISIBLE is held back so that the user does not see the controls appear one by one.
  const HWND hwnd = CreateWindowExW(exStyle, className.c_str(), dialog.title.c_str(), dialog.style & ~WS_VISIBLE,
                                    rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, owner,
                                    nullptr, instance, nullptr);
  if (hwnd == nullptr) {
    // The state is not recorded yet, so the font is deleted here; after Add, WM_NCDESTROY sees to
    // it.
    if (state.ownsFont) DeleteObject(state.font);
    return nullptr;
  }
  DialogStates::Current().Add(hwnd, state);
  // Set only now, so the dialog procedure does not see the creation messages; WM_SETFONT is the
  // first sent to it here.
  SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (state.font != nullptr) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);

  for (const DialogItem& item : dialog.items) {
    if (const HWND control = CreateControl(instance, item, hwnd, state.baseUnits, state.font); control != nullptr) {
      // Each default button overwrites the one before, so the last in the template counts.
      if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
        DialogStates::Current().Update(hwnd, [&](DialogState& s) { s.defaultId = static_cast<int>(item.id); });
      continue;
    }
    if ((dialog.style & DS_NOFAILCREATE) != 0) continue;
    // Saved because DestroyWindow runs handlers that may change the last error.
    const DWORD error = GetLastError();
    DestroyWindow(hwnd);
    SetLastError(error);
    return nullptr;
  }

  const HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  // The procedure returns FALSE when it has set the focus itself; `first` then stays without it.
  const LRESULT focus = SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  // The procedure may have destroyed the dialog during WM_INITDIALOG.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (focus != FALSE && first != nullptr) SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  // Read afresh, because EndDialog marks the recorded state and not the local one. A dialog ended
  // during WM_INITDIALOG is returned but not shown.
  const auto now = DialogStates::Current().Find(hwnd);
  const bool ended = now && now->ended;
  if ((dialog.style & WS_VISIBLE) != 0 && !ended && !IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

}  // namespace platform

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  const auto dialog = platform::LoadDialogTemplate(hInstance, lpTemplateName);
  return dialog ? platform::CreateDialogFrom(hInstance, *dialog, hWndParent, lpDialogFunc, dwInitParam) : nullptr;
}

HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  const auto dialog = platform::DialogTemplateAt(lpTemplate);
  return dialog ? platform::CreateDialogFrom(hInstance, *dialog, hWndParent, lpDialogFunc, dwInitParam) : nullptr;
}
