// The skinned buttons' test bench: a dialog from a template of the test's own resources whose
// skin is one flat colour, which each adopted button captures while the dialog paints; the
// panel's art beside the program; a manual clock; the art files read back with libpng, so that
// a test computes the pixels it expects from the art itself.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CWnd.h"
#include "platform/gdi/Surface.h"
#include "platform/user/Input.h"
#include "speaker/panel/CGdiPlusBitmap.h"
#include "speaker/panel/CTransparentButton.h"
#include "speaker/panel/QuenbyLevelIndicator.h"
#include "speaker/panel/tests/PanelSession.h"
#include "win/gdiplus.h"

namespace panel_test {

constexpr COLORREF kSkin = RGB(198, 114, 242);
constexpr platform::Bgra kSkinPixel{242, 114, 198, 255};
// The controls of the test dialog.
enum : UINT { kCheckId = 1001, kRadioId = 1002, kTextId = 1003, kImageId = 1004, kToggleId = 1005 };

platform::Bgra PixelOf(COLORREF colour);
// How many pixels of `area` are exactly `colour`.
int CountOf(const platform::Surface& shot, const RECT& area, COLORREF colour);
// The width of one line of `text` in the buttons' bold Arial of `points`.
LONG SkinTextWidth(std::u16string_view text, int points);

// A picture as a test sees it: written as PNG (kept under `name` in the folder
// SONAVEL_KEEP_SCREENSHOTS names) and read back with libpng.
platform::Surface ThroughPng(const platform::Surface& picture, const std::string& name);

// One file of the panel's art, decoded here with libpng.
class ArtFile {
 public:
  explicit ArtFile(const std::string& name);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Pixel (x, y) laid over the flat skin as its alpha says.
  platform::Bgra OverSkin(int x, int y) const;
  platform::Bgra Centre() const { return OverSkin(width_ / 2, height_ / 2); }
  // Pixel (x, y) as the file has it: red, green, blue, alpha.
  const unsigned char* Rgba(int x, int y) const { return &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4]; }
  // Where the test machine has it.
  std::u16string MachinePath() const;

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> rgba_;
};

// Pictures of distinct colours loaded into a button's image places in order, so that the one
// drawn shows which place a state chose.
class DistinctImages {
 public:
  explicit DistinctImages(std::initializer_list<CGdiPlusBitmap*> places);
  const ArtFile& operator[](std::size_t place) const { return art_.at(place); }

 private:
  std::vector<ArtFile> art_;
};

// Where a screenshot shows the centre of `art` drawn in a control at `place`: at the left edge, as
// high as an image `referenceHeight` high is centred (check and radio buttons), or centred on
// the control; at 0 on a side where the control is smaller.
platform::Bgra LeftImageCentre(const platform::Surface& shot, const RECT& place, const ArtFile& art, int referenceHeight);
platform::Bgra CentredImageCentre(const platform::Surface& shot, const RECT& place, const ArtFile& art);

// The dialog's window object: paints the skin, lets the buttons and level indicators capture it,
// notes commands and level reports.
class SkinDialog : public CWnd {
 public:
  std::vector<CTransparentButton*> buttons;
  std::vector<QuenbyLevelIndicator*> indicators;
  std::vector<std::pair<UINT, UINT>> commands;  // (id, notification code)
  std::vector<LPARAM> commandSenders;
  // Each level report's wParam and lParam, and the reporting indicator's level as the report arrived.
  struct LevelReport {
    WPARAM wParam;
    LPARAM lParam;
    int level;
  };
  std::vector<LevelReport> levelReports;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  LRESULT OnLevelReport(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class ButtonDialog {
 public:
  explicit ButtonDialog(int dpi = 96);
  ~ButtonDialog();
  ButtonDialog(const ButtonDialog&) = delete;
  ButtonDialog& operator=(const ButtonDialog&) = delete;

  // Subclasses control `id` with `button`, which the dialog then gives its skin as it paints.
  void Adopt(CTransparentButton& button, UINT id);
  // A control's rectangle in the dialog's client area.
  RECT Place(UINT id) const;
  // A point of a control's client area on the screen.
  POINT OnScreen(UINT id, POINT inControl) const;

  // Everything painted anew, then the dialog's picture.
  platform::Surface Shot(const std::string& name);
  // The dialog's picture as it stands, nothing repainted first: the machine's screenshot written
  // as PNG (kept under `name` in the folder SONAVEL_KEEP_SCREENSHOTS names) and read back with
  // libpng.
  platform::Surface Picture(const std::string& name) const;
  // The thread's messages, through the dialog manager.
  void Pump();
  // The clock moves on, and the messages that brought are handled.
  void Advance(std::chrono::milliseconds by);
  platform::Input& Input();

  HWND hwnd = nullptr;
  SkinDialog dialog;

 private:
  PanelSession session_;
  ULONG_PTR gdiplus_ = 0;
  void* plugin_ = nullptr;
};

}  // namespace panel_test
