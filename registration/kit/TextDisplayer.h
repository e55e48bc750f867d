// A channel that appends to an edit control and scrolls the end into view: a dialog's item when a
// dialog and an item id are set, else a window. The program's process-wide log is one that is
// never given a target, so what is written to it is dropped.
#pragma once

#include "registration/kit/Displayer.h"

class CWnd;

class TextDisplayer : public Displayer {
 public:
  TextDisplayer() = default;

  // Clears the target's text while enabled.
  void Clear() override;
  // Neither is owned.
  virtual void SetTarget(CWnd* dialog, WORD itemId);
  virtual void SetWindow(CWnd* window) { window_ = window; }
  virtual CWnd* GetWindow() const { return window_; }

 protected:
  // Tests the enabled switch itself, so WriteChar writes nothing while disabled either.
  void WriteRaw(const WCHAR* text, int length) override;

 private:
  HWND Target() const;

  CWnd* window_ = nullptr;
  CWnd* dialog_ = nullptr;
  WORD itemId_ = 0;
};
