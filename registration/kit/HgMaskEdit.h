// A text field bound to an input mask (MASKEDIT with a MASK constraint): its text stays as long
// as the mask, literal dashes and blanks go in as the user types, and the caret never stands
// beyond the part that fits. Without a mask it takes no typing.
#pragma once

#include <memory>
#include <string>

#include "registration/kit/HgEdit.h"
#include "registration/kit/KeyFilter.h"

class HgMaskEdit : public HgEdit {
 public:
  // A constraint whose flags hold this reads a value equal to the blank text as empty.
  static constexpr DWORD kBlankIsEmpty = 0x20000;

  using HgEdit::HgEdit;

  // Only a mask constraint is taken; it replaces the key filter.
  void SetConstraint(Constraint* constraint) override;
  // Cut to the mask; empty shows the blank text.
  void SetValue(std::u16string_view text) override;
  int GetValue(WCHAR* buffer, int max) override;

  const KeyFilter* GetKeyFilter() const { return filter_.get(); }

 protected:
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSetFocus(CWnd* pOldWnd);
  void OnLButtonDown(UINT nFlags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  int Positions() const { return filter_ != nullptr ? filter_->GetCount() : 0; }
  // The blank text as long as the mask: positions beyond it are blanks.
  std::u16string Blank() const;
  std::u16string WindowText() const;
  // The window text as long as the mask, blanks where it has none; written back when cut.
  std::u16string FullText();
  // The first position that does not fit, -1 when all do.
  int FirstMismatch(const std::u16string& text) const;
  bool ValueIsEmpty();
  // Blanks back in [start, end), at least one position; the text written, the caret placed.
  void Restore(int start, int end, int caret);
  void PlaceCaret(int caret);

  std::unique_ptr<KeyFilter> filter_;
};
