/*
 * Exercises the command table in both directions: a received code is looked up to find the message
 * to post, and a message id to find the code to send. The table is process-wide and holds the
 * positions of the mute, input and headphone toggles. Pressing a toggle key moves its position,
 * and so does looking up the code to send, so the order of calls matters and the fixture resets
 * the table around each test. A status payload overwrites all three positions.
 */
#include <gtest/gtest.h>

#include <set>

#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodMessage.h"

namespace {

class PodCommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPodCommandTable(); }
  void TearDown() override { ResetPodCommandTable(); }

  // What a press of the key posts.
  static UINT Press(BYTE code) { return NextMessage(PodCommandTable[FindCommandByCode(code)]); }
};

TEST_F(PodCommandTableTest, EveryCodeAndIdHasOneRow) {
  std::set<BYTE> codes;
  std::set<UINT> ids;
  for (const auto& row : PodCommandTable) {
    // The insertion fails on a duplicate, which would leave a lookup with two candidate rows.
    EXPECT_TRUE(codes.insert(row.podCode).second) << int(row.podCode);
    EXPECT_TRUE(ids.insert(row.messageId).second) << row.messageId;
    EXPECT_EQ(row.accept, 1);
  }
  EXPECT_EQ(FindCommandByCode(0x01), 0);
  EXPECT_EQ(FindCommandByCode(0x61), 42);
  EXPECT_EQ(FindCommandByCode(0x00), -1);
  EXPECT_EQ(FindCommandByCode(0x4B), -1);  // sent for SurroundUp, never received
  EXPECT_EQ(PodCommandTable[FindCommandByCode(0x4A)].payloadLength, 6);
  EXPECT_EQ(PodCommandTable[FindCommandByCode(0x5F)].payloadLength, 1);
  EXPECT_EQ(GetCommandCode(PodMessage::VolumeUp), 0xC0);
  // This is the code a press arrives with; a report sent for SurroundUp carries 0x4B instead.
  EXPECT_EQ(GetCommandCode(PodMessage::SurroundUp), 0x51);
  // 0 means that there is no code to send for the message.
  EXPECT_EQ(GetCommandCode(PodMessage::HeadPhoneToggle_40E), 0);
  EXPECT_EQ(GetCommandCode(PodMessage::PodArrived), 0);
}

TEST_F(PodCommandTableTest, TogglesAlternateOnPressesAndOnOutgoingCommands) {
  EXPECT_EQ(GetCurrentInput(), PodMessage::AUX);
  EXPECT_EQ(Press(0xC0), PodMessage::VolumeUp);
  EXPECT_EQ(Press(0xCA), PodMessage::MuteOn);
  EXPECT_EQ(Press(0xCA), PodMessage::MuteOff);
  EXPECT_EQ(Press(0x3C), PodMessage::HeadPhoneToggleOn);

  // The input goes from AUX to USB here, back to AUX with the outgoing lookup, and to USB again
  // with the last press, which therefore repeats this message.
  EXPECT_EQ(Press(0x0F), PodMessage::USB);
  EXPECT_EQ(GetCurrentInput(), PodMessage::USB);
  // Sending the input command to the pod advances the toggle as a press does.
  EXPECT_EQ(GetCommandCode(PodMessage::USBAUX), 0x0F);
  EXPECT_EQ(GetCurrentInput(), PodMessage::AUX);
  EXPECT_EQ(Press(0x0F), PodMessage::USB);
}

TEST_F(PodCommandTableTest, StatusByteSetsTheThreeToggles) {
  struct Case {
    std::vector<BYTE> bytes;
    BYTE start;
    UINT mute, input, headphone;  // what the next presses post
  };
  // Bit 0x02 stands for muted, 0x04 for USB input and 0x08 for headphone on, and the next press
  // posts the opposite. With 0x0C mute is off, so MuteOn follows, then AUX and HeadPhoneToggleOff.
  // No readable byte counts as 0.
  const Case cases[] = {
      {{0x0E}, 0, PodMessage::MuteOff, PodMessage::AUX, PodMessage::HeadPhoneToggleOff},
      {{0x00}, 0, PodMessage::MuteOn, PodMessage::USB, PodMessage::HeadPhoneToggleOn},
      {{0x0C, 1, 2, 3, 4, 5}, 0, PodMessage::MuteOn, PodMessage::AUX, PodMessage::HeadPhoneToggleOff},
      {{0x00, 0x02}, 1, PodMessage::MuteOff, PodMessage::USB, PodMessage::HeadPhoneToggleOn},
      {{}, 0, PodMessage::MuteOn, PodMessage::USB, PodMessage::HeadPhoneToggleOn},
      {{0x0E}, 5, PodMessage::MuteOn, PodMessage::USB, PodMessage::HeadPhoneToggleOn},  // start past the bytes
  };
  for (const auto& c : cases) {
    ResetPodCommandTable();
    Press(0xCA);  // the status decides, whatever came before
    auto payload = CommandPayload::Copy(c.bytes);
    payload->start = c.start;
    SyncTogglesWithStatus(payload.get());
    EXPECT_EQ(Press(0xCA), c.mute);
    EXPECT_EQ(Press(0x0F), c.input);
    EXPECT_EQ(Press(0x3C), c.headphone);
  }
  // The last case left the input at USB; a null payload counts as status 0 and puts it back to
  // AUX.
  SyncTogglesWithStatus(nullptr);
  EXPECT_EQ(GetCurrentInput(), PodMessage::AUX);
}

TEST_F(PodCommandTableTest, PayloadFreeLeavesNoBytes) {
  const BYTE bytes[] = {1, 2, 3};
  auto payload = CommandPayload::Copy(bytes);
  EXPECT_EQ(payload->length, 3);
  payload->Free();
  EXPECT_EQ(payload->length, 0);
  EXPECT_EQ(payload->bytes, nullptr);
  // A second Free must be harmless, which the null pointer and zero length left by the first
  // allow.
  payload->Free();
  EXPECT_TRUE(CommandPayload::Copy({})->bytes == nullptr);
}

}  // namespace
