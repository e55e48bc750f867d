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

void DeviceNamespace::SetOpener(Opener opener) {
  std::lock_guard<std::mutex> lock(mutex_);
  opener_ = std::move(opener);
}

std::shared_ptr<KernelObject> DeviceNamespace::Open(std::u16string_view path, DWORD access, DWORD share, DWORD flags,
                                                    DWORD& error) const {
  Opener opener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    opener = opener_;
  }
  error = ERROR_FILE_NOT_FOUND;
  if (!opener) return nullptr;
  auto object = opener(path, access, share, flags, error);
  if (object) error = ERROR_SUCCESS;
  return object;
}

}  // namespace platform
