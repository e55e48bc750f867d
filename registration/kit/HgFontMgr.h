// The page scripts' fonts (FONT), in the order they were made, found by name (USEFONT). One
// registry for the process; it owns its fonts, and windows only refer to them.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "registration/kit/HgFont.h"

struct PageScriptArguments;

class HgFontMgr {
 public:
  static HgFontMgr& Get();

  // The FONT arguments (name, face with '_' for blanks, size in points, alignment word) as a font
  // in the current font colour and weight; it is appended and returned.
  HgFont* AddFromScript(const PageScriptArguments& arguments);
  // The first font of that exact name (case matters), or null.
  HgFont* Find(std::u16string_view name) const;
  // For tests: every font goes.
  void DeleteAll() { fonts_.clear(); }

  // The point size in tenths a FONT line of `points` asks for: with scaling, the points; without,
  // the size that keeps the pixel height the font has at 96 DPI on a screen of `dpiY`.
  static int PointTenths(int points, bool scaling, int dpiY);

 private:
  HgFontMgr() = default;

  std::vector<std::unique_ptr<HgFont>> fonts_;
};
