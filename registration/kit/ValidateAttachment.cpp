/*
 * Checks a field test when executed and returns false, after showing its message, if the test
 * fails. Without a controller there is nothing to test against and the result is true. Caption and
 * message references are resolved while parsing, so their tables must be loaded first.
 */
#include "registration/kit/ValidateAttachment.h"

#include "registration/kit/ScriptReading.h"
#include "registration/kit/TextReference.h"
#include "registration/kit/WizardController.h"
#include "win/user.h"

bool ValidateAttachment::ExecuteSelf(Attachable* source, DWORD) {
  WizardController* controller = WizardController::Above(source);
  if (controller == nullptr || test_.Evaluate(*controller)) return true;
  // Script texts are shown as they stand.
  ::MessageBoxW(nullptr, message_.c_str(), caption_.c_str(), MB_ICONERROR);
  return false;
}

bool ValidateAttachment::ParseArguments(HgStrStream& stream) {
  if (!test_.Parse(stream)) return false;
  caption_ = ResolveTextReference(ReadToken(stream));
  message_ = ResolveTextReference(ReadToken(stream));
  return true;
}
