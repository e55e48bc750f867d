/*
 * Recognises names that belong to devices and offers them to the registered openers. Open asks the
 * opener from SetOpener first, then the added ones in order, until one returns an object or an
 * error other than ERROR_FILE_NOT_FOUND. The mutex guards the registrations.
 */
#include "platform/files/DeviceNamespace.h"

#include "platform/files/WindowsPath.h"
#include "win/errors.h"

namespace platform {

bool DeviceNamespace::IsDevicePath(std::u16string_view path) {
  if (path.size() < 4 || !IsPathSeparator(path[0]) || !IsPathSeparator(path[1]) || !IsPathSeparator(path[3]) ||
      (path[2] != u'?' && path[2] != u'.'))
    return false;
  const std::u16string_view rest = path.substr(4);
  return !(rest.size() >= 2 && rest[1] == u':');
}

std::optional<int> DeviceNamespace::ComPortNumber(std::u16string_view name) {
  if (name.size() >= 4 && name.substr(0, 4) == u"\\\\.\\") name.remove_prefix(4);
  if (!name.empty() && name.back() == u':') name.remove_suffix(1);
  // With prefix and colon gone, the name must be COM and one to three digits. A leading zero is
  // refused, so COM07 is not a port.
  if (name.size() < 4 || name.size() > 6 || name[3] == u'0') return std::nullopt;
  const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  if (upper(name[0]) != u'C' || upper(name[1]) != u'O' || upper(name[2]) != u'M') return std::nullopt;
  int number = 0;
  for (char16_t c : name.substr(3)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    number = number * 10 + (c - u'0');
  }
  if (number < 1 || number > 255) return std::nullopt;
  return number;
}

void DeviceNamespace::SetOpener(Opener opener) {
  std::lock_guard<std::mutex> lock(mutex_);
  opener_ = std::move(opener);
}

void DeviceNamespace::AddOpener(Opener opener) {
  std::lock_guard<std::mutex> lock(mutex_);
  more_.push_back(std::move(opener));
}

std::shared_ptr<KernelObject> DeviceNamespace::Open(std::u16string_view path, DWORD access, DWORD share, DWORD flags,
                                                    DWORD& error) const {
  // Openers are copied under the lock and called without it, so one that registers another opener
  // does not deadlock and a slow one holds nobody up.
  std::vector<Opener> openers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (opener_) openers.push_back(opener_);
    openers.insert(openers.end(), more_.begin(), more_.end());
  }
  error = ERROR_FILE_NOT_FOUND;
  for (const Opener& opener : openers) {
    // Preset so that an opener which returns null without touching the error counts as not knowing
    // the path, and the next one is asked.
    error = ERROR_FILE_NOT_FOUND;
    if (auto object = opener(path, access, share, flags, error)) {
      error = ERROR_SUCCESS;
      return object;
    }
    if (error != ERROR_FILE_NOT_FOUND) return nullptr;
  }
  return nullptr;
}

}  // namespace platform
