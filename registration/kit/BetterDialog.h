// The base of the registration program's free-standing dialogs: transparent static texts and
// buttons in the system's window-text colour, template statics whose text is "BMP_" and a
// bitmap name shown as that bitmap, an optional icon, task-bar button and bring-to-front, and a
// control with id 4 that ends the dialog with 4.
#pragma once

#include <memory>
#include <vector>

#include "afx/CDialog.h"
#include "registration/kit/CDibWnd.h"

class BetterDialog : public CDialog {
 public:
  static constexpr UINT kEndCommand = 4;

  // The parent is not used: the dialog has none.
  explicit BetterDialog(UINT templateId, CWnd* parent = nullptr);
  explicit BetterDialog(LPCWSTR templateName, CWnd* parent = nullptr);
  ~BetterDialog() override;

  using CWnd::SetIcon;
  virtual void SetBringToFront(bool bringToFront) { bringToFront_ = bringToFront; }
  virtual void SetIcon(HICON icon) { icon_ = icon; }
  virtual void SetAppWindow(bool appWindow) { appWindow_ = appWindow; }
  virtual void UpdateTextColor();
  virtual void EndWithCommand4() { EndDialog(static_cast<int>(kEndCommand)); }
  // Each child whose text begins with "BMP_" is hidden and a picture window of the named bitmap
  // takes its place, right behind it.
  virtual void ReplaceBitmapPlaceholders();

  BOOL OnInitDialog() override;
  void OnOK() override;
  // The controls' values reach the members first, as on OK.
  void OnCancel() override;

  // The picture windows made for placeholders, in the order made.
  const std::vector<std::unique_ptr<CDibWnd>>& Pictures() const { return pictures_; }

 protected:
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  HBRUSH brush_ = nullptr;
  bool bringToFront_ = false;
  bool appWindow_ = false;
  std::vector<std::unique_ptr<CDibWnd>> pictures_;
  HICON icon_ = nullptr;
  COLORREF textColour_;
};
