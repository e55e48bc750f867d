// The base of every object a page script makes and of the wizard controller: a node of the
// window tree with a code, an optional window, a text and a hidden data value, a constraint,
// flags and colours. Window events climb the tree through OnEvent to the controller; attachment
// events run the attachments (see Attachable).
//
// Buffer forms copy at most max - 1 characters and a terminator, never more.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "registration/kit/Attachable.h"
#include "registration/kit/FourCharCode.h"
#include "registration/kit/HgFont.h"
#include "registration/kit/HgList.h"
#include "win/types.h"

class CWnd;
class Constraint;

class HgWind : public Attachable {
 public:
  // A SetText with this flag also keeps the text as the template, once.
  static constexpr DWORD kKeepTextTemplate = 0x80000;

  HgWind() = default;
  // The node becomes parent's last child.
  explicit HgWind(HgWind* parent);

  // The operations in their slot order; controls override several.
  // Mutes events, deletes the children, then leaves the parent's list.
  ~HgWind() override;
  // The window's rectangle in its parent's client coordinates; empty without window.
  virtual void GetRect(RECT& rect);
  // Moves and sizes the window, keeping its place in the Z order.
  virtual void SetRect(const RECT& rect);
  virtual void OffsetBy(int dx, int dy);
  virtual void MoveTo(int x, int y);
  virtual void SetSize(int width, int height);
  virtual bool IsShown();
  // Returns the previous IsShown.
  virtual bool Show(bool show);
  virtual FourCharCode GetCode() const;
  virtual void SetCode(const FourCharCode& code);
  virtual void SetText(std::u16string_view text);
  // The window's text; empty without window. Returns the characters copied.
  virtual int GetText(WCHAR* buffer, int max);
  // SetText, then the value-changed event.
  virtual void SetValue(std::u16string_view text);
  // The value read as a decimal number.
  virtual LONG GetIntValue();
  // GetValue; with a data buffer given, the data value is copied into it, or the pointer is set
  // to null when there is none.
  virtual void GetValueAndData(WCHAR* buffer, int max, WCHAR** data, int dataMax);
  virtual int GetValue(WCHAR* buffer, int max);
  // The data value in the buffer, or null and an empty buffer when there is none.
  virtual WCHAR* GetData(WCHAR* buffer, int max);
  // The label, or the code's characters when it is empty.
  virtual std::u16string GetLabel();
  virtual void SetDlgCtrlID(int id);
  virtual int GetDlgCtrlID();
  // The parent's result; 0 at the root.
  virtual LRESULT OnEvent(HgWind* source, int event, LPARAM data);
  // OnEvent on this node, then on each listener; nothing while muted.
  virtual void RaiseEvent(int event, LPARAM data);
  virtual void AddListener(HgWind* listener);
  virtual int GetChildCount();
  virtual void AddChild(HgWind* child);
  // This node or the first match depth first in child order; null when none.
  virtual HgWind* FindByCode(const FourCharCode& code);
  // The same by exact window text (up to 256 characters); null for an empty text.
  virtual HgWind* FindByText(std::u16string_view text);
  virtual HgList<HgWind*>& GetChildren();
  virtual DWORD GetFlags();
  // Returns the old flags.
  virtual DWORD SetFlags(DWORD flags);
  virtual void AddFlags(DWORD bits);
  // Returns the old state.
  virtual bool MuteEvents(bool mute);
  // Not owned.
  virtual void SetConstraint(Constraint* constraint);
  // The constraint (when set), then the attachments' validation event.
  virtual bool Validate();
  // Gives the window the keyboard input and selects the characters start to end.
  virtual void SelectText(int start, int end);
  // Font, alignment and colours from a script font; null changes nothing.
  virtual void SetFont(const HgFont* font);
  virtual void ShowChild(const FourCharCode& code, bool show);
  virtual void EnableChild(const FourCharCode& code, bool enable);
  virtual void SetAlignment(WCHAR horizontal, WCHAR vertical);
  virtual void AddBorder();
  // Null deletes the template; otherwise it is made once and set to the text.
  virtual void SetTextTemplate(const WCHAR* text);
  // Null when there is none.
  virtual const std::u16string* GetTextTemplate();
  virtual void Clear();
  virtual void UpdateColors();
  virtual void OnPageLeave();
  virtual COLORREF GetTextColor();
  // A text "shown^data" shows its first part and keeps the rest as the data value.
  virtual void SplitTextAndData();

  void SetLabel(std::u16string_view label) { label_ = label; }
  CWnd* GetWindow() const { return window_; }
  HgWind* GetParent() const { return parent_; }
  Constraint* GetConstraint() const { return constraint_; }
  HgColour GetDesignedColour() const { return designedColour_; }

 protected:
  // The control's own window, set once it exists.
  void SetWindow(CWnd* window) { window_ = window; }
  void SetTextColour(HgColour colour) { textColour_ = colour; }
  void SetData(std::u16string_view data) { data_ = std::u16string(data); }
  // The text GetText gives, read into a buffer of max characters.
  std::u16string ReadText(int max);
  // Empty at construction; for the controls that keep a second text.
  std::u16string& SpareText() { return spareText_; }
  // Expires when the node is deleted. The wizard may rebuild a page inside an event, so what
  // follows an event tests it before it touches the node.
  std::weak_ptr<const int> Life() const { return life_; }

 private:
  CWnd* window_ = nullptr;
  FourCharCode code_;
  HgWind* parent_ = nullptr;
  HgList<HgWind*> children_;
  DWORD flags_ = 0;
  bool eventsMuted_ = false;
  Constraint* constraint_ = nullptr;
  std::optional<std::u16string> data_;
  std::optional<std::u16string> textTemplate_;
  std::u16string label_;
  HgList<HgWind*> listeners_;
  HgColour textColour_;
  HgColour designedColour_;
  std::u16string spareText_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

// The topmost node above window (the wizard controller's window part); null stays null.
HgWind* FindRootWind(HgWind* window);
