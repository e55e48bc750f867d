// BMP files come from paths a downloaded page script names: CDIB loads any bytes, and what it
// accepts it draws, stretched through DrawDib and copied without it, with nothing read outside
// the bytes it kept. The first byte chooses the path.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzMachine.h"
#include "registration/kit/CDIB.h"
#include "registration/kit/PackedDib.h"
#include "win/gdi.h"

namespace {

constexpr int kCanvas = 12;

void DrawOnce(CDIB& dib) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, kCanvas, kCanvas);
  HGDIOBJ previous = SelectObject(dc, canvas);
  dib.Draw(dc, kCanvas, kCanvas / 2);
  SelectObject(dc, previous);
  DeleteObject(canvas);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TestMachine& machine = fuzz::FuzzMachine();
  if (size == 0) return 0;
  machine->SetVersionQueryFails((data[0] & 1) != 0);
  const std::span<const BYTE> file(data + 1, size - 1);
  CDIB dib;
  const bool loaded = dib.LoadFromMemory(file);
  fuzz::Check(loaded == PackedDib::CheckFile(file).has_value(), "CDIB and the checked layout disagree");
  if (!loaded) return 0;
  const SIZE picture = dib.GetSize();
  fuzz::Check(picture.cx > 0 && picture.cy > 0, "an accepted picture has no size");
  DrawOnce(dib);
  machine->SetVersionQueryFails(false);
  return 0;
}
