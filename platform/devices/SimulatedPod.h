// A control pod for tests: one USB composite device whose two HID collections, on the Consumer
// and the Generic Desktop usage pages, hang under interface nodes of their own, so they share the
// composite node as grandparent. With other ids it stands for a foreign HID device.
//
// Input reports are laid out as the pod sends them: byte 7 is the report kind (0x02 key, 0x01
// status), byte 8 its tag (0xB1, 0xB2), then the code or the status bytes.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/devices/HidInterface.h"
#include "win/setupapi.h"

namespace platform {

class HidBus;

struct SimulatedPodOptions {
  USHORT vendorId = 0x1B5A;
  USHORT productId = 0x0A0F;
  USHORT consumerInputLength = 65;
  USHORT consumerOutputLength = 65;
};

class SimulatedPod {
 public:
  enum class Collection { Consumer, GenericDesktop };

  SimulatedPod(HidBus& bus, int number, const SimulatedPodOptions& options);

  // Plugging one collection plugs the composite device first if needed; a plugged collection is
  // left alone. Unplug takes the whole device away (its collections are announced as removed).
  void Plug();
  void PlugCollection(Collection collection);
  void Unplug();

  // The path of the collection's interface (the same at every plug).
  std::u16string Path(Collection collection) const;
  std::shared_ptr<HidInterface> Interface(Collection collection) const;

  void PressKey(BYTE code, std::span<const BYTE> payload = {});
  void SendStatus(const std::array<BYTE, 6>& status);
  void SendInputReport(std::span<const BYTE> report);

  // The output reports the Consumer collection received since it was last plugged.
  std::vector<std::vector<BYTE>> OutputReports() const;
  bool WaitForOutputReports(std::size_t count, std::chrono::milliseconds timeout) const;
  // Output reports fail with this error from now on, also after a re-plug (0: they succeed).
  void FailWrites(DWORD error);
  void SetHeldExclusively(bool held);
  // Handles open on either collection.
  int OpenHandles() const;

 private:
  struct Slot {
    DEVINST usbNode = 0;
    std::shared_ptr<HidInterface> device;  // the latest, kept after an unplug for its handles
    bool plugged = false;
  };
  Slot& SlotOf(Collection collection) { return slots_[collection == Collection::Consumer ? 0 : 1]; }
  const Slot& SlotOf(Collection collection) const { return slots_[collection == Collection::Consumer ? 0 : 1]; }
  std::u16string IdText() const;

  HidBus& bus_;
  const int number_;
  const SimulatedPodOptions options_;
  DEVINST composite_ = 0;
  std::array<Slot, 2> slots_;
  DWORD writeFailure_ = 0;
  bool exclusive_ = false;
};

}  // namespace platform
