/*
 * Parses dialog and menu templates compiled into the test program and compares the results with
 * what its resource script states, for the plain and the extended binary form of each.
 * ResourceData finds the bytes and gives an empty span when the resource is absent, which the
 * parsers refuse, so the first assertion of a parsing test also covers a missing template. The
 * damage tests reuse the same templates, cut short or altered, and expect a refusal or at least no
 * read outside the data. Each test sets up its TestMachine before anything else.
 */
#include <gtest/gtest.h>

#include "TestIds.h"
#include "platform/machine/TestMachine.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/MenuTemplate.h"
#include "ResourceData.h"

namespace {

using platform::DialogTemplate;
using platform::ResourceName;
using platform::test::ResourceData;

// The counts are asserted before items are indexed, because a failed ASSERT leaves the test while
// a failed EXPECT would go on to index a list that is too short.
TEST(DialogTemplate, PlainForm) {
  platform::TestMachine machine;
  std::optional<DialogTemplate> dialog = platform::ParseDialogTemplate(ResourceData(MAKEINTRESOURCEW(IDD_ABOUT), RT_DIALOG));
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->extended);
  // DS_SETFONT belongs to the style because it announces the font data that follows the title; the
  // font checks below depend on it.
  EXPECT_EQ(dialog->style, DWORD{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU});
  EXPECT_EQ(dialog->cx, 235);
  EXPECT_EQ(dialog->cy, 55);
  EXPECT_EQ(dialog->title, u"About");
  EXPECT_TRUE(dialog->menu.IsEmpty());
  EXPECT_TRUE(dialog->windowClass.IsEmpty());
  ASSERT_TRUE(dialog->font);
  EXPECT_EQ(dialog->font->pointSize, 8);
  EXPECT_EQ(dialog->font->typeface, u"MS Shell Dlg");
  ASSERT_EQ(dialog->items.size(), 4u);
  // Predefined control classes are stored as a number instead of a name, so the comparison is with
  // a numeric ResourceName.
  EXPECT_EQ(dialog->items[0].windowClass, ResourceName(WORD{CLASS_STATIC}));
  EXPECT_EQ(dialog->items[0].title, ResourceName(WORD{IDR_APP}));  // an icon by its id
  // The control kind is a number in the low style bits, not a set of flags, so it is masked out
  // and compared whole.
  EXPECT_EQ(dialog->items[0].style & SS_TYPEMASK, DWORD{SS_ICON});
  EXPECT_EQ(dialog->items[1].id, DWORD{IDC_VERSION});
  EXPECT_EQ(dialog->items[1].title, ResourceName(u"Sonavel Version"));
  EXPECT_EQ(dialog->items[1].x, 40);
  EXPECT_EQ(dialog->items[1].cx, 119);
  EXPECT_EQ(dialog->items[3].id, 1u);
  EXPECT_EQ(dialog->items[3].windowClass, ResourceName(WORD{CLASS_BUTTON}));
  EXPECT_EQ(dialog->items[3].style & BS_TYPEMASK, DWORD{BS_DEFPUSHBUTTON});
}

// The extended form adds help ids and the font's weight, italic and character set, none of which
// the plain form can hold.
TEST(DialogTemplate, ExtendedForm) {
  platform::TestMachine machine;
  std::optional<DialogTemplate> dialog = platform::ParseDialogTemplate(ResourceData(MAKEINTRESOURCEW(IDD_PANEL), RT_DIALOG));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->extended);
  EXPECT_EQ(dialog->helpId, 4711u);
  EXPECT_EQ(dialog->exStyle, DWORD{WS_EX_APPWINDOW});
  EXPECT_TRUE(dialog->windowClass.Matches(ResourceName(u"PanelClass")));
  EXPECT_EQ(dialog->menu, ResourceName(WORD{IDM_TRAY}));
  EXPECT_EQ(dialog->title, u"Panel");
  ASSERT_TRUE(dialog->font);
  EXPECT_EQ(dialog->font->pointSize, 8);
  EXPECT_EQ(dialog->font->weight, 700);
  EXPECT_EQ(dialog->font->italic, 1);
  EXPECT_EQ(dialog->font->charSet, 0xCC);
  EXPECT_EQ(dialog->font->typeface, u"Microsoft Sans Serif");
  ASSERT_EQ(dialog->items.size(), 2u);
  const platform::DialogItem& slider = dialog->items[0];
  EXPECT_EQ(slider.id, 1001u);
  EXPECT_TRUE(slider.windowClass.Matches(ResourceName(u"msctls_trackbar32")));
  EXPECT_EQ(slider.exStyle, DWORD{WS_EX_STATICEDGE});
  EXPECT_EQ(slider.helpId, 99u);
  // These bytes lie between the slider and the next item. The second item reads correctly only if
  // the parser steps over exactly these four and then finds the next aligned position.
  EXPECT_EQ(slider.creationData, (std::vector<BYTE>{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(dialog->items[1].title, ResourceName(u"Go"));
  EXPECT_EQ(dialog->items[1].y, 40);
}

// Without DS_SETFONT there is no font data at all, so the font must be absent rather than empty.
// This template is also the one looked up by a text name.
TEST(DialogTemplate, NamedTemplateWithoutFontOrItems) {
  platform::TestMachine machine;
  std::optional<DialogTemplate> dialog = platform::ParseDialogTemplate(ResourceData(u"BASE", RT_DIALOG));
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->font);
  EXPECT_TRUE(dialog->items.empty());
}

TEST(DialogTemplate, RefusesDamagedTemplates) {
  platform::TestMachine machine;
  for (WORD id : {IDD_ABOUT, IDD_PANEL}) {
    std::span<const BYTE> valid = ResourceData(MAKEINTRESOURCEW(id), RT_DIALOG);
    // Cut anywhere, a template is refused rather than read past its end.
    for (size_t n = 0; n < valid.size(); ++n)
      EXPECT_FALSE(platform::ParseDialogTemplate(valid.first(n))) << id << " cut at " << n;
    // The resource itself is only viewed, so the damage goes into a copy.
    std::vector<BYTE> more(valid.begin(), valid.end());
    // The item count follows style and extended style in the plain form, 4 + 4 = 8. In the
    // extended form version, signature, help id, extended style and style come first, 2 + 2 + 4 +
    // 4 + 4 = 16. Both bytes set to 0xFF claim 65535 items.
    const size_t countAt = id == IDD_PANEL ? 16 : 8;
    more[countAt] = 0xFF;  // far more items than the data holds
    more[countAt + 1] = 0xFF;
    EXPECT_FALSE(platform::ParseDialogTemplate(more));
    // The result is ignored here, since a changed byte may still leave a valid template; only the
    // reads matter.
    platform::test::ExpectNoOverreads(valid, [](std::span<const BYTE> d) { platform::ParseDialogTemplate(d); });
  }
}

TEST(MenuTemplate, PlainFormWithNestedPopups) {
  platform::TestMachine machine;
  std::optional<platform::MenuTemplate> menu = platform::ParseMenuTemplate(ResourceData(MAKEINTRESOURCEW(IDM_TRAY), RT_MENU));
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->extended);
  ASSERT_EQ(menu->items.size(), 1u);
  const platform::MenuItem& tray = menu->items[0];
  EXPECT_TRUE(tray.popup);
  EXPECT_EQ(tray.text, u"Tray");
  ASSERT_EQ(tray.children.size(), 4u);
  EXPECT_EQ(tray.children[0].id, DWORD{IDM_ABOUT});
  EXPECT_EQ(tray.children[0].text, u"About...");
  EXPECT_EQ(tray.children[1].id, 0u);  // separator
  EXPECT_TRUE(tray.children[1].text.empty());
  ASSERT_EQ(tray.children[2].children.size(), 1u);
  // Masking first lets other flags be set beside the one tested.
  EXPECT_EQ(tray.children[2].children[0].flags & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(tray.children[3].text, u"E&xit");
  EXPECT_EQ(tray.children[3].flags & MF_CHECKED, MF_CHECKED);
}

// Here a popup has an id and a help id of its own, and type and state are separate fields, where
// the plain form packs both into one flag word.
TEST(MenuTemplate, ExtendedForm) {
  platform::TestMachine machine;
  std::optional<platform::MenuTemplate> menu =
      platform::ParseMenuTemplate(ResourceData(MAKEINTRESOURCEW(IDM_TRAY_EX), RT_MENU));
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->extended);
  ASSERT_EQ(menu->items.size(), 1u);
  const platform::MenuItem& tray = menu->items[0];
  EXPECT_TRUE(tray.popup);
  EXPECT_EQ(tray.id, 500u);
  EXPECT_EQ(tray.helpId, 77u);
  ASSERT_EQ(tray.children.size(), 3u);
  EXPECT_EQ(tray.children[1].type, 0x800u);  // separator
  EXPECT_EQ(tray.children[2].id, DWORD{IDM_EXIT});
  EXPECT_EQ(tray.children[2].state, 8u);  // checked
}

TEST(MenuTemplate, RefusesDamagedMenus) {
  platform::TestMachine machine;
  for (WORD id : {IDM_TRAY, IDM_TRAY_EX}) {
    std::span<const BYTE> valid = ResourceData(MAKEINTRESOURCEW(id), RT_MENU);
    // A menu stores no item count; each list ends at an item flagged as the last. Even a cut
    // exactly between two items therefore loses that mark and must be refused.
    for (size_t n = 0; n < valid.size(); ++n) EXPECT_FALSE(platform::ParseMenuTemplate(valid.first(n))) << id << " " << n;
    platform::test::ExpectNoOverreads(valid, [](std::span<const BYTE> d) { platform::ParseMenuTemplate(d); });
  }
  // Popups nested ever deeper end in a refusal, not in a stack overflow.
  std::vector<BYTE> deep = {0, 0, 0, 0};
  // Each four-byte record is a popup with an empty text, so every one opens a level inside the one
  // before, 100000 in all. A parser that recursed without a limit would use up the stack.
  for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {MF_POPUP, 0, 0, 0});
  EXPECT_FALSE(platform::ParseMenuTemplate(deep));
  EXPECT_FALSE(platform::ParseMenuTemplate(std::vector<BYTE>{2, 0, 0, 0}));  // unknown version
}

}  // namespace
