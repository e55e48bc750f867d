// A named behaviour object a page script attaches to windows: it receives the attachment
// events of every window it is attached to.
#pragma once

#include <memory>
#include <string>

#include "win/types.h"

class Attachable;
class HgStrStream;

class Attachment {
 public:
  // Attachments that set values fire further events; runs nested deeper than this are skipped
  // as if they had passed, so two attachments feeding each other end.
  static constexpr int kMaxNesting = 8;

  explicit Attachment(std::u16string name) : name_(std::move(name)) {}
  virtual ~Attachment() = default;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  virtual DWORD GetEventMask() const;
  // The type's action; false stops the event.
  virtual bool ExecuteSelf(Attachable* source, DWORD event) = 0;
  // On a prototype: a new object of the same type with that name.
  virtual std::shared_ptr<Attachment> CreateInstance(std::u16string name) const = 0;
  // The type's script arguments; false (and the stream failed) when they do not read.
  virtual bool ParseArguments(HgStrStream& stream) = 0;

  // False when the event has no bit in GetEventMask, else ExecuteSelf's result.
  bool Receive(Attachable* source, DWORD event);

  const std::u16string& GetName() const { return name_; }

 private:
  std::u16string name_;
};

// The base of a registered type: makes new attachments of type T from its prototype.
template <class T>
class AttachmentOfType : public Attachment {
 public:
  using Attachment::Attachment;
  std::shared_ptr<Attachment> CreateInstance(std::u16string name) const override {
    return std::make_shared<T>(std::move(name));
  }
};
