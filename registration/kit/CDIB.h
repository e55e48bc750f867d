// A device-independent bitmap from a bitmap resource or a BMP file, drawn onto a DC: through
// DrawDib when the system version is known, else copied unstretched with the colour table as
// palette. A resource loaded by name draws through the resource of that name plus "M" as a
// mask when there is one (white shows what lies under the picture, black the picture).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "afx/CGdiObject.h"
#include "registration/kit/PackedDib.h"
#include "win/gdi.h"
#include "win/vfw.h"

class CWnd;

class CDIB {
 public:
  CDIB() = default;
  virtual ~CDIB() { Free(); }
  CDIB(const CDIB&) = delete;
  CDIB& operator=(const CDIB&) = delete;

  // With DrawDib, realizes it on the window's client DC; the entries that changed (0 without).
  virtual UINT Realize(CWnd* window, bool background);
  virtual void SetBackgroundPalette(bool background) { backgroundPalette_ = background; }

  // The RT_BITMAP resource of the program's resource module, its own memory used in place; by
  // name also its mask. False when it is missing or refused, or DrawDib does not open.
  bool LoadFromResource(LPCWSTR name);
  // A BMP file image, copied. False when it is refused or DrawDib does not open.
  bool LoadFromMemory(std::span<const BYTE> file);
  // Closes DrawDib, frees owned bits, the palette and the mask.
  void Free();

  bool IsLoaded() const { return header_ != nullptr; }
  // Width and rows; 0 x 0 without a picture.
  SIZE GetSize() const;
  bool UsesDrawDib() const { return usesDrawDib_; }
  bool HasMask() const { return mask_.GetSafeHandle() != nullptr; }
  // The picture at (0, 0), width x height.
  void Draw(HDC dc, int width, int height);

 private:
  bool OpenDrawDib();
  bool Take(const BYTE* header, const PackedDib& layout);
  void MakePalette();
  void DrawMasked(HDC dc, int width, int height);
  void DrawWithoutDrawDib(HDC dc, int width, int height);
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(header_); }
  const BYTE* Pixels() const { return header_ + layout_->PixelOffset(); }

  const BYTE* header_ = nullptr;
  std::optional<PackedDib> layout_;
  std::vector<BYTE> owned_;
  HDRAWDIB drawDib_ = nullptr;
  bool usesDrawDib_ = false;
  bool backgroundPalette_ = false;
  CPalette palette_;
  CBitmap mask_;
};
