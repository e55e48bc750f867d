// The X.25 log-on on a scripted line: the dialogue's bytes in order, each awaited text that never
// comes, the cancel, no call, a missing account, and the secrets kept out of the dump.
#include <gtest/gtest.h>

#include <string>

#include "platform/registry/Registry.h"
#include "registration/delivery/UnscrambleItem.h"
#include "registration/delivery/X25.h"
#include "registration/delivery/tests/DeviceFixture.h"

namespace {

using namespace std::chrono_literals;

constexpr const char16_t* kSettingsKey = u"HKLM\\SOFTWARE\\Harrowgate\\Enrolla";
const std::string kAddress = "31069000000000";

class X25Test : public devicetest::DeviceWorld {
 protected:
  void SetUp() override {
    device_.SetLogDisplayer(&log_);
    device_.SetDumper(&dumper_);
    ASSERT_EQ(device_.OpenPort(), 0);
    // Logon returns 0 without sending a byte when this is 0, so the dialogue tests need it set.
    device_.Settings().connected = 1;
    // The account lies in the registry scrambled; the plain ID7 and pw9 are what must appear on
    // the line.
    SetSetting(u"X25NUI", Scrambled(u"ID7"));
    SetSetting(u"X25Password", Scrambled(u"pw9"));
  }
  static std::u16string Scrambled(std::u16string text) {
    // The routine is its own inverse, so the same call that unscrambles in Logon scrambles here.
    UnscrambleItem(text.data());
    return text;
  }
  void SetSetting(const char16_t* name, const std::u16string& text, DWORD type = REG_SZ) {
    // Registry strings are stored with their terminator: ID7 becomes four units, 8 bytes.
    const std::u16string stored = text + u'\0';
    machine_->Get<platform::Registry>().SetValueAt(
        kSettingsKey, name, type,
        std::span<const BYTE>(reinterpret_cast<const BYTE*>(stored.data()), stored.size() * sizeof(char16_t)));
  }
  // The PAD's answers, each but `omitted`.
  void AnswerLikeThePad(const std::string& omitted = "", bool echo = false) {
    // Each pair is a line the PAD hears and the text it sends back. Logon waits for a word in that
    // text before it goes on.
    const std::pair<std::string, std::string> steps[] = {{"...\r", "\r\nSITA NETWORK\r\n"},
                                                         {"NUI ID7\r", "\r\npassword: "},
                                                         {"pw9\r", "\r\nNUI active\r\n"},
                                                         {kAddress + "\r", "\r\n" + kAddress + " connected\r\n"}};
    for (const auto& [heard, reply] : steps) {
      // An empty text is found in every string, so without the second condition the default
      // argument would drop all the answers.
      if (reply.find(omitted) != std::string::npos && !omitted.empty()) continue;
      line_->Answer(heard, (echo ? heard : "") + reply, 100ms);
    }
  }
  LONG Logon() { return X25(&device_).Logon(); }

  devicetest::PortHayes device_;
};

// The PROF and SET lines have no scripted answer, so the log-on must send them without waiting for
// a prompt.
const std::string kWholeDialogue = "...\rNUI ID7\rpw9\rPROF 3\rSET 6:1,4:2\rSET 2:0\r" + kAddress + "\r";

TEST_F(X25Test, TheDialogueInOrder) {
  AnswerLikeThePad();
  EXPECT_EQ(Logon(), 0);
  EXPECT_EQ(line_->Heard(), kWholeDialogue);
  EXPECT_NE(LogText().find("Dots are sent"), std::string::npos);
}

TEST_F(X25Test, APromptThatNeverComesFails) {
  // Each row pairs the word left out with everything sent up to that wait. Without "password", for
  // instance, the NUI line has gone out but pw9 must not follow.
  const std::pair<const char*, std::string> rows[] = {
      {"SITA NETWORK", "...\r"},
      {"password", "...\rNUI ID7\r"},
      {"active", "...\rNUI ID7\rpw9\r"},
      {"connected", kWholeDialogue},
  };
  for (const auto& [omitted, sent] : rows) {
    device_.Close();
    // A fresh port starts with nothing heard and no answers scripted, so a round cannot see what
    // the one before left. The device is closed first and opened again on the new line.
    line_ = &ports().AddScriptedPort(3);
    ASSERT_EQ(device_.OpenPort(), 0);
    AnswerLikeThePad(omitted);
    const LONGLONG before = platform::ProcessClockMs();
    EXPECT_EQ(Logon(), X25::kFailed) << omitted;
    EXPECT_EQ(line_->Heard(), sent) << omitted;
    // The call request is given 12 s, the other prompts 3 s.
    const LONGLONG limit = std::string(omitted) == "connected" ? 12000 : 3000;
    EXPECT_GE(platform::ProcessClockMs() - before, limit) << omitted;
  }
}

TEST_F(X25Test, CancelNoCallAndMissingAccount) {
  AnswerLikeThePad();
  // Raised before the log-on starts, yet the dots still go out: the cancel is noticed in the wait,
  // not ahead of the first send.
  TransferCancelFlag = 1;
  EXPECT_EQ(Logon(), X25::kFailed);
  TransferCancelFlag = 0;
  EXPECT_EQ(line_->Heard(), "...\r") << "the wait for the banner sees the cancel";
  line_ = &ports().AddScriptedPort(3);
  device_.Close();
  ASSERT_EQ(device_.OpenPort(), 0);

  device_.Settings().connected = 0;
  EXPECT_EQ(Logon(), 0);
  EXPECT_EQ(X25(nullptr).Logon(), 0);
  EXPECT_EQ(line_->Heard(), "");

  device_.Settings().connected = 1;
  // Clears the aborted state, so that the failures below come from the account and not from the
  // earlier cancel.
  device_.SetAborted(false);
  // The data is text in both rows and only the registry type is wrong. Even REG_EXPAND_SZ, itself
  // a string type, is refused.
  const std::pair<const char16_t*, DWORD> rows[] = {{u"X25NUI", REG_DWORD}, {u"X25Password", REG_EXPAND_SZ}};
  for (const auto& [name, type] : rows) {
    SetSetting(name, u"abc", type);
    EXPECT_EQ(Logon(), X25::kFailed);
    EXPECT_EQ(line_->Heard(), "") << "nothing is sent without the account";
    // The fourth character tells the names apart, N in X25NUI and P in X25Password. Restoring the
    // good value leaves the next row with a single fault.
    SetSetting(name, Scrambled(name[3] == u'N' ? u"ID7" : u"pw9"));
  }
  // A password of the right type but without text also counts as missing.
  SetSetting(u"X25Password", u"");
  EXPECT_EQ(Logon(), X25::kFailed);
  EXPECT_EQ(line_->Heard(), "");
}

TEST_F(X25Test, TheAccountStaysOutOfTheDump) {
  // The PAD echoes every line.
  AnswerLikeThePad("", true);
  ASSERT_EQ(Logon(), 0);
  const std::string dumped = DumpedBytes();
  // These two finds show that the dump was really written; an empty one would pass the searches
  // below for nothing.
  EXPECT_NE(dumped.find("NUI "), std::string::npos) << "the dump holds the dialogue: " << dumped;
  EXPECT_NE(dumped.find("SITA NETWORK"), std::string::npos) << dumped;
  for (const std::u16string& secret : {std::u16string(u"ID7"), std::u16string(u"pw9")}) {
    const std::u16string scrambled = Scrambled(secret);
    // The scrambled text is sought too, since the same routine turns it back into the secret: once
    // as the low byte of each unit and once as both bytes, low first.
    std::string low, wide;
    for (char16_t unit : scrambled) {
      low += static_cast<char>(unit & 0xFF);
      wide += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    }
    for (const std::string& form : {std::string(secret.begin(), secret.end()), low, wide}) {
      EXPECT_EQ(dumped.find(form), std::string::npos) << dumped;
    }
  }
  EXPECT_EQ(LogText().find("pw9"), std::string::npos);
  EXPECT_EQ(LogText().find("ID7"), std::string::npos);
}

}  // namespace
