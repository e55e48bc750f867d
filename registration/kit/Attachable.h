// The part of a window that keeps its attachments, each with the mask of events it receives.
// A pair shares its attachment with the registry, so a replaced or unregistered attachment
// lives on while a window points at it.
#pragma once

#include <memory>

#include "registration/kit/Attachment.h"
#include "registration/kit/HgList.h"
#include "win/types.h"

class Attachable {
 public:
  Attachable() = default;
  // Drops the pairs last first; those whose mask holds the destroy bit receive it. The window
  // part is gone by then, so they see a source that is no window.
  virtual ~Attachable();
  Attachable(const Attachable&) = delete;
  Attachable& operator=(const Attachable&) = delete;

  // A null attachment is ignored. With the attach bit in the mask it runs at once.
  void Attach(std::shared_ptr<Attachment> attachment, DWORD mask);
  // The pairs sharing a bit with the event, in attach order, until one returns false.
  bool PerformEvent(DWORD event);

 private:
  struct Pair {
    DWORD mask;
    std::shared_ptr<Attachment> attachment;
  };
  HgList<std::unique_ptr<Pair>> pairs_;
};
