/*
 * Puts a dialog on the simulated machine, lets skinned controls paint over one flat colour and
 * turns the result into pixels a test can compare. ButtonDialog's constructor prepares the
 * session, GDI+ and the template's module before it creates the window, whose messages SkinDialog
 * then takes over. A test adopts its buttons, drives input or the clock and takes a shot, which
 * ThroughPng sends through a file and back. The expected colours come from ArtFile, which blends
 * the decoded art with kSkin itself.
 */
#include "speaker/panel/tests/TransparentButtonDialog.h"

#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "afx/CDC.h"
#include "platform/gdi/Screenshot.h"
#include "platform/kernel/MachineClock.h"
#include "speaker/panel/CreateSkinFont.h"
#include "speaker/panel/PanelGlobals.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/user.h"

namespace panel_test {

platform::Bgra PixelOf(COLORREF colour) {
  return platform::Bgra{GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
}

int CountOf(const platform::Surface& shot, const RECT& area, COLORREF colour) {
  const platform::Bgra wanted = PixelOf(colour);
  int count = 0;
  // Right and bottom are exclusive, as in any RECT: left 10 and right 13 cover three columns. The
  // match is exact and includes alpha 255, so blended edge pixels don't count.
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) count += shot.At(x, y) == wanted ? 1 : 0;
  return count;
}

LONG SkinTextWidth(std::u16string_view text, int points) {
  const HFONT font = CreateSkinFont(u"Arial", points, 700, 0, 0);
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, font);
  SIZE extent{};
  GetTextExtentPoint32W(screen, text.data(), static_cast<int>(text.size()), &extent);
  // The font has to leave the device context before DeleteObject, which fails on a selected
  // object.
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return extent.cx;
}

ArtFile::ArtFile(const std::string& name) : name_(name) {
  const std::string file = std::string(PANEL_ART_FOLDER) + "/" + name;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
  // Chosen before the buffer is sized, because PNG_IMAGE_SIZE depends on the format; RGBA gives
  // the four bytes a pixel that OverSkin and Rgba index by.
  image.format = PNG_FORMAT_RGBA;
  rgba_.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba_.data(), 0, nullptr)) << file;
  width_ = static_cast<int>(image.width);
  height_ = static_cast<int>(image.height);
}

platform::Bgra ArtFile::OverSkin(int x, int y) const {
  const unsigned char* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  // Adding 127 rounds to the nearest value instead of down. Colour 0 at alpha 128 over skin 198
  // gives (0 + 198 * 127 + 127) / 255 = 99.
  auto over = [&](int colour, int skin) { return static_cast<BYTE>((colour * p[3] + skin * (255 - p[3]) + 127) / 255); };
  return platform::Bgra{over(p[2], GetBValue(kSkin)), over(p[1], GetGValue(kSkin)), over(p[0], GetRValue(kSkin)), 255};
}

std::u16string ArtFile::MachinePath() const {
  // Widens the name char by char, which is right for ASCII names.
  return std::u16string(PanelSession::kArtFolder) + u"\\" + std::u16string(name_.begin(), name_.end());
}

DistinctImages::DistinctImages(std::initializer_list<CGdiPlusBitmap*> places) {
  static const char* const kFiles[] = {"icon_headphones_off.png", "icon_headphones_on.png", "icon_stravik_off.png",
                                       "icon_stravik_on.png",     "radio_normal.png",       "radio_pressed.png"};
  EXPECT_LE(places.size(), std::size(kFiles));
  for (CGdiPlusBitmap* place : places) {
    // The size before the insertion picks the file, so the first place gets kFiles[0] and the
    // art's index equals the place's.
    art_.emplace_back(kFiles[art_.size()]);
    EXPECT_EQ(place->Load(art_.back().MachinePath().c_str()), S_OK) << art_.size();
    // Neighbouring pictures must differ at the centre, the pixel tests sample; otherwise a wrongly
    // chosen place would look right.
    if (art_.size() > 1) {
      EXPECT_NE(art_.back().Centre(), art_[art_.size() - 2].Centre());
    }
  }
}

platform::Bgra LeftImageCentre(const platform::Surface& shot, const RECT& place, const ArtFile& art, int referenceHeight) {
  // With a control 20 high and a reference of 13 the image starts at (20 - 13) / 2 = 3. The art's
  // own height only finds its middle from there.
  const int y = std::max(0, static_cast<int>(place.bottom - place.top - referenceHeight) / 2);
  return shot.At(place.left + art.Width() / 2, place.top + y + art.Height() / 2);
}

platform::Bgra CentredImageCentre(const platform::Surface& shot, const RECT& place, const ArtFile& art) {
  const int x = std::max(0, static_cast<int>(place.right - place.left - art.Width()) / 2);
  const int y = std::max(0, static_cast<int>(place.bottom - place.top - art.Height()) / 2);
  return shot.At(place.left + x + art.Width() / 2, place.top + y + art.Height() / 2);
}

BEGIN_MESSAGE_MAP(SkinDialog, CWnd)
  ON_WM_PAINT()
  ON_MESSAGE(QuenbyLevelIndicator::kLevelIndicatorChanged, &SkinDialog::OnLevelReport)
END_MESSAGE_MAP()

BOOL SkinDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
  commandSenders.push_back(lParam);
  return CWnd::OnCommand(wParam, lParam);
}

void SkinDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The skin goes down before the captures, since the controls take their background from this
  // device context.
  dc.FillSolidRect(&client, kSkin);
  for (CTransparentButton* button : buttons) button->CaptureBackground(&dc);
  for (QuenbyLevelIndicator* indicator : indicators) indicator->CaptureBackground(&dc);
}

LRESULT SkinDialog::OnLevelReport(WPARAM wParam, LPARAM lParam) {
  // Stays -1 when no indicator has the reported id. The level is read now because it may have
  // moved on by the time a test looks.
  int level = -1;
  for (QuenbyLevelIndicator* indicator : indicators)
    if (indicator->reportId == static_cast<std::int32_t>(wParam)) level = indicator->pos;
  levelReports.push_back({wParam, lParam, level});
  return 0;
}

namespace {

// FALSE leaves every message to the dialog manager's default handling.
INT_PTR NoDialogWork(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

ButtonDialog::ButtonDialog(int dpi) {
  session_.SetDpi(dpi);
  const Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr);
  g_strAppFolder = PanelSession::kFolder;
  plugin_ = dlopen(SKIN_DIALOG_PATH, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(plugin_, nullptr) << dlerror();
  // The address of a symbol inside the plugin identifies the module that holds dialog template
  // 200.
  const HMODULE module = plugin_ != nullptr ? platform::ModuleOf(dlsym(plugin_, "SkinDialogAnchor")) : nullptr;
  hwnd = CreateDialogParamW(module, MAKEINTRESOURCEW(200), nullptr, &NoDialogWork, 0);
  EXPECT_NE(hwnd, nullptr);
  // Subclassed before the first Pump, so the paint messages handled there reach
  // SkinDialog::OnPaint.
  dialog.SubclassWindow(hwnd);
  SetForegroundWindow(hwnd);
  Pump();
}

ButtonDialog::~ButtonDialog() {
  // The window goes first, while GDI+, the plugin and the session are still up; session_ is a
  // member and so outlives this body.
  dialog.DestroyWindow();
  Gdiplus::GdiplusShutdown(gdiplus_);
  if (plugin_ != nullptr) dlclose(plugin_);
}

void ButtonDialog::Adopt(CTransparentButton& button, UINT id) {
  EXPECT_TRUE(button.SubclassDlgItem(id, &dialog)) << id;
  // The pointer isn't owned: the button must live for as long as the dialog may paint.
  dialog.buttons.push_back(&button);
}

RECT ButtonDialog::Place(UINT id) const {
  RECT rect{};
  const HWND control = GetDlgItem(hwnd, static_cast<int>(id));
  GetWindowRect(control, &rect);
  // Maps the RECT as two points, from the screen (null) to the dialog's client area.
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

POINT ButtonDialog::OnScreen(UINT id, POINT inControl) const {
  ClientToScreen(GetDlgItem(hwnd, static_cast<int>(id)), &inControl);
  return inControl;
}

platform::Surface ButtonDialog::Shot(const std::string& name) {
  // RDW_UPDATENOW paints before the call returns; Pump then handles whatever the painting posted.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  return Picture(name);
}

platform::Surface ButtonDialog::Picture(const std::string& name) const {
  return ThroughPng(platform::Screenshot::Window(hwnd), name);
}

platform::Surface ThroughPng(const platform::Surface& picture, const std::string& name) {
  const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS");
  // The process id in the temporary name keeps test processes running side by side from
  // overwriting each other's picture.
  const std::filesystem::path file = keep != nullptr ? std::filesystem::path(keep) / (name + ".png")
                                                     : std::filesystem::temp_directory_path() /
                                                           ("skinned-panel-" + std::to_string(getpid()) + ".png");
  EXPECT_TRUE(platform::Screenshot::WritePng(picture, file)) << file;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
  image.format = PNG_FORMAT_BGRA;
  platform::Surface shot(static_cast<int>(image.width), static_cast<int>(image.height));
  EXPECT_EQ(PNG_IMAGE_SIZE(image), shot.ByteSize());
  // libpng writes straight into the surface, so the pixels are read only if both sizes agree;
  // otherwise the test fails and the surface stays as constructed.
  if (PNG_IMAGE_SIZE(image) == shot.ByteSize()) {
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, shot.Bits(), 0, nullptr)) << file;
  }
  png_image_free(&image);
  if (keep == nullptr) std::filesystem::remove(file);
  return shot;
}

void ButtonDialog::Pump() {
  for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
    // IsDialogMessageW has already dispatched a message it accepts, so dispatching it again would
    // deliver it twice.
    if (IsDialogMessageW(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void ButtonDialog::Advance(std::chrono::milliseconds by) {
  // Moving the clock comes first, so that Pump finds the messages of timers that have fallen due.
  session_.Machine()->Get<platform::MachineClock>().Advance(by);
  Pump();
}

platform::Input& ButtonDialog::Input() { return session_.Machine()->Get<platform::Input>(); }

}  // namespace panel_test
