// The wizard built as the program builds it: a page-script reader over the kit's builder with the
// product's factory, on a fresh machine at the test's DPI. Pump runs the queued messages and
// notes a posted quit; the machine's boxes, shell starts and screenshots are at hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "afx/CWnd.h"
#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBoxes.h"
#include "platform/user/Screen.h"
#include "registration/kit/HgRegPage.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/KitBuilder.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/tests/ScriptTestSupport.h"
#include "registration/wizard/CorvanaRegWind.h"
#include "win/user.h"

namespace wizardtest {

// Five pages with Back and Next buttons; page 1 holds a check box, page 2 has the code -DEM.
inline constexpr const char16_t* kFivePages =
    u">PAGE -PG0 0 0 616 480 0 Welcome\r\n"
    u">PUSHBUTTON -NX0 500 440 100 30 101 2001 0 Next\r\n"
    u">PAGE -PG1 0 0 616 480 0 About you\r\n"
    u">CHECKBOX -AGR 10 50 150 20 104 0 2 Agree^Yes\r\n"
    u">PUSHBUTTON -BK1 390 440 100 30 102 2000 0 Back\r\n"
    u">PUSHBUTTON -NX1 500 440 100 30 103 2001 0 Next\r\n"
    u">PAGE -DEM 0 0 616 480 0 Demo\r\n"
    u">PUSHBUTTON -NX2 500 440 100 30 105 2001 0 Next\r\n"
    u">PAGE -PG3 0 0 616 480 0 Fourth\r\n"
    u">PAGE -PG4 0 0 616 480 0 Last\r\n";

class WizardFixture : public ::testing::Test {
 protected:
  WizardFixture() { SetDpi(96); }
  ~WizardFixture() override {
    wizard_.reset();
    reader_.reset();
    kittest::ResetScriptRegistries();
    RegWind::AllowUpdateCheck(true);
    RegWind::AllowAutoLanguage(true);
    SetCurrentLanguage(LangCode("EN"));
  }

  void SetDpi(int dpi) {
    machine_->Get<platform::Screen>().SetDpi(dpi);
    kittest::ResetScriptRegistries();
    AccessibilitySettings::Get().Refresh();
  }

  // Parses the WIND line and the fragment as start-up does, then pumps.
  RegWind& Build(const std::u16string& fragment, const std::u16string& wind = u">WIND CRV2 0 0 616 480 400000 Registration\r\n") {
    reader_ = std::make_unique<PageScriptReader>(builder_, nullptr, u"", LangCode("EN"));
    reader_->SetWindFactory(MakeWizardFactory(wizard_));
    HgStrStream stream(wind + fragment);
    reader_->Parse(&stream);
    EXPECT_NE(wizard_, nullptr);
    Pump();
    return *wizard_;
  }

  // The queued messages, offered to the windows' PreTranslateMessage first; a WM_QUIT is noted.
  void Pump() {
    MSG msg{};
    for (int round = 0; round < 2; ++round) {
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          quits_++;
          continue;
        }
        if (!CWnd::WalkPreTranslateTree(&msg)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageW(&msg);
        }
      }
      if (wizard_ != nullptr && wizard_->m_hWnd != nullptr) wizard_->UpdateWindow();
    }
    CWnd::DeleteTempMap();
  }

  void Press(int key) {
    machine_->Get<platform::Input>().Press(key);
    Pump();
  }
  // A click on the control of that code on the current page.
  void Click(const char* code) {
    HgWind* control = wizard_->FindByCode(FourCharCode(code));
    ASSERT_NE(control, nullptr) << code;
    ASSERT_NE(control->GetWindow(), nullptr) << code;
    machine_->Get<platform::Input>().Click(control->GetWindow()->m_hWnd);
    Pump();
  }

  // The code of the current page.
  std::string Current() {
    HgRegPage* page = wizard_->GetCurrentPage();
    if (page == nullptr) return "none";
    const std::u16string text = page->GetCode().Text();
    return std::string(text.begin(), text.end());
  }
  std::optional<platform::MessageBoxRecord> LastBox() { return machine_->Get<platform::MessageBoxes>().Last(); }
  std::size_t BoxCount() { return machine_->Get<platform::MessageBoxes>().Shown().size(); }

  platform::Surface Shot(const std::string& name) {
    Pump();
    const platform::Surface picture = platform::Screenshot::Window(wizard_->m_hWnd);
    const auto path = machine_.Folder() / (name + ".png");
    EXPECT_TRUE(platform::Screenshot::WritePng(picture, path));
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    return picture;
  }

  platform::TestMachine machine_;
  KitBuilder builder_;
  std::unique_ptr<RegWind> wizard_;
  std::unique_ptr<PageScriptReader> reader_;
  int quits_ = 0;
};

}  // namespace wizardtest
