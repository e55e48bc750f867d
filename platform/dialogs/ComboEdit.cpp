// The edit field of a CBS_DROPDOWN combo box: an "Edit" child over the face, subclassed so that
// F4, Alt with an arrow, the arrows, and Enter and Esc while the list is dropped act on the
// combo box, and so that losing the focus closes the dropped list.
#include <algorithm>
#include <utility>

#include "platform/dialogs/ComboState.h"
#include "platform/dialogs/ControlState.h"

namespace platform {

namespace {

constexpr int kComboEditId = 1001;

bool IsComboDropKey(WPARAM key) { return key == VK_F4 || key == VK_UP || key == VK_DOWN; }

LRESULT ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND combo = GetParent(edit);
  ComboState& state = ControlState::Data<ComboState>(combo);
  const WNDPROC original = state.editProc;
  switch (message) {
    case WM_GETDLGCODE: {
      const LRESULT code = CallWindowProcW(original, edit, message, wParam, lParam);
      return code | (SendMessageW(combo, WM_GETDLGCODE, wParam, lParam) & DLGC_WANTMESSAGE);
    }
    case WM_KEYDOWN:
      if (IsComboDropKey(wParam) || (state.Dropped() && (wParam == VK_RETURN || wParam == VK_ESCAPE)))
        return SendMessageW(combo, message, wParam, lParam);
      break;
    case WM_SYSKEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) return SendMessageW(combo, message, wParam, lParam);
      break;
    case WM_KILLFOCUS:
      if (state.Dropped() && reinterpret_cast<HWND>(wParam) != combo) SendMessageW(combo, kComboCloseUp, FALSE, 0);
      break;
    default:
      break;
  }
  return CallWindowProcW(original, edit, message, wParam, lParam);
}

}  // namespace

void MakeComboEdit(HWND combo, ComboState& state) {
  state.edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 1, 1, combo,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboEditId)), nullptr, nullptr);
  if (state.edit == nullptr) return;
  state.editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(state.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
}

void PlaceComboEdit(HWND combo, const ComboState& state) {
  if (state.edit == nullptr) return;
  RECT client{};
  GetClientRect(combo, &client);
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  SetWindowPos(state.edit, nullptr, 2, 2, std::max(1, static_cast<int>(client.right) - button - 3),
               std::max(1, static_cast<int>(client.bottom) - 4), SWP_NOZORDER | SWP_NOACTIVATE);
}

void WriteComboEdit(ComboState& state, const std::u16string& text) {
  if (state.edit == nullptr) return;
  const bool before = std::exchange(state.writingEdit, true);
  SetWindowTextW(state.edit, text.c_str());
  state.writingEdit = before;
}

}  // namespace platform
