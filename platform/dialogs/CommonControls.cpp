/*
 * Collects window class descriptions with their group bits, and registers those whose groups a
 * caller names in InitCommonControlsEx.
 */
#include "platform/dialogs/CommonControls.h"

#include <vector>

#include "win/commctrl.h"
#include "win/errors.h"

namespace platform {

namespace {

struct Entry {
  DWORD groups;
  WNDCLASSEXW description;
};

// A function static, so the list exists even if a CommonControlClass is constructed during static
// initialization of another file.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

CommonControlClass::CommonControlClass(DWORD groups, const WNDCLASSEXW& description) {
  Entries().push_back(Entry{groups, description});
}

}  // namespace platform

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (picce == nullptr || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (const auto& entry : platform::Entries())
    if ((entry.groups & picce->dwICC) != 0) RegisterClassExW(&entry.description);  // again: already there
  return TRUE;
}
