/*
 * Moves packets over a CommDevice one at a time, with ACK and NAK packets deciding whether one is
 * repeated. Start settles which side speaks first; after that SendPacket repeats a packet until
 * GetReply sees an ACK, while ReceivePacket reads a header, then the body, and answers when asked
 * to. GetReply reads through ReceivePacket as well, without acknowledging, so replies pass the
 * same framing checks. The last accepted length and checksum survive between calls so that a
 * repeated packet can be recognised.
 */
#include "registration/delivery/PacketExchanger.h"

#include "registration/delivery/CommDevice.h"
#include "registration/delivery/Packet.h"
#include "registration/delivery/Timer.h"
#include "win/format.h"

namespace {

constexpr LONG kHeadReadLimit = 100;
constexpr LONG kBodyReadLimit = 40;
constexpr int kStartAttempts = 3;

// Throws a plain int, so a handler for std::exception does not catch it.
[[noreturn]] void ThrowExchangeFailed() { throw PacketExchanger::kExchangeFailed; }

}  // namespace

PacketExchanger::PacketExchanger(LONG mode, CommDevice* device) : mode_(mode), device_(device) {}

void PacketExchanger::Start() {
  if (device_ == nullptr) return;
  device_->SetAborted(false);
  if (mode_ != 0) {
    PauseTenths(20);
    device_->TossInput(10, 1000);
    SendNak();
    return;
  }
  // Each try is a whole ReceivePacket call, which throws by itself after six unusable headers. A
  // try is used up here only by a packet that arrived but is no valid NAK. The expected length of
  // 2 is that of a packet without payload.
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    Packet packet;
    ReceivePacket(&packet, false, false, 2);
    device_->Log(u"Received potential start nak Packet");
    const WCHAR type[2] = {static_cast<WCHAR>(packet.Type()), 0};
    device_->Log(type);
    if (packet.Validate(false)) {
      device_->Log(u"Packet is valid ");
      if (packet.Type() == Packet::kNak) return;
    }
  }
  ThrowExchangeFailed();
}

BYTE PacketExchanger::SendPacket(Packet* packet) {
  if (device_ == nullptr || packet == nullptr) return 0;
  BYTE reply = Packet::kNak;
  for (int sent = 1; reply == Packet::kNak; ++sent) {
    device_->Log(platform::FormatChecked(u"Sending %ld byte packet", static_cast<LONG>(packet->UsedLength())).c_str());
    device_->TossInput(10, 0);
    device_->Send(packet->Data(), static_cast<LONG>(packet->UsedLength()));
    if (sent == kMaxAttempts || device_->Aborted()) ThrowExchangeFailed();
    reply = GetReply();
  }
  return reply;
}

BYTE PacketExchanger::GetReply() {
  Packet reply;
  ReceivePacket(&reply, false, false, 0);
  // A damaged packet and any type other than ACK both become NAK, so SendPacket responds to either
  // by sending again.
  return reply.Validate(false) && reply.Type() == Packet::kAck ? Packet::kAck : Packet::kNak;
}

bool PacketExchanger::ReadFrameHead(Packet& packet, BYTE* head) {
  const LONG got = device_->ComInMin(head, 6, kHeadReadLimit);
  DWORD length = 0;
  // Big-endian, so 00 00 01 2C gives 300. The test on the byte count follows, so a short read is
  // rejected whatever length comes out here.
  for (int i = 2; i < 6; ++i) length = (length << 8) | head[i];
  if (got == 6 && head[0] == Packet::kStartByte && head[1] == 0 && length <= kMaxLength) return true;
  packet.Reset();
  PauseTenths(10);
  device_->TossInput(50, 1000);
  device_->Log(platform::FormatChecked(u"In ReceivePacket only got %ld", got < 0 ? 0L : got).c_str());
  return false;
}

void PacketExchanger::ReceivePacket(Packet* packet, bool acknowledge, bool requireData, DWORD expected) {
  if (device_ == nullptr || packet == nullptr) return;
  for (int failures = 0;;) {
    packet->Reset();
    BYTE head[6] = {};
    if (!ReadFrameHead(*packet, head)) {
      if (acknowledge) SendNak();
      FailAttempt(failures, true);
      continue;
    }
    device_->Log(u"Got the 6 ");
    const DWORD length = (DWORD{head[2]} << 24) | (DWORD{head[3]} << 16) | (DWORD{head[4]} << 8) | head[5];
    device_->Log(platform::FormatChecked(u"Need %ld more", static_cast<LONG>(length + 2)).c_str());
    const bool mismatch = expected != 0 && length != expected;
    packet->SetSize(mismatch ? 6 : std::size_t{length} + Packet::kHeaderBytes);
    packet->Append(head, 6);
    if (mismatch) {
      PauseTenths(5);
      device_->TossInput(10, 1000);
      device_->Log(u"Packet len mismatch");
    } else {
      // The length field leaves out the first eight bytes, six of which are already read, so
      // length + 2 remain: a length of 2 means 4 more bytes and 10 in all.
      const LONG body = static_cast<LONG>(length + 2);
      // A failed or short read leaves only the header, which no validation accepts.
      if (device_->ComInMin(packet->Data() + 6, body, kBodyReadLimit) == body) {
        packet->SetUsedLength(6 + static_cast<DWORD>(body));
      } else {
        device_->Log(u"Wrong Number Read");
      }
    }
    if (device_->Aborted()) ThrowExchangeFailed();
    device_->Log(u"Got them");
    packet->SetFinished(true);
    if (!acknowledge) return;
    if (packet->Validate(requireData)) {
      // The ACK goes out before the duplicate test, because a sender that repeats a packet has
      // missed the earlier ACK and would go on repeating it. The copy is then dropped but counts
      // as a failed attempt, which bounds the number of repeats.
      SendAck();
      if (!IsDuplicate(packet)) return;
      device_->Log(u"PacketExchanger - Dup Packet Received");
      FailAttempt(failures, false);
      continue;
    }
    device_->Log(u"Invalid Packet");
    PauseTenths(1);
    device_->TossInput(2, 0);
    SendNak();
    FailAttempt(failures, true);
  }
}

void PacketExchanger::FailAttempt(int& failures, bool checkAbort) {
  if (++failures >= kMaxAttempts || (checkAbort && device_->Aborted())) ThrowExchangeFailed();
}

void PacketExchanger::SendControl(BYTE type, const WCHAR* logText) {
  Packet packet(type);
  packet.Finish();
  device_->Send(packet.Data(), static_cast<LONG>(packet.UsedLength()));
  device_->Log(logText);
}

void PacketExchanger::SendAck() {
  if (device_ != nullptr) SendControl(Packet::kAck, u"Sent Ack");
}

void PacketExchanger::SendNak() {
  if (device_ != nullptr) SendControl(Packet::kNak, u"Sent Nak");
}

WORD PacketExchanger::SetParam(WORD value) {
  const WORD previous = param_;
  param_ = value;
  return previous;
}

bool PacketExchanger::IsDuplicate(Packet* packet) {
  const DWORD length = packet->GetLength();
  const WORD checksum = packet->GetStoredChecksum();
  // One pair is kept, so the comparison reaches back a single packet: A, A reports a duplicate,
  // while A, B, A does not.
  if (length == lastLength_ && checksum == lastChecksum_) return true;
  lastLength_ = length;
  lastChecksum_ = checksum;
  return false;
}
