// A picture on a page (GRAPHIC): a bitmap resource, drawn through its "M" mask when there is one,
// or a BMP file ("file:" and a path, with the wizard's fields substituted), at a page position
// and its own size, both scaled with the scaling option.
#pragma once

#include "registration/kit/CDibWnd.h"
#include "registration/kit/HgWind.h"

struct PageScriptArguments;

class HgDibWind : public CDibWnd, public HgWind {
 public:
  // Flags.
  static constexpr DWORD kBackgroundPalette = 0x1;
  static constexpr DWORD kHiddenInHighContrast = 0x2;
  // BMP files larger than this are not read.
  static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

  HgDibWind(const PageScriptArguments& arguments, HgWind& parent);
  ~HgDibWind() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  // Places the picture again: no size while high contrast applies and the flags ask for it.
  void UpdateColors() override;
  // The picture's rectangle in page units, unscaled.
  const RECT& PageRect() const { return rect_; }

 private:
  void Load(const std::u16string& picture);

  RECT rect_{};
};
