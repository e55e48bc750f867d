/*
 * Plays a two-collection HID device by adding nodes to the device tree and plugging interfaces
 * into the HID bus. Ids, instance numbers and paths are derived from the options and the pod's
 * number, so they come out the same at every plug. Plugging builds the nodes from the composite
 * device downwards and then hands each collection to the bus; reports flow through the Consumer
 * collection. Write failure and exclusivity are kept in the pod as well as pushed to its devices,
 * so they survive a re-plug.
 */
#include "platform/devices/SimulatedPod.h"

#include <algorithm>

#include "platform/devices/DeviceTree.h"
#include "platform/devices/HidBus.h"
#include "win/text.h"

namespace platform {

namespace {

constexpr std::size_t kKindOffset = 7;

// Digits are filled from the right, four bits at a time, padded with zeros and cut to the asked
// width. Hex(1, 8) gives 00000001, and Hex(0x123, 2) gives 23.
std::u16string Hex(unsigned value, std::size_t digits) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text(digits, u'0');
  for (std::size_t i = digits; i-- > 0; value >>= 4) text[i] = kDigits[value & 0xF];
  return text;
}

std::u16string Lower(std::u16string text) {
  for (auto& c : text) c = towlower(c);
  return text;
}

// Interface number of the collection on the composite device.
int InterfaceNumber(SimulatedPod::Collection collection) {
  return collection == SimulatedPod::Collection::GenericDesktop ? 0 : 1;
}

}  // namespace

// The bus is held by reference and must outlive the pod. Nothing appears in the tree until a
// collection is plugged.
SimulatedPod::SimulatedPod(HidBus& bus, int number, const SimulatedPodOptions& options)
    : bus_(bus), number_(number), options_(options) {}

std::u16string SimulatedPod::IdText() const {
  return u"VID_" + Hex(options_.vendorId, 4) + u"&PID_" + Hex(options_.productId, 4);
}

// The first pod's Generic Desktop path reads \\?\hid#vid_1b5a&pid_0a0f&mi_00#7&00000001&0&0000#
// followed by the HID class GUID in braces. It depends on no plug state, so it can be asked for
// before plugging.
std::u16string SimulatedPod::Path(Collection collection) const {
  const auto mi = Hex(static_cast<unsigned>(InterfaceNumber(collection)), 2);
  return Lower(u"\\\\?\\HID#" + IdText() + u"&MI_" + mi + u"#7&" + Hex(static_cast<unsigned>(number_), 8) +
               u"&0&0000#{" + GuidToText(HidBus::kHidGuid, false) + u"}");
}

void SimulatedPod::Plug() {
  PlugCollection(Collection::Consumer);
  PlugCollection(Collection::GenericDesktop);
}

void SimulatedPod::PlugCollection(Collection collection) {
  Slot& slot = SlotOf(collection);
  if (slot.plugged) return;
  auto& tree = bus_.Tree();
  // Zero means that no composite node exists. Whichever collection is plugged first creates it,
  // and the other one reuses it.
  if (composite_ == 0) composite_ = tree.AddNode(u"USB\\" + IdText() + u"\\POD" + Hex(static_cast<unsigned>(number_), 4));
  const auto mi = Hex(static_cast<unsigned>(InterfaceNumber(collection)), 2);
  const auto instance = Hex(static_cast<unsigned>(number_), 8);
  slot.usbNode = tree.AddNode(u"USB\\" + IdText() + u"&MI_" + mi + u"\\6&" + instance + u"&0&00" + mi, composite_);
  // The HID node hangs under the interface node, which hangs under the composite node, so two
  // steps up from either collection reach the same node.
  const DEVINST hidNode =
      tree.AddNode(u"HID\\" + IdText() + u"&MI_" + mi + u"\\7&" + instance + u"&0&0000", slot.usbNode);

  HidDescription description;
  description.vendorId = options_.vendorId;
  description.productId = options_.productId;
  if (collection == Collection::Consumer) {
    description.usagePage = HID_USAGE_PAGE_CONSUMER;
    description.usage = 0x01;
    description.inputLength = options_.consumerInputLength;
    description.outputLength = options_.consumerOutputLength;
  } else {
    description.usagePage = HID_USAGE_PAGE_GENERIC;
    description.usage = 0x06;
    description.inputLength = 9;
  }
  // The callback passes on the settings the pod remembers, so a failure or exclusivity set before
  // this plug applies to this device too.
  slot.device = bus_.Plug(hidNode, Path(collection), description, [&](HidInterface& device) {
    device.FailWrites(writeFailure_);
    device.SetHeldExclusively(exclusive_);
  });
  slot.plugged = true;
}

// The slots keep their device pointers, so reports and handles can still be inspected afterwards.
// Clearing composite_ makes the next plug build a new node, and a second Unplug finds nothing to
// do.
void SimulatedPod::Unplug() {
  for (Slot& slot : slots_) {
    if (!slot.plugged) continue;
    bus_.Unplug(slot.device);
    slot.plugged = false;
    slot.usbNode = 0;
  }
  if (composite_ != 0) bus_.Tree().RemoveNode(composite_);
  composite_ = 0;
}

// Null while unplugged, even though the slot still holds the last device. SendInputReport relies
// on this to drop reports for an absent device.
std::shared_ptr<HidInterface> SimulatedPod::Interface(Collection collection) const {
  const Slot& slot = SlotOf(collection);
  return slot.plugged ? slot.device : nullptr;
}

// The report is only as long as its content. PressKey(0xC0) sends ten bytes: seven zeros, then 02,
// B1 and C0.
void SimulatedPod::PressKey(BYTE code, std::span<const BYTE> payload) {
  std::vector<BYTE> report(kKindOffset + 3 + payload.size(), 0);
  report[kKindOffset] = 0x02;
  report[kKindOffset + 1] = 0xB1;
  report[kKindOffset + 2] = code;
  std::copy(payload.begin(), payload.end(), report.begin() + kKindOffset + 3);
  SendInputReport(report);
}

// For the status {0x0C, 1, 2, 3, 4, 5}, byte 9 is 0x0C, byte 10 stays 0, and bytes 11 to 15 hold 1
// to 5, which exactly fills the 16 bytes.
void SimulatedPod::SendStatus(const std::array<BYTE, 6>& status) {
  // The first status byte sits before an unused byte; the other five follow it.
  std::vector<BYTE> report(16, 0);
  report[kKindOffset] = 0x01;
  report[kKindOffset + 1] = 0xB2;
  report[9] = status[0];
  std::copy(status.begin() + 1, status.end(), report.begin() + 11);
  SendInputReport(report);
}

void SimulatedPod::SendInputReport(std::span<const BYTE> report) {
  if (auto device = Interface(Collection::Consumer)) device->SendInputReport(report);
}

// Reads the slot directly instead of calling Interface, so the reports stay available after an
// unplug. Before the first plug the result is empty.
std::vector<std::vector<BYTE>> SimulatedPod::OutputReports() const {
  auto device = SlotOf(Collection::Consumer).device;
  return device ? device->OutputReports() : std::vector<std::vector<BYTE>>{};
}

// Returns false without waiting if the Consumer collection was never plugged.
bool SimulatedPod::WaitForOutputReports(std::size_t count, std::chrono::milliseconds timeout) const {
  auto device = SlotOf(Collection::Consumer).device;
  return device && device->WaitForOutputReports(count, timeout);
}

void SimulatedPod::FailWrites(DWORD error) {
  writeFailure_ = error;
  for (const Slot& slot : slots_)
    if (slot.device) slot.device->FailWrites(error);
}

void SimulatedPod::SetHeldExclusively(bool held) {
  exclusive_ = held;
  for (const Slot& slot : slots_)
    if (slot.device) slot.device->SetHeldExclusively(held);
}

// Counts handles on the latest device of each slot, including one already unplugged whose handles
// have not been closed.
int SimulatedPod::OpenHandles() const {
  int count = 0;
  for (const Slot& slot : slots_)
    if (slot.device) count += slot.device->OpenFiles();
  return count;
}

}  // namespace platform
