// Icons loaded from resources, and drawn.
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/IconImage.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SystemIcons.h"
#include "platform/machine/Machine.h"
#include "platform/resources/IconGroup.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/resources.h"

namespace {

// An empty span stands for both a missing resource and one that cannot be locked, so callers leave
// the error code to the parsing step that follows. The span points into the module's resource data
// and owns nothing.
std::span<const BYTE> ResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  if (bytes == nullptr) return {};
  return std::span(bytes, SizeofResource(module, found));
}

// Nearest-neighbour scaling: each target pixel takes one source pixel, with no blending. From 48
// to 32 wide, x = 31 reads column 31 * 48 / 32 = 46. The product is formed in long long so that it
// cannot overflow int, and rounding down keeps the column below the source width.
platform::Surface Scaled(const platform::Surface& from, int width, int height) {
  if (from.Width() == width && from.Height() == height) return from;
  platform::Surface to(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      to.At(x, y) = from.At(static_cast<int>(static_cast<long long>(x) * from.Width() / width),
                            static_cast<int>(static_cast<long long>(y) * from.Height() / height));
  return to;
}

// Cursors are registered through this as well as icons. The shared flag is what DestroyIcon later
// consults.
HICON Add(platform::Surface pixels, bool shared) {
  return static_cast<HICON>(platform::GdiObjects::Current().Add(std::make_shared<platform::IconObject>(std::move(pixels), shared)));
}

// The machine's icons (IDI_ ordinals with a null module): one shared icon per ordinal and size, as
// on Windows, however often it is asked for.
class SystemIconCache : public platform::Machine::Component {
 public:
  // Null for a name that is no system icon: the main module's resources are searched then.
  HICON Get(LPCWSTR name, int cx, int cy) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    // Zero sizes are resolved before the key is built, so a request for 0 by 0 and one for the
    // default size find the same icon. A zero height follows the width.
    const int width = cx != 0 ? cx : GetSystemMetrics(SM_CXICON);
    const int height = cy != 0 ? cy : width;
    // Held until the icon is stored, so two threads asking for the same key cannot each add one.
    std::lock_guard lock(mutex_);
    // A new key starts as null. If no picture exists for the ordinal the entry stays null, and the
    // next request tries again.
    HICON& icon = icons_[std::tuple(ordinal, width, height)];
    if (icon == nullptr) {
      auto picture = platform::SystemIconPicture(ordinal, width);
      if (picture) icon = Add(Scaled(*picture, width, height), true);
    }
    return icon;
  }

 private:
  std::mutex mutex_;
  std::map<std::tuple<WORD, int, int>, HICON> icons_;
};

// The machine's cursors: flat black shapes with a white rim, one shared cursor per ordinal.
class SystemCursorCache : public platform::Machine::Component {
 public:
  HCURSOR Get(LPCWSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    // Unknown ordinals leave before the map is touched, so it gains entries for drawable shapes
    // alone.
    const auto shape = ShapeOf(ordinal);
    if (!shape) return nullptr;
    std::lock_guard lock(mutex_);
    HCURSOR& cursor = cursors_[ordinal];
    if (cursor == nullptr) cursor = Add(Picture(*shape), true);
    return cursor;
  }

 private:
  using Shape = bool (*)(int x, int y);
  static constexpr int kSize = 32;

  // Each shape is a test of whether a pixel is black. In the first, row 0 covers x 0 to 1 and row
  // 19 covers x 0 to 10, which makes a wedge against the left edge.
  static std::optional<Shape> ShapeOf(WORD ordinal) {
    switch (ordinal) {
      case 32512: return [](int x, int y) { return y < 20 && x <= y / 2 + 1; };
      case 32513: return [](int x, int y) { return (x >= 7 && x <= 8 && y < 16) || ((y == 0 || y == 15) && x >= 4 && x <= 11); };
      case 32649: return [](int x, int y) { return (x >= 5 && x <= 8 && y < 10) || (x >= 2 && x <= 16 && y >= 10 && y < 22); };
      default: return std::nullopt;
    }
  }
  static platform::Surface Picture(Shape inside) {
    platform::Surface picture(kSize, kSize);
    // True when one of the 3 by 3 pixels around the point is inside the shape. Negative
    // coordinates are left out because the first shape has no lower bound and would accept them.
    const auto near = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (x + dx >= 0 && y + dy >= 0 && inside(x + dx, y + dy)) return true;
      return false;
    };
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // The inside test comes first, since a black pixel is also near itself and would otherwise
        // turn white.
        if (inside(x, y)) picture.At(x, y) = platform::Bgra{0, 0, 0, 255};
        else if (near(x, y)) picture.At(x, y) = platform::Bgra{255, 255, 255, 255};
      }
    return picture;
  }

  std::mutex mutex_;
  std::map<WORD, HCURSOR> cursors_;
};

HICON LoadSystemIcon(LPCWSTR name, int cx, int cy) {
  return platform::Machine::Current().Get<SystemIconCache>().Get(name, cx, cy);
}

// cx, cy 0: the chosen entry's own size.
HICON LoadIcon(HINSTANCE module, LPCWSTR name, int cx, int cy, bool shared) {
  // A system icon wins over a resource of the same name. When there is none, the search goes on
  // with the null module.
  if (module == nullptr)
    if (const HICON system = LoadSystemIcon(name, cx, cy); system != nullptr) return system;
  const auto group = platform::ParseIconGroup(ResourceBytes(module, name, RT_GROUP_ICON));
  if (!group || group->empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // A zero size asks for the first entry's dimensions. The group was checked for emptiness above,
  // so that entry exists.
  const auto entry = platform::ChooseIcon(*group, cx != 0 ? cx : (*group)[0].width, cy != 0 ? cy : (*group)[0].height);
  const auto pixels = platform::DecodeIconImage(ResourceBytes(module, MAKEINTRESOURCEW(entry->iconId), RT_ICON));
  if (!pixels) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // A zero size now means the decoded picture's own size, which need not equal what the group
  // directory states.
  return Add(Scaled(*pixels, cx != 0 ? cx : pixels->Width(), cy != 0 ? cy : pixels->Height()), shared);
}

}  // namespace

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  return LoadIcon(hInstance, lpIconName, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), true);
}

// Icons are the one image type handled; other types and negative sizes are refused before a
// resource is looked up.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type != IMAGE_ICON || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The flag replaces just the zero sizes, so 16 by 0 keeps its width. Without it, a zero reaches
  // LoadIcon.
  if ((fuLoad & LR_DEFAULTSIZE) != 0) {
    if (cx == 0) cx = GetSystemMetrics(SM_CXICON);
    if (cy == 0) cy = GetSystemMetrics(SM_CYICON);
  }
  return LoadIcon(hInst, name, cx, cy, (fuLoad & LR_SHARED) != 0);
}

// Cursors come from the machine's own set alone: a module handle or an unknown ordinal ends in the
// not-found error.
HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  if (hInstance == nullptr)
    if (const HCURSOR system = platform::Machine::Current().Get<SystemCursorCache>().Get(lpCursorName)) return system;
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

BOOL DestroyIcon(HICON hIcon) {
  auto& objects = platform::GdiObjects::Current();
  auto icon = objects.Get<platform::IconObject>(hIcon);
  if (!icon) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  // A shared icon reports success but stays registered, because the system caches keep handing out
  // the same handle.
  if (!icon->shared) objects.Remove(hIcon);
  return TRUE;
}

// A bad DC or icon handle gives FALSE without setting an error code here.
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  auto dc = platform::FindDc(hDC);
  auto icon = platform::GdiObjects::Current().Get<platform::IconObject>(hIcon);
  if (!dc || !icon) return FALSE;
  dc->Blend(POINT{X, Y}, icon->pixels);
  return TRUE;
}
