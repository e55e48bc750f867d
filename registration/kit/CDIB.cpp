/*
 * Loads a bitmap from a resource or from a file's bytes and draws it through DrawDib, or through
 * plain GDI with a palette of its own. Both loaders start with Free, check the layout and finish
 * in Take, which records where the header lies. That pointer leads into the module's resource or
 * into owned_, and drawing reads the pixels through it. Draw then picks the plain, masked or GDI
 * path.
 */
#include "registration/kit/CDIB.h"

#include <cstring>
#include <string>

#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "registration/kit/Win32Helpers.h"
#include "win/byteorder.h"
#include "win/resources.h"
#include "win/user.h"

namespace {

// In the 40-byte header the image size follows 4 + 4 + 4 + 2 + 2 + 4 = 20 bytes of other fields.
constexpr std::size_t kImageSizeOffset = 20;
// The mask for bitmap "LOGO" is the resource "LOGOM".
constexpr WCHAR kMaskSuffix = u'M';

// A negative height marks a top-down bitmap; its magnitude is the number of rows.
LONG Rows(LONG height) { return height < 0 ? -height : height; }

// A memory DC compatible with dc holding the bitmap, restored when it goes.
class SelectedBitmap {
 public:
  SelectedBitmap(HDC dc, HBITMAP bitmap) : dc_(::CreateCompatibleDC(dc)), previous_(::SelectObject(dc_, bitmap)) {}
  ~SelectedBitmap() {
    ::SelectObject(dc_, previous_);
    ::DeleteDC(dc_);
  }
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  HDC Get() const { return dc_; }

 private:
  // Must stay declared before previous_: members are initialised in this order, and selecting the
  // bitmap needs the DC.
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace

UINT CDIB::Realize(CWnd* window, bool background) {
  if (!usesDrawDib_ || window == nullptr) return 0;
  HDC dc = ::GetDC(window->m_hWnd);
  // DrawDib returns how many palette entries changed, so a result above 0 means the window's
  // colours may need repainting.
  const UINT changed = ::DrawDibRealize(drawDib_, dc, background ? TRUE : FALSE);
  ::ReleaseDC(window->m_hWnd, dc);
  return changed;
}

bool CDIB::OpenDrawDib() {
  // Platform id 0 succeeds without DrawDib, which sends drawing down the GDI path; elsewhere a
  // failed open makes the load fail.
  if (GetPlatformId() == 0) return true;
  drawDib_ = ::DrawDibOpen();
  usesDrawDib_ = drawDib_ != nullptr;
  return usesDrawDib_;
}

bool CDIB::LoadFromResource(LPCWSTR name) {
  Free();
  if (!OpenDrawDib()) return false;
  const HINSTANCE module = AfxGetResourceHandle();
  const HRSRC found = ::FindResourceW(module, name, RT_BITMAP);
  // Resource memory belongs to the module and needs no release. The bitmap is not copied, so the
  // module must stay loaded while the picture is used.
  const void* data = found != nullptr ? ::LockResource(::LoadResource(module, found)) : nullptr;
  if (data == nullptr) {
    Free();
    return false;
  }
  const std::span<const BYTE> bytes(static_cast<const BYTE*>(data), ::SizeofResource(module, found));
  const auto layout = PackedDib::Check(bytes);
  if (!layout || !Take(bytes.data(), *layout)) {
    Free();
    return false;
  }
  // An integer resource id is not a pointer to text, so no mask name can be built from it. A mask
  // that does not load leaves the picture unmasked and the load still succeeds.
  if (!IS_INTRESOURCE(name)) {
    const std::u16string maskName = std::u16string(name) + kMaskSuffix;
    mask_.LoadBitmap(maskName.c_str());
  }
  return true;
}

bool CDIB::LoadFromMemory(std::span<const BYTE> file) {
  Free();
  const auto layout = PackedDib::CheckFile(file);
  if (!layout || !OpenDrawDib()) {
    Free();
    return false;
  }
  const auto dib = file.subspan(PackedDib::kFileHeaderSize);
  // Copies just the headers, colour table and pixels, without the file header or trailing bytes,
  // so the caller's buffer may go after the call.
  owned_.assign(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(layout->PixelOffset() + layout->ImageBytes()));
  // The header's own image size may be 0; what it holds is known now.
  if (!layout->IsCore() && platform::GetLittleEndian<DWORD>(owned_.data() + kImageSizeOffset) == 0)
    platform::PutLittleEndian<DWORD>(owned_.data() + kImageSizeOffset, static_cast<DWORD>(layout->ImageBytes()));
  return Take(owned_.data(), *layout);
}

bool CDIB::Take(const BYTE* header, const PackedDib& layout) {
  header_ = header;
  layout_ = layout;
  // MakePalette reads header_ and layout_, so both are set before it runs.
  if (!usesDrawDib_) MakePalette();
  return true;
}

void CDIB::MakePalette() {
  // Pixels of more than 8 bits carry their colour directly and get no palette.
  const DWORD colours = layout_->BitCount() <= 8 ? layout_->Colours() : 0;
  if (colours == 0) return;
  // Core headers store three-byte colours, the others four-byte ones.
  const std::size_t entry = layout_->IsCore() ? 3 : 4;
  std::vector<BYTE> memory(sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(memory.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(colours);
  const BYTE* table = header_ + layout_->HeaderSize();
  for (DWORD i = 0; i < colours; ++i) {
    const BYTE* quad = table + i * entry;
    // The file's order is blue, green, red; the palette entry wants red first.
    logical->palPalEntry[i] = PALETTEENTRY{quad[2], quad[1], quad[0], 0};
  }
  palette_.CreatePalette(logical);
}

// Brings the object back to unloaded from any stage of a load, so the failing paths can all call
// it. The handle is nulled after closing, which makes a repeated call harmless.
void CDIB::Free() {
  if (drawDib_ != nullptr) ::DrawDibClose(drawDib_);
  drawDib_ = nullptr;
  usesDrawDib_ = false;
  header_ = nullptr;
  layout_.reset();
  owned_.clear();
  palette_.DeleteObject();
  mask_.DeleteObject();
}

SIZE CDIB::GetSize() const {
  if (!layout_) return SIZE{0, 0};
  return SIZE{layout_->Width(), Rows(layout_->Height())};
}

void CDIB::Draw(HDC dc, int width, int height) {
  if (!IsLoaded() || dc == nullptr) return;
  if (!usesDrawDib_) return DrawWithoutDrawDib(dc, width, height);
  // With the background-palette option on, the palette is not realized here and the draw call is
  // told so by its flag.
  if (!backgroundPalette_) ::DrawDibRealize(drawDib_, dc, FALSE);
  if (HasMask()) return DrawMasked(dc, width, height);
  const SIZE size = GetSize();
  ::DrawDibDraw(drawDib_, dc, 0, 0, width, height, const_cast<BITMAPINFOHEADER*>(&Info()->bmiHeader),
                const_cast<BYTE*>(Pixels()), 0, 0, size.cx, size.cy, backgroundPalette_ ? DDF_BACKGROUNDPAL : 0);
}

// The screen under white mask pixels stays, the picture shows under black ones: the screen is
// cleared where the mask is black, then the picture (black under white mask pixels) goes over it
// by XOR. Both steps stretch alike, and the mask itself is only read.
void CDIB::DrawMasked(HDC dc, int width, int height) {
  const SIZE size = GetSize();
  const SelectedBitmap mask(dc, mask_);
  // A monochrome source takes the DC's text colour for 0 bits and its background colour for 1
  // bits, so these must be black and white. Under white, screen AND FFFFFF XOR 0 leaves the
  // screen; under black, screen AND 0 XOR picture gives the picture.
  const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
  ::StretchBlt(dc, 0, 0, width, height, mask.Get(), 0, 0, size.cx, size.cy, SRCAND);
  ::SetTextColor(dc, text);
  ::SetBkColor(dc, back);
  ::StretchDIBits(dc, 0, 0, width, height, 0, 0, size.cx, size.cy, Pixels(), Info(), DIB_RGB_COLORS, SRCINVERT);
}

// Copies pixels one to one: width and height bound the area copied and do not stretch the picture.
void CDIB::DrawWithoutDrawDib(HDC dc, int width, int height) {
  HPALETTE previous = nullptr;
  if (palette_.GetSafeHandle() != nullptr) {
    previous = ::SelectPalette(dc, palette_, TRUE);
    ::RealizePalette(dc);
  }
  ::SetStretchBltMode(dc, COLORONCOLOR);
  ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(Rows(layout_->Height())), Pixels(), Info(), DIB_RGB_COLORS);
  // The DC gets its old palette back so that it does not keep palette_ selected when Free deletes
  // it.
  if (previous != nullptr) ::SelectPalette(dc, previous, TRUE);
}
