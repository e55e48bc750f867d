/*
 * Keeps a window's attachments and hands them events: on attaching, on PerformEvent in attach
 * order, and on destruction in reverse.
 */
#include "registration/kit/Attachable.h"

#include "registration/kit/KitEvents.h"

Attachable::~Attachable() {
  for (int i = pairs_.GetCount() - 1; i >= 0; --i) {
    // The pair leaves the list before its attachment runs, while this local owner keeps it alive
    // through the call.
    std::unique_ptr<Pair> pair = std::move(*pairs_.GetAt(i));
    pairs_.RemoveAt(i);
    if ((pair->mask & AttachEvent::kDestroyed) != 0) pair->attachment->Receive(this, AttachEvent::kDestroyed);
  }
}

void Attachable::Attach(std::shared_ptr<Attachment> attachment, DWORD mask) {
  if (!attachment) return;
  pairs_.Add(std::make_unique<Pair>(Pair{mask, attachment}));
  if ((mask & AttachEvent::kAttached) != 0) attachment->Receive(this, AttachEvent::kAttached);
}

bool Attachable::PerformEvent(DWORD event) {
  // By index and with a share of each attachment: a run may attach more to this window.
  for (int i = 0; i < pairs_.GetCount(); ++i) {
    const Pair& pair = **pairs_.GetAt(i);
    if ((pair.mask & event) == 0) continue;
    const std::shared_ptr<Attachment> attachment = pair.attachment;
    if (!attachment->Receive(this, event)) return false;
  }
  // Also the result when no mask matched the event.
  return true;
}
