/*
 * Parsing fills a field test, a hide list, a show list and a flag word; execution applies them
 * through the wizard controller found above the source. The show list is worked through before the
 * hide list, so a code in both ends up hidden. Each flag bit adds one more effect to the plain
 * showing and hiding.
 */
#include "registration/kit/HideShowAttachment.h"

#include "registration/kit/ScriptReading.h"
#include "registration/kit/WizardController.h"

// Items go in as codes with empty values, so the list serves as a set of codes. Those collected
// before a failed read are still added.
bool ReadCodeList(HgStrStream& stream, FieldList& codes) {
  HgStringList items;
  const bool read = items.AddFromStream(stream, [](std::u16string_view token) { return std::u16string(token); });
  for (const std::u16string& item : items)
    if (!item.empty()) codes.SetValue(FourCharCode(item), u"");
  return read;
}

bool HideShowAttachment::ExecuteSelf(Attachable* source, DWORD) {
  WizardController* controller = WizardController::Above(source);
  // A false test changes nothing: fields shown or hidden by an earlier run stay as they are.
  if (controller == nullptr || !test_.Evaluate(*controller)) return true;
  for (const auto& field : show_) {
    const FourCharCode& code = field->GetCode();
    controller->ShowChild(code, true);
    if ((flags_ & kRequireShown) != 0) controller->SetConstraintRequired(code, true);
    if ((flags_ & kSendShownOnly) != 0) controller->SetNoSend(code, false);
  }
  for (const auto& field : hide_) {
    const FourCharCode& code = field->GetCode();
    controller->ShowChild(code, false);
    if ((flags_ & kClearHidden) != 0) controller->RemoveField(code, 1);
    if ((flags_ & kRequireShown) != 0) controller->SetConstraintRequired(code, false);
    if ((flags_ & kSendShownOnly) != 0) controller->SetNoSend(code, true);
  }
  return true;
}

bool HideShowAttachment::ParseArguments(HgStrStream& stream) {
  // The script order is test, hide list, show list, and reading stops at the first part that
  // fails.
  if (!test_.Parse(stream) || !ReadCodeList(stream, hide_) || !ReadCodeList(stream, show_)) return false;
  const auto flags = ReadHexNumber(stream);
  if (!flags) return false;
  flags_ = *flags;
  return true;
}
