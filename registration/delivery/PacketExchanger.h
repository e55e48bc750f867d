// The stop-and-wait exchange of packets over a connected device: acknowledgements, up to six
// tries, and a duplicate test on the last accepted packet. Every give-up throws the int -1.
#pragma once

#include "win/types.h"

class CommDevice;
class Packet;

class PacketExchanger {
 public:
  static constexpr int kExchangeFailed = -1;
  static constexpr int kMaxAttempts = 6;
  // No reply comes near this; a larger length field is a broken header.
  static constexpr DWORD kMaxLength = 64 * 1024;

  // Mode 0 is the calling side; the device is not owned.
  PacketExchanger(LONG mode, CommDevice* device);
  PacketExchanger(const PacketExchanger&) = delete;
  PacketExchanger& operator=(const PacketExchanger&) = delete;

  virtual ~PacketExchanger() = default;
  // The calling side waits for the answering side's start NAK; the answering side sends it.
  virtual void Start();
  // Sends until the reply is not a NAK; returns the reply type.
  virtual BYTE SendPacket(Packet* packet);
  // One packet into `packet`. Acknowledging, only a valid new packet returns; otherwise the packet
  // is returned as read for the caller to validate. `expected` non-zero: a different length field
  // leaves only the six header bytes.
  virtual void ReceivePacket(Packet* packet, bool acknowledge, bool requireData, DWORD expected);
  virtual void SendAck();
  virtual void SendNak();
  // 'Y' for a valid acknowledgement, else 'N'.
  virtual BYTE GetReply();
  virtual WORD SetParam(WORD value);
  // Whether the packet's length and checksum equal the last accepted pair; remembers a new pair.
  virtual bool IsDuplicate(Packet* packet);

 private:
  void SendControl(BYTE type, const WCHAR* logText);
  // Reads the six bytes up to the length field; false when the header is unusable.
  bool ReadFrameHead(Packet& packet, BYTE* head);
  // Counts a failed attempt; throws at the sixth, or while the device is aborted unless exempt.
  void FailAttempt(int& failures, bool checkAbort);

  LONG mode_;
  CommDevice* device_;
  [[maybe_unused]] WORD one_ = 1;
  WORD lastChecksum_ = 0;
  DWORD lastLength_ = 0;
  WORD param_ = 100;  // kept for SetParam; the exchange does not read it
};
