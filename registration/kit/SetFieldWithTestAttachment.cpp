/*
 * Parses a target, a test and two texts once, then on each execution evaluates the test and stores
 * the chosen text. String-table references are resolved while parsing, so their tables must be
 * loaded by then; field references are substituted on execution and so see the current values.
 */
#include "registration/kit/SetFieldWithTestAttachment.h"

#include "registration/kit/ScriptReading.h"
#include "registration/kit/TextReference.h"
#include "registration/kit/WizardController.h"

bool SetFieldWithTestAttachment::ExecuteSelf(Attachable* source, DWORD) {
  WizardController* controller = WizardController::Above(source);
  if (controller == nullptr) return true;
  const std::u16string value = controller->SubstituteFields(test_.Evaluate(*controller) ? trueText_ : falseText_);
  if (HgWind* window = controller->FindByCode(target_)) {
    // The window shows the value and the lists that hold the field get it too, which keeps both in
    // step.
    window->SetValue(value);
    controller->SetFieldEverywhere(target_, value);
  } else {
    controller->SetListField(u'H', target_, value);
  }
  return true;
}

bool SetFieldWithTestAttachment::ParseArguments(HgStrStream& stream) {
  target_ = FourCharCode::Read(stream);
  if (!test_.Parse(stream)) return false;
  trueText_ = ResolveTextReference(ReadToken(stream));
  falseText_ = ResolveTextReference(ReadToken(stream));
  return true;
}
