// Icons loaded from resources, and drawn.
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/IconImage.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SystemIcons.h"
#include "platform/resources/IconGroup.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/resources.h"

namespace {

std::span<const BYTE> ResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  if (bytes == nullptr) return {};
  return std::span(bytes, SizeofResource(module, found));
}

platform::Surface Scaled(const platform::Surface& from, int width, int height) {
  if (from.Width() == width && from.Height() == height) return from;
  platform::Surface to(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      to.At(x, y) = from.At(static_cast<int>(static_cast<long long>(x) * from.Width() / width),
                            static_cast<int>(static_cast<long long>(y) * from.Height() / height));
  return to;
}

HICON Add(platform::Surface pixels, bool shared) {
  return static_cast<HICON>(platform::GdiObjects::Current().Add(std::make_shared<platform::IconObject>(std::move(pixels), shared)));
}

// The machine's icons (IDI_ ordinals with a null module) are shared however they were asked for,
// as Windows' are. Null for any other name: the main module's resources are searched then.
HICON LoadSystemIcon(LPCWSTR name, int cx, int cy) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const int size = cx != 0 ? cx : GetSystemMetrics(SM_CXICON);
  auto picture = platform::SystemIconPicture(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), size);
  return picture ? Add(Scaled(*picture, size, cy != 0 ? cy : size), true) : nullptr;
}

// cx, cy 0: the chosen entry's own size.
HICON LoadIcon(HINSTANCE module, LPCWSTR name, int cx, int cy, bool shared) {
  if (module == nullptr)
    if (const HICON system = LoadSystemIcon(name, cx, cy); system != nullptr) return system;
  const auto group = platform::ParseIconGroup(ResourceBytes(module, name, RT_GROUP_ICON));
  if (!group || group->empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto entry = platform::ChooseIcon(*group, cx != 0 ? cx : (*group)[0].width, cy != 0 ? cy : (*group)[0].height);
  const auto pixels = platform::DecodeIconImage(ResourceBytes(module, MAKEINTRESOURCEW(entry->iconId), RT_ICON));
  if (!pixels) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return Add(Scaled(*pixels, cx != 0 ? cx : pixels->Width(), cy != 0 ? cy : pixels->Height()), shared);
}

}  // namespace

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  return LoadIcon(hInstance, lpIconName, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), true);
}

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type != IMAGE_ICON || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((fuLoad & LR_DEFAULTSIZE) != 0) {
    if (cx == 0) cx = GetSystemMetrics(SM_CXICON);
    if (cy == 0) cy = GetSystemMetrics(SM_CYICON);
  }
  return LoadIcon(hInst, name, cx, cy, (fuLoad & LR_SHARED) != 0);
}

BOOL DestroyIcon(HICON hIcon) {
  auto& objects = platform::GdiObjects::Current();
  auto icon = objects.Get<platform::IconObject>(hIcon);
  if (!icon) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  if (!icon->shared) objects.Remove(hIcon);
  return TRUE;
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  auto dc = platform::FindDc(hDC);
  auto icon = platform::GdiObjects::Current().Get<platform::IconObject>(hIcon);
  if (!dc || !icon) return FALSE;
  dc->Blend(POINT{X, Y}, icon->pixels);
  return TRUE;
}
