/*
 * Loads a bitmap, makes a child window of its size and moves that window when the colours or
 * contrast change. The constructor must load before it computes rect_, because width and height
 * come from the bitmap and the script gives just the top-left corner. rect_ stays in page units;
 * scaling is applied to a copy whenever a window rectangle is needed.
 */
#include "registration/kit/HgDibWind.h"

#include <string>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/ScriptFiles.h"
#include "registration/kit/WizardController.h"
#include "win/text.h"

namespace {
constexpr std::u16string_view kFilePrefix = u"file:";
}  // namespace

HgDibWind::HgDibWind(const PageScriptArguments& arguments, HgWind& parent) : HgWind(&parent) {
  SetCode(arguments.code);
  SetFlags(arguments.flags);
  Load(arguments.name);
  const SIZE size = Dib().GetSize();
  rect_ = RECT{arguments.rect.left, arguments.rect.top, arguments.rect.left + size.cx, arguments.rect.top + size.cy};
  CWnd* parentWindow = parent.GetWindow();
  // Without a parent window the object keeps its bitmap and rect_ but stays windowless, and
  // IsCreated() is false.
  if (parentWindow == nullptr || parentWindow->m_hWnd == nullptr) return;
  RECT scaled = rect_;
  ScaleRectForDpi(scaled);
  if (!CreatePicture(scaled, parentWindow)) return;
  if ((arguments.flags & kBackgroundPalette) != 0) SetBackgroundPalette(true);
  SetWindow(this);
  if (arguments.hasTitle) SetText(arguments.title);
  UpdateColors();
}

HgDibWind::~HgDibWind() {
  MuteEvents(true);
  DestroyWindow();
}

void HgDibWind::Load(const std::u16string& picture) {
  // The prefix is matched without regard to case, so "FILE:a.bmp" is a file too; other names are
  // resources.
  const bool file = picture.size() >= kFilePrefix.size() &&
                    _wcsnicmp(picture.c_str(), kFilePrefix.data(), kFilePrefix.size()) == 0;
  if (!file) {
    Dib().LoadFromResource(picture.c_str());
    return;
  }
  std::u16string path = picture.substr(kFilePrefix.size());
  if (WizardController* controller = WizardController::Above(this)) path = controller->SubstituteFields(path);
  std::string bytes;
  // Any other result, such as a failed read, leaves the bitmap as it was.
  if (ReadFileBytes(path, kMaxFileBytes, bytes) != ScriptFileResult::Read) return;
  Dib().LoadFromMemory(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
}

void HgDibWind::UpdateColors() {
  if (m_hWnd == nullptr) return;
  RECT rect = rect_;
  if ((GetFlags() & kHiddenInHighContrast) != 0 && AccessibilitySettings::Get().HighContrastApplies())
    rect = RECT{rect.left, rect.top, rect.left, rect.top};
  // Scaling starts from rect_ each time, so repeated calls do not compound it.
  ScaleRectForDpi(rect);
  MoveWindow(&rect, TRUE);
}
