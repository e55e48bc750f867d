/*
 * Keeps, for each machine, the set of windows whose theme is off and a log of the settings;
 * SetWindowTheme feeds both through Set, and one mutex guards them.
 */
#include "platform/dialogs/VisualStyles.h"

#include <string_view>

#include "win/errors.h"
#include "win/user.h"
#include "win/uxtheme.h"

namespace platform {

bool VisualStyles::Themed(HWND window) {
  auto& styles = Machine::Current().Get<VisualStyles>();
  std::lock_guard lock(styles.mutex_);
  return styles.off_.count(window) == 0;
}

void VisualStyles::Set(HWND window, LPCWSTR appName, LPCWSTR idList) {
  // Null is not empty: passing null for either list removes the window from the set, so it is
  // themed again.
  const auto empty = [](LPCWSTR text) { return text != nullptr && text[0] == u'\0'; };
  const bool off = empty(appName) && empty(idList);
  std::lock_guard lock(mutex_);
  if (off)
    off_.insert(window);
  else
    off_.erase(window);
  calls_.push_back(Call{window, off});
}

std::vector<VisualStyles::Call> VisualStyles::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace platform

HRESULT SetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR pszSubIdList) {
  if (!IsWindow(hwnd)) return E_HANDLE;
  platform::Machine::Current().Get<platform::VisualStyles>().Set(hwnd, pszSubAppName, pszSubIdList);
  return S_OK;
}
