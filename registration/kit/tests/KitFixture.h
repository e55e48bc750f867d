// A page script shown for real: a fresh machine at the test's DPI, the kit's own builder, and a
// recording controller (made by the reader's window factory) whose window is a top-level dialog.
// Show parses a fragment after a WIND line, shows the first page and pumps the messages; the
// controller's log, the machine's boxes and beeps, and screenshots of the wizard window are at
// hand. The process-wide kit state is reset before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "afx/CRect.h"
#include "afx/CWnd.h"
#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBoxes.h"
#include "platform/user/Screen.h"
#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/KitBuilder.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/tests/DialogController.h"
#include "registration/kit/tests/ScriptTestSupport.h"
#include "win/user.h"

namespace kittest {

class KitFixture : public ::testing::Test {
 protected:
  // The wizard window's rectangle at 96 DPI.
  static constexpr RECT kWizardRect{0, 0, 616, 480};

  KitFixture() { SetScreen(96, false); }
  ~KitFixture() override {
    reader_.reset();
    controller_.reset();
    ResetScriptRegistries();
  }

  // The screen's DPI and high-contrast state, with the kit's settings reset and read again.
  void SetScreen(int dpi, bool highContrast) {
    machine_->Get<platform::Screen>().SetDpi(dpi);
    machine_->Get<platform::Screen>().SetHighContrast(highContrast);
    ResetScriptRegistries();
    AccessibilitySettings::Get().Refresh();
  }

  // Parses the fragment after a WIND line; the first page is shown and painted. Returns the
  // controller's log.
  std::vector<std::string> Show(const std::u16string& fragment) {
    reader_ = std::make_unique<PageScriptReader>(builder_, nullptr, u"", LangCode("EN"));
    reader_->SetWindFactory([this](const PageScriptArguments&) {
      controller_ = std::make_unique<DialogController>(kWizardRect);
      controller_->fields = fields_;
      return controller_.get();
    });
    HgStrStream stream(u">WIND KWIN 0 0 616 480 0 Test\r\n" + fragment);
    reader_->Parse(&stream);
    Pump();
    return controller_ != nullptr ? controller_->Take() : std::vector<std::string>{};
  }

  // The queued messages, offered to the windows' PreTranslateMessage first, then painting.
  void Pump() {
    MSG msg{};
    for (int round = 0; round < 2; ++round) {
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!CWnd::WalkPreTranslateTree(&msg)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageW(&msg);
        }
      if (controller_ != nullptr) controller_->Dialog().UpdateWindow();
    }
    CWnd::DeleteTempMap();
  }

  // A key pressed and released, and what followed.
  void Press(int key) {
    auto& input = machine_->Get<platform::Input>();
    input.KeyDown(key);
    input.KeyUp(key);
    Pump();
  }

  // A key pressed while another (Shift, Control) is held down.
  void Chord(int modifier, int key) {
    auto& input = machine_->Get<platform::Input>();
    input.KeyDown(modifier);
    Press(key);
    input.KeyUp(modifier);
    Pump();
  }

  // The controller's log since the last call, events only.
  std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (auto& line : controller_->Take())
      if (line.rfind("Event ", 0) == 0) events.push_back(line);
    return events;
  }

  // The wizard window's pixels, kept as a PNG (see Keep).
  platform::Surface Shot(const std::string& name) {
    Pump();
    return Keep(platform::Screenshot::Window(controller_->Dialog().m_hWnd), name);
  }

  // Writes the picture as a PNG in the machine's folder (copied to $SONAVEL_KEEP_SCREENSHOTS
  // when set) and hands it back.
  platform::Surface Keep(platform::Surface picture, const std::string& name) {
    const auto path = machine_.Folder() / (name + ".png");
    EXPECT_TRUE(platform::Screenshot::WritePng(picture, path));
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    return picture;
  }

  // Compares the pixels of the picture's area with the colour the test expects at each (in
  // the area's own coordinates); stops at the first difference.
  template <class Expected>
  static void ExpectPixels(const platform::Surface& shot, const RECT& area, Expected expected) {
    ASSERT_LE(area.right, shot.Width());
    ASSERT_LE(area.bottom, shot.Height());
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const platform::Bgra p = shot.At(x, y);
        const COLORREF want = expected(x - area.left, y - area.top);
        if (RGB(p.r, p.g, p.b) != want) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p.r) << " " << int(p.g) << " " << int(p.b)
                        << ", expected " << int(GetRValue(want)) << " " << int(GetGValue(want)) << " "
                        << int(GetBValue(want));
          return;
        }
      }
  }

  std::vector<UINT> Beeps() { return machine_->Get<platform::MessageBoxes>().Beeps(); }
  std::optional<platform::MessageBoxRecord> LastBox() { return machine_->Get<platform::MessageBoxes>().Last(); }

  // The page of that code, or null.
  template <class Page = HgWind>
  Page* Find(const char* code) {
    return controller_ != nullptr ? dynamic_cast<Page*>(controller_->FindByCode(FourCharCode(code))) : nullptr;
  }

  platform::TestMachine machine_;
  // The controller's field substitutions (whole texts), given to it when the factory makes it.
  std::map<std::u16string, std::u16string> fields_;
  KitBuilder builder_;
  std::unique_ptr<DialogController> controller_;
  std::unique_ptr<PageScriptReader> reader_;
};

// The same at each DPI a test is instantiated with.
class KitPictureFixture : public KitFixture, public ::testing::WithParamInterface<int> {
 protected:
  KitPictureFixture() { SetScreen(GetParam(), false); }
  int Scaled(int value) const { return value * GetParam() / 96; }
  CRect ScaledRect(int x, int y, int width, int height) const {
    return CRect(Scaled(x), Scaled(y), Scaled(x) + Scaled(width), Scaled(y) + Scaled(height));
  }
  // A window's rectangle in its parent's client area (a page's controls: in the wizard window,
  // whose corner the page takes).
  CRect Placed(const char* code) {
    RECT rect{};
    Find(code)->GetRect(rect);
    return CRect(rect);
  }
  // A picture's name at the test's DPI.
  std::string Name(const char* what) const { return std::string(what) + "-" + std::to_string(GetParam()); }
};

}  // namespace kittest
