// The modeless progress dialog of the sending paths: a status line, a state icon that can step
// through a range of icons, and a Cancel that sets a flag in the caller's memory which the
// transfers poll. Destroying the window re-enables the parent and mutes the status line; the
// object stays until its owner deletes it.
#pragma once

#include <memory>

#include "afx/CDialog.h"
#include "registration/kit/DialogStaticDisplayer.h"

class StatusDialog : public CDialog {
 public:
  // The dialog's template and the window it is opened on (not owned; the flow disables it).
  StatusDialog(WORD templateId, CWnd* parent);
  ~StatusDialog() override;

  // Creates the dialog, shows it, and sets its title and Cancel text from the STAT table.
  BOOL Open();
  // The status line on that item, owned by the dialog; item 0 makes none and gives null.
  DialogStaticDisplayer* AttachDisplayer(int itemId);
  // Mutes the status line, re-enables the parent, then destroys the window.
  BOOL DestroyWindow() override;

  // The caller's flag that Cancel sets to 1 (null: none).
  virtual void SetCancelFlag(LONG* cancelFlag) { cancelFlag_ = cancelFlag; }
  virtual void StartAnimation(WORD item, WORD firstIcon, WORD lastIcon);
  // Stops the stepping; shows the icon when it is not 0.
  virtual void StopAnimation(WORD icon);
  // The idle step: the next icon of the range, at most once every two seconds of time().
  virtual void StepAnimation();
  // Loads the icon and shows it in the item at once; nothing when either is missing.
  void SetDlgItemIcon(int itemId, WORD iconId);

 protected:
  // Enter: closes the dialog and leaves the flag alone.
  void OnOK() override;
  // Cancel and Escape: "Cancelled." on the status line, the flag set, the dialog closed.
  void OnCancel() override;

 private:
  WORD templateId_;
  std::unique_ptr<DialogStaticDisplayer> statusDisplayer_;
  LONG* cancelFlag_ = nullptr;
  WORD firstIcon_ = 0;
  WORD lastIcon_ = 0;
  WORD currentIcon_ = 0;
  WORD iconItem_ = 0;
  LONGLONG lastStep_ = 0;  // seconds since 1970
  CWnd* parent_;
};
