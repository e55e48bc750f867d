/*
 * Filters events by the attachment's own mask and runs its action under a nesting count shared by
 * all attachments.
 */
#include "registration/kit/Attachment.h"

#include "registration/kit/KitEvents.h"

namespace {
// Runs in progress on the user-interface thread.
int nesting = 0;
}  // namespace

DWORD Attachment::GetEventMask() const { return AttachEvent::kAll; }

bool Attachment::Receive(Attachable* source, DWORD event) {
  if ((event & GetEventMask()) == 0) return false;
  if (nesting >= kMaxNesting) return true;
  ++nesting;
  // Lowers the count even when the action throws.
  struct Leave {
    ~Leave() { --nesting; }
  } leave;
  return ExecuteSelf(source, event);
}
