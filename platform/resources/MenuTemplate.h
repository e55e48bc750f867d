// Menu templates: the plain MENU form (flags, id, text) and the extended MENUEX form (type,
// state, 32-bit id, help ids).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win/types.h"

namespace platform {

struct MenuItem {
  WORD flags = 0;   // plain form: MF_* as stored (MF_POPUP, MF_END, MF_CHECKED...)
  DWORD type = 0;   // extended form: MFT_*
  DWORD state = 0;  // extended form: MFS_*
  DWORD id = 0;     // 0 for popups in the plain form
  DWORD helpId = 0; // extended popups
  std::u16string text;
  bool popup = false;
  std::vector<MenuItem> children;
};

struct MenuTemplate {
  bool extended = false;
  DWORD helpId = 0;
  std::vector<MenuItem> items;
};

std::optional<MenuTemplate> ParseMenuTemplate(std::span<const BYTE> data);

}  // namespace platform
