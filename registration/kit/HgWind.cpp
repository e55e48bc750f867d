/*
 * Keeps a tree of nodes in which a parent owns its children, and passes text, geometry and colours
 * on to an optional window. Text and value calls go through virtual methods, so a control that
 * overrides GetText or GetValue also changes validation, number reading and searches. RaiseEvent
 * sends an event up the parents through OnEvent and then to the node's listeners, while
 * PerformEvent runs the attachments. Handlers may delete the node, so code that goes on after an
 * event has to test Life first.
 */
#include "registration/kit/HgWind.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "afx/CWnd.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/KitEvents.h"
#include "win/text.h"
#include "win/user.h"

namespace {

constexpr int kIntValueLength = 100;
constexpr int kValidateLength = 512;
constexpr int kFindTextLength = 256;
constexpr int kSplitLength = 1024;

// Cuts to fit: "abcdef" with max 4 stores "abc" and returns 3. A null buffer or a max of 0 is left
// untouched.
int CopyToBuffer(std::u16string_view text, WCHAR* buffer, int max) {
  if (buffer == nullptr || max <= 0) return 0;
  const auto copied = text.copy(buffer, static_cast<std::size_t>(max - 1));
  buffer[copied] = u'\0';
  return static_cast<int>(copied);
}

// The first node, depth first in child order, that matches.
template <class Match>
HgWind* FindDepthFirst(HgWind* root, Match matches) {
  std::vector<HgWind*> pending{root};
  while (!pending.empty()) {
    HgWind* node = pending.back();
    pending.pop_back();
    if (matches(*node)) return node;
    HgList<HgWind*>& children = node->GetChildren();
    // Pushed last to first, so the first child is popped next with its whole subtree: a root with
    // A (child A1) and B is visited as root, A, A1, B.
    for (int i = children.GetCount() - 1; i >= 0; --i) pending.push_back(*children.GetAt(i));
  }
  return nullptr;
}

}  // namespace

HgWind::HgWind(HgWind* parent) : parent_(parent) {
  if (parent_ != nullptr) parent_->AddChild(this);
}

HgWind::~HgWind() {
  eventsMuted_ = true;
  // Each child takes itself out of this list.
  while (children_.GetCount() > 0) delete *children_.GetAt(0);
  // This removal is what ends the parent's own delete loop. It uses the list itself, not the
  // virtual GetChildren, because the parent may already be in its base destructor.
  if (parent_ != nullptr) {
    HgList<HgWind*>& siblings = parent_->children_;
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    if (found != siblings.end()) siblings.RemoveAt(static_cast<int>(found - siblings.begin()));
  }
}

void HgWind::GetRect(RECT& rect) {
  rect = RECT{};
  if (window_ == nullptr || window_->m_hWnd == nullptr) return;
  window_->GetWindowRect(&rect);
  // A window that is not a child keeps screen coordinates. Either way the result is in the
  // coordinates SetWindowPos expects, so OffsetBy and SetSize can hand it back to SetRect.
  if ((window_->GetStyle() & WS_CHILD) == 0) return;
  HWND parent = ::GetAncestor(window_->m_hWnd, GA_PARENT);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
}

void HgWind::SetRect(const RECT& rect) {
  if (window_ == nullptr) return;
  window_->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
}

void HgWind::OffsetBy(int dx, int dy) {
  RECT rect;
  GetRect(rect);
  ::OffsetRect(&rect, dx, dy);
  SetRect(rect);
}

void HgWind::MoveTo(int x, int y) {
  RECT rect;
  GetRect(rect);
  // Turned into a distance so that an overridden OffsetBy also serves moves: from (10, 10) to (30,
  // 5) is an offset of 20 and -5.
  OffsetBy(x - rect.left, y - rect.top);
}

void HgWind::SetSize(int width, int height) {
  RECT rect;
  GetRect(rect);
  SetRect(RECT{rect.left, rect.top, rect.left + width, rect.top + height});
}

// The base does not ask the window, so Show returns true here unless a control overrides this.
bool HgWind::IsShown() { return true; }

bool HgWind::Show(bool show) {
  const bool previous = IsShown();
  if (window_ != nullptr) window_->ShowWindow(show ? SW_SHOW : SW_HIDE);
  return previous;
}

FourCharCode HgWind::GetCode() const { return code_; }

void HgWind::SetCode(const FourCharCode& code) { code_ = code; }

void HgWind::SetText(std::u16string_view text) {
  // A view need not end in a terminator, which SetWindowText needs.
  const std::u16string owned(text);
  if (window_ != nullptr) window_->SetWindowText(owned.c_str());
  // The first text is kept as the template; later texts, such as substituted ones, do not replace
  // it until it is reset.
  if ((flags_ & kKeepTextTemplate) != 0 && !textTemplate_) SetTextTemplate(owned.c_str());
}

int HgWind::GetText(WCHAR* buffer, int max) {
  if (buffer == nullptr || max <= 0) return 0;
  if (window_ == nullptr) return CopyToBuffer(u"", buffer, max);
  return window_->GetWindowText(buffer, max);
}

void HgWind::SetValue(std::u16string_view text) {
  SetText(text);
  PerformEvent(AttachEvent::kValueChanged);
}

LONG HgWind::GetIntValue() {
  WCHAR buffer[kIntValueLength] = {};
  GetValue(buffer, kIntValueLength);
  // "12abc" gives 12, and a text without a leading number gives 0; a number out of range is held
  // at the limit of LONG.
  return wcstol(buffer, nullptr, 10);
}

void HgWind::GetValueAndData(WCHAR* buffer, int max, WCHAR** data, int dataMax) {
  GetValue(buffer, max);
  if (data == nullptr || *data == nullptr) return;
  // Data that is present but empty leaves the caller an empty text; the null pointer is kept for
  // no data at all.
  if (data_)
    CopyToBuffer(*data_, *data, dataMax);
  else
    *data = nullptr;
}

int HgWind::GetValue(WCHAR* buffer, int max) { return GetText(buffer, max); }

WCHAR* HgWind::GetData(WCHAR* buffer, int max) {
  CopyToBuffer(data_ ? std::u16string_view(*data_) : std::u16string_view(), buffer, max);
  return data_ ? buffer : nullptr;
}

std::u16string HgWind::GetLabel() { return label_.empty() ? code_.Text() : label_; }

void HgWind::SetDlgCtrlID(int id) {
  if (window_ != nullptr) window_->SetDlgCtrlID(id);
}

int HgWind::GetDlgCtrlID() { return window_ != nullptr ? window_->GetDlgCtrlID() : 0; }

// The source stays the node that raised the event, however far it climbs. An override that does
// not call the base stops the climb.
LRESULT HgWind::OnEvent(HgWind* source, int event, LPARAM data) {
  return parent_ != nullptr ? parent_->OnEvent(source, event, data) : 0;
}

void HgWind::RaiseEvent(int event, LPARAM data) {
  if (eventsMuted_) return;
  // Taken before the first handler runs, since the token cannot be read from a deleted node.
  const auto life = Life();
  OnEvent(this, event, data);
  // The handler may have deleted this node, and its listeners with it.
  for (int i = 0; !life.expired() && i < listeners_.GetCount(); ++i) (*listeners_.GetAt(i))->OnEvent(this, event, data);
}

// Stored as a bare pointer that the destructor does not take out of other nodes' lists, so a
// listener must outlive the events of the nodes it listens to.
void HgWind::AddListener(HgWind* listener) { listeners_.Add(listener); }

int HgWind::GetChildCount() { return children_.GetCount(); }

void HgWind::AddChild(HgWind* child) { children_.Add(child); }

HgWind* HgWind::FindByCode(const FourCharCode& code) {
  return FindDepthFirst(this, [&](HgWind& node) { return node.GetCode() == code; });
}

HgWind* HgWind::FindByText(std::u16string_view text) {
  if (text.empty()) return nullptr;
  // One of the 256 places goes to the terminator, so at most 255 characters are compared and a
  // longer search text finds nothing.
  return FindDepthFirst(this, [&](HgWind& node) { return node.ReadText(kFindTextLength) == text; });
}

HgList<HgWind*>& HgWind::GetChildren() { return children_; }

DWORD HgWind::GetFlags() { return flags_; }

DWORD HgWind::SetFlags(DWORD flags) { return std::exchange(flags_, flags); }

void HgWind::AddFlags(DWORD bits) { flags_ |= bits; }

// Silences what this node raises itself; a child's event still climbs through a muted parent's
// OnEvent. Put the returned state back afterwards so that nested muting holds.
bool HgWind::MuteEvents(bool mute) { return std::exchange(eventsMuted_, mute); }

void HgWind::SetConstraint(Constraint* constraint) { constraint_ = constraint; }

bool HgWind::Validate() {
  if (constraint_ != nullptr) {
    WCHAR value[kValidateLength] = {};
    GetValue(value, kValidateLength);
    // A failed constraint ends the check before the attachments see the validation event.
    if (!constraint_->Validate(value, label_)) return false;
  }
  return PerformEvent(AttachEvent::kValidate);
}

void HgWind::SelectText(int start, int end) {
  if (window_ == nullptr) return;
  window_->SetFocus();
  window_->SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void HgWind::SetFont(const HgFont* font) {
  if (font == nullptr) return;
  if (window_ != nullptr) window_->SetFont(font->GetHandle(), TRUE);
  SetAlignment(font->GetHorizontalAlignment(), font->GetVerticalAlignment());
  // Both colours are set before UpdateColors, because an override may choose between them: the
  // text colour can change, while the designed one stays to return to.
  textColour_ = designedColour_ = font->GetColour();
  UpdateColors();
}

void HgWind::ShowChild(const FourCharCode& code, bool show) {
  // The search starts at this node, so its own code shows or hides the node itself.
  if (HgWind* child = FindByCode(code)) child->Show(show);
}

void HgWind::EnableChild(const FourCharCode& code, bool enable) {
  HgWind* child = FindByCode(code);
  if (child != nullptr && child->window_ != nullptr) child->window_->EnableWindow(enable);
}

void HgWind::SetAlignment(WCHAR, WCHAR) {}

void HgWind::AddBorder() {
  if (window_ != nullptr) window_->ModifyStyle(0, WS_BORDER);
}

void HgWind::SetTextTemplate(const WCHAR* text) {
  if (text == nullptr)
    textTemplate_.reset();
  else
    textTemplate_ = text;
}

const std::u16string* HgWind::GetTextTemplate() { return textTemplate_ ? &*textTemplate_ : nullptr; }

// Goes through SetValue, so clearing also performs the value-changed event.
void HgWind::Clear() { SetValue(u""); }

void HgWind::UpdateColors() {
  for (HgWind* child : children_) child->UpdateColors();
}

void HgWind::OnPageLeave() {}

COLORREF HgWind::GetTextColor() { return textColour_.ToColorRef(); }

void HgWind::SplitTextAndData() {
  const std::u16string text = ReadText(kSplitLength);
  // The first caret splits: "Yes^1" shows "Yes" with data "1", and "a^b^c" keeps "b^c". Without a
  // caret, earlier data stays.
  const auto caret = text.find(u'^');
  if (caret == std::u16string::npos) return;
  SetText(std::u16string_view(text).substr(0, caret));
  data_ = text.substr(caret + 1);
}

std::u16string HgWind::ReadText(int max) {
  std::u16string text(static_cast<std::size_t>(max), u'\0');
  // Cuts the buffer to the count GetText returned, so no padding nulls spoil comparisons; a
  // negative count becomes an empty text.
  text.resize(static_cast<std::size_t>(std::max(GetText(text.data(), max), 0)));
  return text;
}

HgWind* FindRootWind(HgWind* window) {
  if (window == nullptr) return nullptr;
  while (window->GetParent() != nullptr) window = window->GetParent();
  return window;
}
