// An attachment that writes each event it receives into a shared log, with whether its source
// was still a window, and answers as told.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "registration/kit/Attachment.h"
#include "registration/kit/HgWind.h"

namespace kittest {

struct SpyEvent {
  std::u16string name;
  DWORD event;
  bool fromWindow;
  bool operator==(const SpyEvent&) const = default;
};

class SpyAttachment : public Attachment {
 public:
  SpyAttachment(std::u16string name, std::shared_ptr<std::vector<SpyEvent>> log, bool answer = true)
      : Attachment(std::move(name)), log_(std::move(log)), answer_(answer) {}

  bool ExecuteSelf(Attachable* source, DWORD event) override {
    log_->push_back({GetName(), event, dynamic_cast<HgWind*>(source) != nullptr});
    return answer_;
  }
  std::shared_ptr<Attachment> CreateInstance(std::u16string name) const override {
    return std::make_shared<SpyAttachment>(std::move(name), log_, answer_);
  }
  bool ParseArguments(HgStrStream&) override { return true; }

 private:
  std::shared_ptr<std::vector<SpyEvent>> log_;
  bool answer_;
};

}  // namespace kittest
