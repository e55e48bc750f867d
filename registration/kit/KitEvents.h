// The two kinds of event in the kit: attachment events (bits, the masks of Attach and the argument
// of PerformEvent) and window events (ids that RaiseEvent carries up the tree).
#pragma once

#include "win/types.h"

namespace AttachEvent {
constexpr DWORD kAttached = 0x1;
constexpr DWORD kDestroyed = 0x2;
constexpr DWORD kPageShown = 0x4;
constexpr DWORD kPageLeft = 0x8;
constexpr DWORD kValueChanged = 0x10;
constexpr DWORD kSendFailed = 0x20;
constexpr DWORD kSent = 0x40;
constexpr DWORD kValidate = 0x80;
constexpr DWORD kAll = 0xFFFFFFFF;
}  // namespace AttachEvent

// Buttons raise the command id their script gives; the rest raise these. The data is
// LPARAM-sized: kCheckChanged carries a reference, kRadioGroup a window, kPageRequest a text.
namespace WindEvent {
constexpr int kHyperlinkClicked = 826;
constexpr int kCheckChanged = 1001;
constexpr int kChoiceChanged = 1002;
constexpr int kRadioGroup = 1003;
constexpr int kRadioShiftTab = 1004;
constexpr int kRadioTab = 1005;
constexpr int kEditLeft = 1007;
constexpr int kEditKeyUp = 1008;
constexpr int kPageRequest = 2002;
}  // namespace WindEvent
