#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "afx/CDC.h"
#include "afx/CWnd.h"
#include "platform/gdi/Screenshot.h"
#include "speaker/panel/CTransparentCheckButton.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/tests/PanelSession.h"
#include "win/gdiplus.h"
#include "win/user.h"

namespace {

constexpr COLORREF kSkin = RGB(198, 114, 242);
constexpr UINT kPhonesId = 1001;
constexpr int kLeft = 10, kTop = 10, kWidth = 120, kHeight = 30;

// An art file's pixel, read here with libpng, laid over the skin as its alpha says.
struct Sample {
  int width = 0, height = 0;
  platform::Bgra centre{};
};

Sample ReadCentre(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << file;
  Sample sample{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  const png_byte* p = &rgba[(image.height / 2 * image.width + image.width / 2) * 4];
  auto over = [&](int colour, int skin) { return static_cast<BYTE>((colour * p[3] + skin * (255 - p[3]) + 127) / 255); };
  sample.centre = platform::Bgra{over(p[2], GetBValue(kSkin)), over(p[1], GetGValue(kSkin)), over(p[0], GetRValue(kSkin)), 255};
  return sample;
}

// The test dialog: its skin is one colour, which each button captures while the dialog paints.
class SkinDialog : public CWnd {
 public:
  CTransparentCheckButton* button = nullptr;
  int clicks = 0;

 protected:
  void OnPhones() { ++clicks; }
  void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kSkin);
    if (button != nullptr) button->CaptureBackground(&dc);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SkinDialog, CWnd)
  ON_WM_PAINT()
  ON_BN_CLICKED(kPhonesId, &SkinDialog::OnPhones)
END_MESSAGE_MAP()

class CheckButtonOnDialog {
 public:
  explicit CheckButtonOnDialog(panel_test::PanelSession& session) {
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    g_strAppFolder = panel_test::PanelSession::kFolder;
    button = std::make_unique<CTransparentCheckButton>();
    (void)session;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"SkinDialog";
    RegisterClassW(&windowClass);
    dialog.SubclassWindow(CreateWindowExW(0, u"SkinDialog", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr,
                                          nullptr, nullptr, nullptr));
    button->SubclassWindow(CreateWindowExW(0, u"Button", u"Phones", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kLeft, kTop,
                                           kWidth, kHeight, dialog.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPhonesId)),
                                           nullptr, nullptr));
    dialog.button = button.get();
  }
  ~CheckButtonOnDialog() {
    dialog.DestroyWindow();
    button.reset();
    Gdiplus::GdiplusShutdown(token_);
  }

  platform::Surface Shot(const std::string& name) {
    dialog.Invalidate(TRUE);
    dialog.UpdateWindow();
    button->Invalidate(TRUE);
    button->UpdateWindow();
    for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&msg);
    platform::Surface shot = platform::Screenshot::Window(dialog.m_hWnd);
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      platform::Screenshot::WritePng(shot, std::filesystem::path(keep) / (name + ".png"));
    return shot;
  }

  SkinDialog dialog;
  std::unique_ptr<CTransparentCheckButton> button;

 private:
  ULONG_PTR token_ = 0;
};

// Six distinct pictures in the six places: the one drawn shows which the state chose. Each is
// drawn at the left edge, centred on the button's height.
TEST(CTransparentCheckButton, EachStateDrawsItsOwnImageOverTheSkin) {
  const std::string art = PANEL_ART_FOLDER;
  const char* const files[] = {"icon_headphones_off.png", "icon_headphones_on.png", "icon_stravik_off.png",
                               "icon_stravik_on.png",     "radio_normal.png",       "radio_pressed.png"};
  for (int dpi : {96, 120}) {
    panel_test::PanelSession session;
    session.SetDpi(dpi);
    CheckButtonOnDialog test(session);
    CTransparentCheckButton& b = *test.button;
    CGdiPlusBitmap* places[] = {&b.normalOff, &b.normalOn, &b.hoverOff, &b.hoverOn, &b.pressedOff, &b.pressedOn};
    std::vector<Sample> samples;
    for (int i = 0; i < 6; ++i) {
      ASSERT_EQ(places[i]->Load((std::u16string(panel_test::PanelSession::kArtFolder) + u"\\" +
                                 std::u16string(files[i], files[i] + std::strlen(files[i])))
                                    .c_str()),
                S_OK);
      samples.push_back(ReadCentre(art + "/" + files[i]));
    }
    for (int i = 1; i < 6; ++i) ASSERT_NE(samples[i].centre, samples[i - 1].centre) << files[i];

    struct Case {
      bool isOn, hovering, pressed;
      int place;
    };
    const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
                          {true, true, false, 3},   {false, true, true, 4},  {true, false, true, 5}};
    for (const Case& c : cases) {
      b.isOn = c.isOn;
      b.hovering = c.hovering;
      b.SendMessage(BM_SETSTATE, c.pressed, 0);
      const platform::Surface shot = test.Shot("check-" + std::to_string(dpi) + "-" + std::to_string(c.place));
      const Sample& s = samples[c.place];
      const int y = kTop + (kHeight - s.height) / 2 + s.height / 2;
      EXPECT_EQ(shot.At(kLeft + s.width / 2, y), s.centre) << dpi << " place " << c.place;
      EXPECT_EQ(shot.At(kLeft + kWidth - 1, kTop + 1), (platform::Bgra{242, 114, 198, 255})) << "the skin shows";
    }
    b.SendMessage(BM_SETSTATE, FALSE, 0);
  }
}

// A click turns it on or off and the dialog still hears of it.
TEST(CTransparentCheckButton, AClickFlipsItAndStillReachesTheDialog) {
  panel_test::PanelSession session;
  CheckButtonOnDialog test(session);
  for (bool expected : {true, false}) {
    test.button->SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(test.button->isOn, expected);
  }
  EXPECT_EQ(test.dialog.clicks, 2);
}

}  // namespace
