// A window shaped from its bitmap reads every pixel with GetPixel and ORs one rectangle per run of
// non-key pixels into a region: about 400,000 reads for a 640 x 640 picture, and one combination
// per run. Measured here on a disc (one run per row) and on stripes (many runs per row), each
// reported as pixels per second.
#include <benchmark/benchmark.h>

#include "platform/machine/TestMachine.h"
#include "win/gdi.h"

namespace {

constexpr int kSize = 640;
constexpr COLORREF kKey = RGB(255, 0, 255);

enum class Mask { Disc, Stripes };

// A memory DC holding a picture whose outside is the key colour.
class Picture {
 public:
  explicit Picture(Mask mask) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kSize, kSize);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH key = CreateSolidBrush(kKey);
    HBRUSH ink = CreateSolidBrush(RGB(40, 80, 120));
    const RECT all{0, 0, kSize, kSize};
    FillRect(dc_, &all, key);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; x += mask == Mask::Stripes ? 8 : kSize) {
        RECT run{};
        if (mask == Mask::Stripes) {
          run = RECT{x, y, x + 5, y + 1};
        } else {
          const int dy = y - kSize / 2;
          int half = 0;
          while ((half + 1) * (half + 1) + dy * dy <= (kSize / 2) * (kSize / 2)) ++half;
          run = RECT{kSize / 2 - half, y, kSize / 2 + half, y + 1};
        }
        FillRect(dc_, &run, ink);
      }
    }
    DeleteObject(key);
    DeleteObject(ink);
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  HDC dc() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

HRGN RegionOf(HDC dc) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (int y = 0; y < kSize; ++y) {
    int x = 0;
    while (x < kSize) {
      while (x < kSize && GetPixel(dc, x, y) == kKey) ++x;
      const int start = x;
      while (x < kSize && GetPixel(dc, x, y) != kKey) ++x;
      HRGN run = CreateRectRgn(start, y, x, y + 1);
      CombineRgn(region, region, run, RGN_OR);
      DeleteObject(run);
    }
  }
  return region;
}

void GetPixelReads(benchmark::State& state) {
  platform::TestMachine machine;
  Picture picture(Mask::Disc);
  for (auto _ : state) {
    COLORREF sum = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) sum += GetPixel(picture.dc(), x, y);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void RegionFromPicture(benchmark::State& state) {
  platform::TestMachine machine;
  Picture picture(static_cast<Mask>(state.range(0)));
  for (auto _ : state) {
    HRGN region = RegionOf(picture.dc());
    RECT box{};
    benchmark::DoNotOptimize(GetRgnBox(region, &box));
    DeleteObject(region);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
  state.SetLabel(state.range(0) == 0 ? "disc" : "stripes, 80 runs a row");
}

BENCHMARK(GetPixelReads)->Unit(benchmark::kMillisecond);
BENCHMARK(RegionFromPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
