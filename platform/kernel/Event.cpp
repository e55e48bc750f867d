/*
 * Implements the Win32 event calls on Event objects: CreateEventW makes them through CreateNamed,
 * while SetEvent and ResetEvent look the handle up and return FALSE when it names no event. Flag
 * changes go through ChangeState, because signalled_ belongs under the kernel's state lock.
 */
#include "platform/kernel/Event.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/NamedObject.h"

namespace platform {

void Event::Set() {
  ChangeState([this] { signalled_ = true; });
}

void Event::Reset() {
  ChangeState([this] { signalled_ = false; });
}

}  // namespace platform

using platform::Event;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  return platform::CreateNamed<Event>(lpName, [&](platform::Kernel& kernel) {
    return std::make_shared<Event>(kernel, bManualReset != FALSE, bInitialState != FALSE);
  });
}

BOOL SetEvent(HANDLE hEvent) {
  auto event = platform::HandleObject<Event>(hEvent);
  if (!event) return FALSE;
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  auto event = platform::HandleObject<Event>(hEvent);
  if (!event) return FALSE;
  event->Reset();
  return TRUE;
}
