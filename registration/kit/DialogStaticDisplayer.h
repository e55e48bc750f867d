// A channel that shows each write as the whole text of one item of a dialog: the status line.
#pragma once

#include "registration/kit/Displayer.h"

class CWnd;

class DialogStaticDisplayer : public Displayer {
 public:
  // Neither is owned; item 0 or a missing dialog or item: writes go nowhere.
  DialogStaticDisplayer(CWnd* dialog, int itemId) : dialog_(dialog), itemId_(itemId) {}

  void Clear() override;

 protected:
  void WriteRaw(const WCHAR* text, int length) override;

 private:
  HWND Item() const;

  CWnd* dialog_;
  int itemId_;
};
