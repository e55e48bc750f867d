// Dialog templates in both forms: the plain DIALOG form and the extended DIALOGEX form (which
// adds help ids, 32-bit item ids, the font's weight, italic flag and character set).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/ResourceName.h"
#include "win/dialoglayout.h"
#include "win/types.h"

namespace platform {

struct DialogItem {
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  ResourceName windowClass;  // an ordinal for the predefined classes (CLASS_BUTTON...)
  ResourceName title;        // an ordinal for an image resource
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  ResourceName menu;         // empty: no menu
  ResourceName windowClass;  // empty: the standard dialog class
  std::u16string title;
  std::optional<DialogFont> font;  // present with DS_SETFONT
  std::vector<DialogItem> items;
};

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> data);

}  // namespace platform
