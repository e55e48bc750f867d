/*
 * When the test holds, finds the list by name and the target window by code, then swaps the items
 * around a saved value. A missing list or unsuitable target ends the run quietly with true.
 */
#include "registration/kit/ListSwapAttachment.h"

#include "registration/kit/ScriptReading.h"
#include "registration/kit/WizardController.h"

namespace {
constexpr int kKeptValueLength = 2048;
}  // namespace

bool ListSwapAttachment::ExecuteSelf(Attachable* source, DWORD) {
  WizardController* controller = WizardController::Above(source);
  if (controller == nullptr || !test_.Evaluate(*controller)) return true;
  HgStringList* list = controller->FindList(listName_);
  HgWind* target = controller->FindByCode(target_);
  // This casts across from HgWind to an interface, so it succeeds only for windows that also
  // implement ListSwapTarget.
  auto* combo = dynamic_cast<ListSwapTarget*>(target);
  if (list == nullptr || combo == nullptr) return true;
  WCHAR kept[kKeptValueLength] = {};
  // The value must be read before the refill, which may disturb it, and set again afterwards.
  target->GetValue(kept, kKeptValueLength);
  combo->FillFromList(*list);
  target->SetValue(kept);
  return true;
}

bool ListSwapAttachment::ParseArguments(HgStrStream& stream) {
  if (!test_.Parse(stream)) return false;
  target_ = FourCharCode::Read(stream);
  listName_ = ReadToken(stream);
  return true;
}
