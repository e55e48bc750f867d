// The packet exchange on a scripted line and a stepping clock. A test peer, run from the transfer
// idle step, answers each frame the program sends with the next reply of its script.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "registration/delivery/Packet.h"
#include "registration/delivery/PacketExchanger.h"
#include "registration/delivery/SerialDevice.h"
#include "registration/delivery/tests/DeviceFixture.h"

namespace {

using namespace std::chrono_literals;

// Runs the packet exchange against a peer that lives in the same thread. A test queues replies
// with Script and then makes one blocking call. While that call waits, the idle callback reaches
// the fixture through active_, and Answer splits everything heard so far into frames and sends one
// reply for each new frame. Whatever the program must receive before it sends anything is put on
// the line directly, ahead of the call. The replies and the expected output both come from Frame,
// so they are compared as whole byte strings.
std::string Frame(BYTE type, const std::string& payload, int sequence = 1) {
  Packet packet(type);
  // The constructor leaves the sequence number at 1 and each further Begin adds one, so sequence 2
  // takes a single pass.
  for (int i = 1; i < sequence; ++i) packet.Begin(type);
  packet.Append(reinterpret_cast<const BYTE*>(payload.data()), static_cast<LONG>(payload.size()));
  packet.Finish();
  return std::string(packet.Data(), packet.Data() + packet.UsedLength());
}

const std::string kAckFrame = Frame(Packet::kAck, "");
const std::string kNakFrame = Frame(Packet::kNak, "");

// The frames of the program's output, split by their length fields.
std::vector<std::string> SplitFrames(const std::string& heard) {
  std::vector<std::string> frames;
  // Fewer than six bytes left hold no complete length field, so such a tail is dropped.
  for (std::size_t at = 0; at + 6 <= heard.size();) {
    std::size_t length = 0;
    // The length is big-endian in bytes 2 to 5. The cast to BYTE keeps values above 0x7F from
    // being sign-extended.
    for (int i = 2; i < 6; ++i) length = (length << 8) | static_cast<BYTE>(heard[at + i]);
    // The length covers sequence, type and payload; the 8 adds six header bytes and two of
    // checksum. "AB" has length 4 and so takes 12 bytes. A frame cut short ends with the output.
    const std::size_t end = std::min(heard.size(), at + length + 8);
    frames.push_back(heard.substr(at, end - at));
    at = end;
  }
  return frames;
}

// Joins the device, the exchanger and the scripted peer. One instance at a time is active, because
// the idle callback is a plain function without a context of its own.
class PacketExchangerTest : public devicetest::DeviceWorld {
 protected:
  void SetUp() override {
    device_.SetLogDisplayer(&log_);
    ASSERT_EQ(device_.Open(), 0);
    active_ = this;
    SetTransferIdleCallback(&PacketExchangerTest::Idle, nullptr);
  }
  // The callback stays registered here, so Idle's null check is what keeps a later idle step away
  // from a destroyed fixture.
  void TearDown() override { active_ = nullptr; }

  // Each frame the program sends gets the next scripted reply ("" sends nothing).
  void Script(std::initializer_list<std::string> replies) {
    replies_.assign(replies);
    // Frames already sent count as answered; otherwise they would use up the new replies.
    answered_ = Sent().size();
  }
  std::vector<std::string> Sent() const { return SplitFrames(line_->Heard()); }

  // -1 when the call threw it, 0 when it returned.
  int Outcome(const std::function<void()>& call) {
    // Only a thrown int is turned into a result. Other exceptions pass through and fail the test.
    try {
      call();
    } catch (int thrown) {
      return thrown;
    }
    return 0;
  }

  static void Idle(CWnd*) {
    if (active_ != nullptr) active_->Answer();
  }
  void Answer() {
    const std::vector<std::string> frames = Sent();
    // answered_ indexes the whole output since the test began. When the script runs out it stops
    // advancing, and the remaining frames get no answer.
    for (; answered_ < frames.size() && !replies_.empty(); ++answered_) {
      // An empty reply still uses up its frame's turn, which is how a script expresses silence.
      if (!replies_.front().empty()) line_->Send(replies_.front(), 50ms);
      replies_.pop_front();
    }
  }

  static inline PacketExchangerTest* active_ = nullptr;
  SerialDevice device_{u"COM3:"};
  // Declared after device_, whose address it holds, so it is destroyed first. The 0 makes it the
  // calling side.
  PacketExchanger exchanger_{0, &device_};
  std::deque<std::string> replies_;
  std::size_t answered_ = 0;
};

TEST_F(PacketExchangerTest, SendPacketResendsOnNak) {
  Packet packet;
  packet.Append(reinterpret_cast<const BYTE*>("AB"), 2);
  packet.Finish();
  Script({kNakFrame, kAckFrame});
  EXPECT_EQ(exchanger_.SendPacket(&packet), Packet::kAck);
  // The resend must repeat the first transmission byte for byte, with sequence number 1 unchanged.
  const std::string frame = Frame(Packet::kData, "AB");
  EXPECT_EQ(Sent(), (std::vector<std::string>{frame, frame}));
  EXPECT_NE(LogText().find("Sending 12 byte packet"), std::string::npos);

  // A garbled acknowledgement counts as a NAK.
  std::string garbled = kAckFrame;
  // Flips the lowest bit of the checksum, 5A to 5B, while the length and type still read as an
  // ACK.
  garbled.back() ^= 1;
  Script({garbled, kAckFrame});
  EXPECT_EQ(exchanger_.SendPacket(&packet), Packet::kAck);
  EXPECT_EQ(Sent().size(), 4u);
}

TEST_F(PacketExchangerTest, SixNaksGiveUpWithoutAwaitingTheSixthReply) {
  Packet packet;
  packet.Finish();
  // The sixth reply is an ACK that would make the call succeed if it were read, so the -1 shows
  // that it is not.
  Script({kNakFrame, kNakFrame, kNakFrame, kNakFrame, kNakFrame, kAckFrame});
  EXPECT_EQ(Outcome([&] { exchanger_.SendPacket(&packet); }), -1);
  EXPECT_EQ(Sent().size(), 6u);
  const std::string log = LogText();
  const std::size_t sixth = log.rfind("Sending");
  EXPECT_EQ(log.find("ComInMin", sixth), std::string::npos) << "no read after the sixth transmission";
}

TEST_F(PacketExchangerTest, CorruptReplyIsNakedAndTheResendAccepted) {
  const std::string reply = Frame(Packet::kData, "records");
  std::string corrupt = reply;
  // Byte 9 is the second payload byte: "records" becomes "rEcords". The length still fits, so only
  // the checksum gives it away.
  corrupt[9] ^= 0x20;
  line_->Send(corrupt);
  Script({reply});  // the answer to the program's NAK
  Packet packet;
  ASSERT_EQ(Outcome([&] { exchanger_.ReceivePacket(&packet, true, true, 0); }), 0);
  EXPECT_EQ(std::string(packet.Data(), packet.Data() + packet.UsedLength()), reply);
  EXPECT_EQ(Sent(), (std::vector<std::string>{kNakFrame, kAckFrame}));
  EXPECT_NE(LogText().find("Invalid Packet"), std::string::npos);
}

TEST_F(PacketExchangerTest, DuplicatesAreAcknowledgedNotReturned) {
  const std::string first = Frame(Packet::kData, "one");
  // Sequence 2 marks this as the peer's next packet rather than a repeat of the first.
  const std::string second = Frame(Packet::kData, "two", 2);
  Packet packet;
  line_->Send(first);
  exchanger_.ReceivePacket(&packet, true, true, 0);
  // The peer missed the ACK and sends the same reply again before the next.
  Script({second});
  // The ACK for this repeat is the second frame sent, and it draws `second` from the script. With
  // the ACK for `second` itself that makes three.
  line_->Send(first);
  exchanger_.ReceivePacket(&packet, true, true, 0);
  EXPECT_EQ(std::string(packet.Data(), packet.Data() + packet.UsedLength()), second);
  EXPECT_EQ(Sent(), std::vector<std::string>(3, kAckFrame)) << "every copy is acknowledged";
  EXPECT_NE(LogText().find("PacketExchanger - Dup Packet Received"), std::string::npos);

  // One copy on the line and five scripted make six repeats. Their six ACKs, added to the earlier
  // three, give nine frames.
  Script({second, second, second, second, second});
  line_->Send(second);
  EXPECT_EQ(Outcome([&] { exchanger_.ReceivePacket(&packet, true, true, 0); }), -1);
  EXPECT_EQ(Sent().size(), 9u) << "the sixth repeat is acknowledged, then the exchange gives up";
}

TEST_F(PacketExchangerTest, StartWaitsForAStartNakOfLengthTwo) {
  // A valid data frame is no start signal, and neither is an acknowledgement.
  line_->Send(Frame(Packet::kData, "AB"));
  // An ACK has the same length of two as the start NAK, so the length check alone cannot reject
  // it.
  line_->Send(kAckFrame, 3s);
  line_->Send(kNakFrame, 6s);
  EXPECT_EQ(Outcome([&] { exchanger_.Start(); }), 0);
  EXPECT_NE(LogText().find("Packet len mismatch"), std::string::npos);
  EXPECT_EQ(line_->Heard(), "") << "the calling side sends nothing";

  // The data frame and two ACKs use up the three attempts, so the valid NAK at 9 s comes too late.
  line_->Send(Frame(Packet::kData, "AB"));
  line_->Send(kAckFrame, 3s);
  line_->Send(kAckFrame, 6s);
  line_->Send(kNakFrame, 9s);
  EXPECT_EQ(Outcome([&] { exchanger_.Start(); }), -1) << "three attempts";
}

TEST_F(PacketExchangerTest, AnsweringSideSendsTheStartNak) {
  PacketExchanger answering(1, &device_);
  answering.Start();
  EXPECT_EQ(line_->Heard(), kNakFrame);
}

TEST_F(PacketExchangerTest, BrokenHeadersAreNakedAndDrained) {
  // The lengths are given explicitly because the strings contain NULs. In 32 bits FFFFFFFF + 2 is
  // 1 and FFFFFFFE + 2 is 0, so a size computed that way would look small. The trailing "xx" must
  // be drained, or it would run into the next frame.
  const std::string heads[] = {
      std::string("\x02\x00\x00\x00\x00\x04", 6),     // start byte
      std::string("\x01\x00\x00\x01\x00\x01", 6),     // above 64 KiB
      std::string("\x01\x00\xFF\xFF\xFF\xFF", 6),     // L + 2 would wrap
      std::string("\x01\x00\xFF\xFF\xFF\xFE", 6) + "xx",
  };
  int round = 0;
  for (const std::string& head : heads) {
    // The round number keeps a good frame from being a byte-for-byte repeat of the one accepted
    // before it, as all carry sequence 1.
    const std::string good = Frame(Packet::kData, "ok" + std::to_string(++round));
    line_->Send(head);
    Script({good});
    Packet packet;
    ASSERT_EQ(Outcome([&] { exchanger_.ReceivePacket(&packet, true, true, 0); }), 0);
    EXPECT_EQ(std::string(packet.Data(), packet.Data() + packet.UsedLength()), good);
    EXPECT_LE(packet.Size(), good.size()) << "no array sized from a broken length";
    EXPECT_EQ(Sent().back(), kAckFrame);
    EXPECT_EQ(Sent()[Sent().size() - 2], kNakFrame) << round;
    EXPECT_NE(LogText().find("In ReceivePacket only got"), std::string::npos) << round;
    EXPECT_EQ(LogText().find("Wrong Number Read"), std::string::npos) << round << ": no body is read";
    // The log searches must see one round's text only.
    log_.entries.clear();
  }
}

TEST_F(PacketExchangerTest, SilenceGivesUpWithinTheReadLimits) {
  Packet packet;
  const LONGLONG before = platform::ProcessClockMs();
  EXPECT_EQ(Outcome([&] { exchanger_.ReceivePacket(&packet, false, false, 0); }), -1);
  const LONGLONG took = platform::ProcessClockMs() - before;
  // Six header reads of 100 empty reads at 0.1 s, each followed by a 1 s pause.
  EXPECT_GE(took, 6 * 11 * 1000);
  EXPECT_LT(took, 6 * 11 * 1000 + 15000);

  // A header without its body: the body read gives up after 40 empty reads and the frame is NAKed.
  line_->Send(Frame(Packet::kData, "body").substr(0, 6));
  // The header promises length 6, so eight more bytes are awaited. The whole frame follows only as
  // the answer to the NAK.
  Script({Frame(Packet::kData, "body")});
  EXPECT_EQ(Outcome([&] { exchanger_.ReceivePacket(&packet, true, true, 0); }), 0);
  EXPECT_NE(LogText().find("Wrong Number Read"), std::string::npos);
  EXPECT_EQ(Sent().front(), kNakFrame);

  // Without acknowledging, a short body comes back as an invalid packet.
  line_->Send(Frame(Packet::kData, "body").substr(0, 9));
  exchanger_.ReceivePacket(&packet, false, false, 0);
  EXPECT_FALSE(packet.Validate(false));
}

TEST_F(PacketExchangerTest, CancelAndDroppedLineEndTheExchange) {
  Packet packet;
  packet.Finish();
  Script({""});
  TransferCancelFlag = 1;
  EXPECT_EQ(Outcome([&] { exchanger_.SendPacket(&packet); }), -1);
  EXPECT_TRUE(device_.Aborted());
  TransferCancelFlag = 0;

  // The cancel left the device marked as aborted. Clearing that makes the hang-up the reason for
  // the second failure.
  device_.SetAborted(false);
  line_->HangUp();
  EXPECT_EQ(Outcome([&] { exchanger_.ReceivePacket(&packet, true, false, 0); }), -1);
}

}  // namespace
