/*
 * Checks how DialogFontScaler re-lays dialog template 102, on bare dialogs and on the program's
 * running panel. The expected numbers are worked out here independently: TemplateOf reads the
 * template, UnitsOf measures the font, and Scaled turns dialog units into pixels. ExpectLaidOut
 * compares these with the live windows and hands back the rectangles, which are collected per
 * screen DPI so that ExpectSameAtBothDpis can compare the layouts at 96 and 120. Windows and fonts
 * exist only within a TestMachine or PanelSession, so each round creates one before it makes a
 * dialog.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "PanelSession.h"
#include "afx/CRichEditCtrl.h"
#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/user/Screen.h"
#include "speaker/panel/DialogFontScaler.h"
#include "speaker/panel/PngBitmap.h"
#include "win/errors.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/user.h"

namespace {

// Keeps a template library loaded for as long as its module handle is in use. A failed load leaves
// `module` null, which the tests assert on before going further. It must outlive the dialogs
// created from it, as the destructor unloads the library.
struct Plugin {
  explicit Plugin(const char* path) : library(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    // The anchor function is looked up only for its address, which identifies the library to
    // ModuleOf; it is not called.
    if (library != nullptr) module = platform::ModuleOf(dlsym(library, "RelayoutAnchor"));
  }
  ~Plugin() {
    if (library != nullptr) dlclose(library);
  }
  void* library;
  HMODULE module = nullptr;
};

// Reads the raw bytes of the same resource the dialog is created from, so the expected layout
// follows the template when it is edited. `.value()` refuses to go on with a template that did not
// parse.
platform::DialogTemplate TemplateOf(HMODULE module) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(102), RT_DIALOG);
  std::span<const BYTE> data(static_cast<const BYTE*>(LockResource(LoadResource(module, found))),
                             SizeofResource(module, found));
  return platform::ParseDialogTemplate(data).value();
}

INT_PTR NoDialogWork(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// What the re-layout must give: the base units of the font the test makes itself.
struct BaseUnits {
  int x, y;
};
// Measures the average letter width and the full line height on the screen DC. The width is the
// 52-letter extent divided by 52, rounded to nearest in integer steps: an extent of 338 gives 338
// / 26 = 13, then (13 + 1) / 2 = 7 for the true 6.5. A negative `height` asks for a character
// height, so tmHeight can be larger than its absolute value.
BaseUnits UnitsOf(const std::u16string& face, int height) {
  HDC screen = GetDC(nullptr);
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
  HGDIOBJ previous = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SIZE extent{};
  GetTextExtentPoint32W(screen, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &extent);
  // The font has to leave the DC before it is deleted, and the shared screen DC gets its former
  // font back.
  SelectObject(screen, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Dialog units are quarters of the base width and eighths of the base height, hence the callers'
// factors 0.25 and 0.125. Adding 0.5 before the truncating cast rounds halves up for non-negative
// values: 7 units at base 6 are 10.5 pixels, so 11.
int Scaled(int units, int base, double factor) { return static_cast<int>(units * base * factor + 0.5); }

// Only the top-left corner is converted to client coordinates; width and height are differences of
// screen coordinates and need no conversion.
RECT ChildRect(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT corner{r.left, r.top};
  ScreenToClient(dialog, &corner);
  return RECT{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Where the re-layout must put the dialog and each template item, in the dialog's client
// coordinates, from the template and the base units; each with the made font. Returns them all.
// Items in `selfSized` size themselves to their text: only their top-left corner is the template's.
std::vector<RECT> ExpectLaidOut(HWND dialog, const platform::DialogTemplate& dialogTemplate, BaseUnits units,
                                HFONT font, int dpi, const std::set<UINT>& selfSized = {}) {
  std::vector<RECT> placed;
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, Scaled(dialogTemplate.cx, units.x, 0.25)) << dpi;
  EXPECT_EQ(client.bottom, Scaled(dialogTemplate.cy, units.y, 0.125)) << dpi;
  placed.push_back(client);
  // A null font skips the font checks here and for the items, for callers whose dialog does not
  // use one font throughout.
  if (font != nullptr) {
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), font);
  }
  for (const platform::DialogItem& item : dialogTemplate.items) {
    HWND child = GetDlgItem(dialog, static_cast<int>(item.id));
    // Position and size are rounded separately and then added, which can differ from rounding the
    // far edge once. With x = 1, cx = 1 and base 6, each part is 1.5 and becomes 2, so the right
    // edge is 4, while 2 units rounded together would give 3.
    const RECT expected{Scaled(item.x, units.x, 0.25), Scaled(item.y, units.y, 0.125),
                        Scaled(item.x, units.x, 0.25) + Scaled(item.cx, units.x, 0.25),
                        Scaled(item.y, units.y, 0.125) + Scaled(item.cy, units.y, 0.125)};
    RECT actual = ChildRect(dialog, child);
    if (selfSized.count(item.id) != 0) {
      // Replacing the actual size with the template's reduces the comparison to the corner, and
      // also keeps the item's own size out of the returned list.
      actual.right = actual.left + (expected.right - expected.left);
      actual.bottom = actual.top + (expected.bottom - expected.top);
    }
    EXPECT_TRUE(SameRect(actual, expected)) << item.id << " at " << dpi << ": " << actual.left << "," << actual.top
                                            << " " << actual.right << "," << actual.bottom;
    if (font != nullptr) {
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), font) << item.id;
    }
    placed.push_back(actual);
  }
  return placed;
}

// Entry 0 is the client area and the rest follow template order, so a failing index points to an
// item. The sizes are asserted first because the loop indexes both lists by the length of the 96
// one.
void ExpectSameAtBothDpis(std::map<int, std::vector<RECT>>& layouts) {
  ASSERT_EQ(layouts[96].size(), layouts[120].size());
  for (std::size_t i = 0; i < layouts[96].size(); ++i) EXPECT_TRUE(SameRect(layouts[96][i], layouts[120][i])) << i;
}

struct Form {
  const char* path;  // null: the panel's own template
  const char16_t* face;
};

TEST(DialogFontScaler, RelaysTheDialogFromEitherTemplateFormAlikeAtAnyDpiAndRestores) {
  for (const Form form : {Form{nullptr, u"Microsoft Sans Serif"}, Form{RELAYOUT_PLAIN_PATH, u"Microsoft Sans Serif"},
                          Form{RELAYOUT_EXTENDED_PATH, u"Tahoma"}}) {
    std::map<int, std::vector<RECT>> layouts;
    for (int dpi : {96, 120}) {
      platform::TestMachine machine;
      machine->Get<platform::Screen>().SetDpi(dpi);
      // The panel's template names the trackbar and the rich edit.
      const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
      // The control classes must be registered before the dialog is created, since creation fails
      // on an item whose class is unknown.
      InitCommonControlsEx(&controls);
      AfxInitRichEdit2();
      std::optional<Plugin> plugin;
      // Declared ahead of the dialog and released at the end of the round, after DestroyWindow, so
      // the library stays loaded while the dialog lives.
      if (form.path != nullptr) plugin.emplace(form.path);
      const HMODULE module = plugin ? plugin->module : platform::MainModule();
      ASSERT_NE(module, nullptr) << dlerror();
      const platform::DialogTemplate dialogTemplate = TemplateOf(module);
      HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(102), nullptr, NoDialogWork, 0);
      ASSERT_NE(dialog, nullptr);
      const auto oldFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));

      DialogFontScaler scaler;
      scaler.Relayout(dialog, 96.0, module);
      LOGFONTW made{};
      ASSERT_NE(GetObjectW(scaler.Font(), sizeof(made), &made), 0);
      // The font follows the 96.0 passed to Relayout and not the screen's DPI, so the height is
      // the same in both rounds.
      EXPECT_EQ(made.lfHeight, -11);
      EXPECT_EQ(std::u16string(made.lfFaceName), form.face);
      const BaseUnits units = UnitsOf(form.face, -11);
      EXPECT_EQ(scaler.BaseUnitX(), units.x);
      EXPECT_EQ(scaler.BaseUnitY(), units.y);
      layouts[dpi] = ExpectLaidOut(dialog, dialogTemplate, units, scaler.Font(), dpi);

      // The handle is kept because Restore is expected to delete the font; GetObjectW then returns
      // 0 for it.
      const HFONT made102 = scaler.Font();
      scaler.Restore();
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), oldFont);
      for (const platform::DialogItem& item : dialogTemplate.items)
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(dialog, static_cast<int>(item.id)), WM_GETFONT, 0, 0)),
                  oldFont);
      EXPECT_EQ(GetObjectW(made102, sizeof(made), &made), 0);  // deleted
      DestroyWindow(dialog);
    }
    ExpectSameAtBothDpis(layouts);
  }
}

// The program's own panel, started as a user starts it: re-laid from template 102 at the 96-dpi
// font whatever the screen's dots per inch (its items keep that font; the panel itself and its
// labels get the panel's point font), and shown once its modal loop goes idle.
TEST(CQuenbyDlg, TheRunningPanelIsReLaidFromItsTemplateAtAnyDpi) {
  std::map<int, std::vector<RECT>> layouts;
  const platform::DialogTemplate dialogTemplate = TemplateOf(platform::MainModule());
  for (int dpi : {96, 120}) {
    panel_test::PanelSession session;
    session.SetDpi(dpi);
    session.SetScreenSize(1280, 1024);
    session.Start(u"");
    HWND panel = session.WaitForPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(session.AdvanceUntil([&] { return panel_test::PanelSession::Painted(panel); }));
    const auto itemFont = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(panel, 1001), WM_GETFONT, 0, 0));
    LOGFONTW made{};
    ASSERT_NE(GetObjectW(itemFont, sizeof(made), &made), 0);
    EXPECT_EQ(made.lfHeight, -11);
    // The skinned check and radio buttons fit themselves to their text.
    const std::set<UINT> selfSized = {1005, 1050, 1051, 1052, 1053, 1054, 1055, 1057, 1060, 1061, 1063};
    // No font is passed, because the labels carry the panel's font while other items carry the
    // made one; both are checked separately.
    layouts[dpi] = ExpectLaidOut(panel, dialogTemplate, UnitsOf(u"Microsoft Sans Serif", -11), nullptr, dpi, selfSized);

    const auto panelFont = reinterpret_cast<HFONT>(SendMessageW(panel, WM_GETFONT, 0, 0));
    ASSERT_NE(GetObjectW(panelFont, sizeof(made), &made), 0);
    // The DPI enters twice, and MulDiv rounds to nearest. At 96 it is 96 * 100 / 720 = 13.33, so
    // -13; at 120 the size first grows to 125, and 120 * 125 / 720 = 20.83 gives -21.
    EXPECT_EQ(made.lfHeight, -MulDiv(dpi, static_cast<int>(100 * (dpi / 96.0)), 720)) << dpi;
    EXPECT_EQ(std::u16string_view(made.lfFaceName), u"Trebuchet ms");
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(panel, 1036), WM_GETFONT, 0, 0)), panelFont);
    session.End();
  }
  ExpectSameAtBothDpis(layouts);
}

// The skin's background is drawn for the panel's re-laid client size: template 102's size at the
// base units the platform's font gives its font at 11 pixels.
TEST(CQuenbyDlg, TheSkinBackgroundIsTheReLaidClientSize) {
  panel_test::PanelSession session;
  const platform::DialogTemplate dialogTemplate = TemplateOf(platform::MainModule());
  const BaseUnits units = UnitsOf(u"Microsoft Sans Serif", -11);
  PngBitmap background;
  ASSERT_EQ(background.LoadPNGFromFile(u"C:\\Program Files\\Sonavel\\Art\\New_window_base.png", nullptr), S_OK);
  EXPECT_EQ(background.width, Scaled(dialogTemplate.cx, units.x, 0.25));
  EXPECT_EQ(background.height, Scaled(dialogTemplate.cy, units.y, 0.125));
}

TEST(DialogFontScaler, StopsAtTheFirstItemWithoutAWindow) {
  platform::TestMachine machine;
  machine->Get<platform::Screen>().SetDpi(120);
  Plugin plugin(RELAYOUT_PLAIN_PATH);
  ASSERT_NE(plugin.module, nullptr);
  HWND dialog = CreateDialogParamW(plugin.module, MAKEINTRESOURCEW(102), nullptr, NoDialogWork, 0);
  ASSERT_NE(dialog, nullptr);
  // Item 1036 loses its window while 1000 stands before it in the walk and 1005 after it. The
  // first must therefore move, and the later one must keep both its place and its font.
  DestroyWindow(GetDlgItem(dialog, 1036));
  HWND later = GetDlgItem(dialog, 1005);
  const RECT before = ChildRect(dialog, later);
  HWND first = GetDlgItem(dialog, 1000);
  const RECT firstBefore = ChildRect(dialog, first);

  DialogFontScaler scaler;
  scaler.Relayout(dialog, 96.0, plugin.module);
  EXPECT_FALSE(SameRect(ChildRect(dialog, first), firstBefore));  // 120-DPI units re-laid at 96
  EXPECT_TRUE(SameRect(ChildRect(dialog, later), before));
  EXPECT_NE(reinterpret_cast<HFONT>(SendMessageW(later, WM_GETFONT, 0, 0)), scaler.Font());
  // A second re-layout first gives everything back, so nothing leaks.
  const HFONT firstFont = scaler.Font();
  scaler.Relayout(dialog, 96.0, plugin.module);
  LOGFONTW gone{};
  // A freed handle value may be given to the new font. The old font can then no longer be asked
  // about, so null is passed instead, for which GetObjectW also returns 0.
  EXPECT_EQ(GetObjectW(firstFont == scaler.Font() ? nullptr : firstFont, sizeof(gone), &gone), 0);
  DestroyWindow(dialog);
}

}  // namespace
