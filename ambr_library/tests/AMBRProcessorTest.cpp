#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "ambr_library/SampleFormats.h"
#include "ambr_library/tests/AmbrTestSupport.h"
#include "ambr_library/tests/NonFinite.h"

namespace ambr {
namespace {

using testing::ManagerTest;

using testing::kNaN;
using testing::kInf;

// Interleaved little-endian PCM of one width.
struct PcmBuffer {
  std::size_t width;  // bytes per sample
  std::size_t channels;
  std::vector<BYTE> bytes;

  PcmBuffer(std::size_t width, std::size_t channels, std::size_t frames)
      : width(width), channels(channels), bytes(width * channels * frames) {}

  std::size_t Frames() const { return bytes.size() / (width * channels); }
  BYTE* At(std::size_t frame, std::size_t channel) { return &bytes[(frame * channels + channel) * width]; }
  std::int32_t Get(std::size_t frame, std::size_t channel) {
    const BYTE* p = At(frame, channel);
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < width; ++i) bits |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    const int shift = 32 - 8 * static_cast<int>(width);
    return static_cast<std::int32_t>(bits << shift) >> shift;
  }
  void Set(std::size_t frame, std::size_t channel, std::int32_t value) {
    StoreLittleEndian(At(frame, channel), value, width);
  }
  // A tone of the given frequency at 48 kHz on one channel.
  void Tone(std::size_t channel, double hz, double amplitude) {
    const double full = std::ldexp(1.0, 8 * static_cast<int>(width) - 1) - 1;
    for (std::size_t f = 0; f < Frames(); ++f) {
      Set(f, channel, static_cast<std::int32_t>(amplitude * full * std::sin(2 * std::numbers::pi * hz * f / 48000.0)));
    }
  }
  bool Silent(std::size_t channel) {
    for (std::size_t f = 0; f < Frames(); ++f)
      if (Get(f, channel) != 0) return false;
    return true;
  }
};

class ProcessorTest : public ManagerTest {
 protected:
  // A processor with the manager's settings and the given format.
  AMBRProcessor& Stream(USHORT bits, USHORT channels, ULONG mask, ULONG rate = 48000) {
    AMBRProcessor& p = AddProcessor();
    EXPECT_EQ(p.SetFormat(rate, bits, channels, mask), STATUS_SUCCESS);
    return p;
  }
  // The effect off, with the downmix at unity: what the routing does is left plain to see.
  void PassiveUnity(LONG mode) {
    ASSERT_EQ(manager->SetEnable(0), STATUS_SUCCESS);
    ASSERT_EQ(manager->SetDownmixGain(1.0f), STATUS_SUCCESS);
    ASSERT_EQ(manager->SetAMBRMode(mode), STATUS_SUCCESS);
  }
};

TEST_F(ProcessorTest, SetFormatAcceptsTheHostsFormatsOnly) {
  struct Case {
    USHORT bits;
    USHORT channels;
    ULONG mask;
    bool accepted;
  };
  const Case cases[] = {
      {16, 2, 0x3, true},     {8, 2, 0x3, true},      {24, 2, 0x3, true},     {32, 2, 0x3, true},
      {16, 2, 0x33, false},   {16, 4, 0x33, true},    {16, 6, 0x3F, true},    {16, 8, 0x3F, true},
      {24, 7, 0x13F, true},   {24, 6, 0x13F, false},  {16, 6, 0x60F, true},   {16, 4, 0x3, true},
      {12, 2, 0x3, false},    {0, 2, 0x3, false},     {64, 2, 0x3, false},    {16, 1, 0x3, false},
      {16, 3, 0x3, false},    {16, 5, 0x3, false},    {16, 9, 0x3, false},    {16, 0, 0x3, false},
      {16, 2, 0x1, false},    {16, 8, 0x63F, false},  {16, 6, 0x0F, false},   {16, 8, 0x7, false},
      {16, 8, 0xFFFFFFFF, false},
  };
  ASSERT_EQ(manager->SetInputGain(0.1f), STATUS_SUCCESS);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bits << " bits, " << c.channels << " channels, mask " << c.mask);
    AMBRProcessor& p = AddProcessor();
    EXPECT_EQ(p.SetFormat(22050, c.bits, c.channels, c.mask), c.accepted ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER);
    // A refused format changes nothing: format, settings and bound family stay as they were.
    EXPECT_EQ(p.BitsPerSample(), c.accepted ? c.bits : 16);
    EXPECT_EQ(p.Channels(), c.accepted ? c.channels : 2);
    EXPECT_EQ(p.ChannelMask(), c.accepted ? c.mask : 0x3u);
    EXPECT_EQ(p.Parameters().InputGain.Get(), c.accepted ? 0.1f : 0.5f);
    EXPECT_EQ(p.Work().family->name, c.accepted ? 'A' : 'C');
  }
}

TEST_F(ProcessorTest, TheRateChoosesTheFamily) {
  AMBRProcessor& p = AddProcessor();
  EXPECT_EQ(p.Work().family, &dsp::kFamilyC);  // bound at construction, as for 48 kHz
  const std::pair<ULONG, char> rates[] = {{8000, 'A'},  {32000, 'A'}, {38527, 'A'}, {38528, 'B'},
                                          {44100, 'B'}, {46090, 'B'}, {46091, 'C'}, {48000, 'C'},
                                          {192000, 'C'}, {0, 'A'}};
  for (const auto& [rate, family] : rates) {
    ASSERT_EQ(p.SetFormat(rate, 16, 2, 0x3), STATUS_SUCCESS);
    EXPECT_EQ(p.Work().family->name, family) << rate;
  }
}

TEST_F(ProcessorTest, SetFormatCopiesTheMasterSettingsGlobalsIncluded) {
  ASSERT_EQ(manager->SetEnable(0), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetInputGain(0.1f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetOutputGain(0.2f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetDownmixGain(0.3f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetSurroundLevel(0.9f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetAMBRMode(3), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetOutputMode(1), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetFilterSet(2), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetLowvaneSize(6), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetCrispelCenterLevel(0.8f), STATUS_SUCCESS);
  AMBRProcessor& p = AddProcessor();
  const AmbrParameters& r = p.Parameters();
  EXPECT_EQ(r.InputGain.Get(), 0.5f);  // the defaults until the format is set
  ASSERT_EQ(p.SetFormat(44100, 16, 2, 0x3), STATUS_SUCCESS);
  EXPECT_EQ(r.Enable.Get(), 0);
  EXPECT_EQ(r.InputGain.Get(), 0.1f);
  EXPECT_EQ(r.OutputGain.Get(), 0.2f);
  EXPECT_EQ(r.DownmixGain.Get(), 0.3f);
  EXPECT_EQ(r.SurroundLevel.Get(), 0.9f);
  EXPECT_EQ(r.AMBRMode.Get(), 3);
  EXPECT_EQ(r.OutputMode.Get(), 0x43u);
  EXPECT_EQ(r.stages.front.surround.headphone.Get(), 1);
  EXPECT_EQ(r.FilterSet.Get(), 2);
  EXPECT_EQ(p.Work().filterSet.Get(), 2);
  EXPECT_EQ(r.stages.front.lowvane.size.Get(), 6);
  EXPECT_EQ(r.stages.crispelCenter.level.Get(), 0.8f);
  EXPECT_EQ(r.workArea, &p.Work());
}

// The master's setters never store a value out of range, so the copy's checks are seen on a
// record written directly.
TEST(AmbrParametersCopy, ValuesOutOfRangeKeepTheDestinationsOwn) {
  AmbrParameters source;
  AmbrParameters destination;
  source.Init();
  destination.Init();
  source.Enable.Set(2);
  source.InputGain.Set(kNaN);
  source.OutputGain.Set(0.25f);
  source.DownmixGain.Set(1.5f);
  source.SurroundLevel.Set(-0.1f);
  source.AMBRMode.Set(12);
  source.OutputMode.Set(0x07);
  source.FilterSet.Set(4);
  source.stages.front.lowvane.size.Set(8);
  source.stages.vantorCenter.level.Set(0.9f);
  destination.CopyValidated(source);
  EXPECT_EQ(destination.Enable.Get(), 1);
  EXPECT_EQ(destination.InputGain.Get(), 0.5f);
  EXPECT_EQ(destination.OutputGain.Get(), 0.25f);
  EXPECT_EQ(destination.DownmixGain.Get(), 0.71f);
  EXPECT_EQ(destination.SurroundLevel.Get(), 0.6f);
  EXPECT_EQ(destination.AMBRMode.Get(), 6);
  EXPECT_EQ(destination.OutputMode.Get(), 0x03u);
  EXPECT_EQ(destination.FilterSet.Get(), 0);
  EXPECT_EQ(destination.stages.front.lowvane.size.Get(), 3);
  EXPECT_EQ(destination.stages.vantorCenter.level.Get(), 0.9f);
}

// Blocks before the host sets a format run on the family bound at construction.
TEST_F(ProcessorTest, ABlockBeforeSetFormatRunsOnTheInitialFamily) {
  AMBRProcessor& early = AddProcessor();
  AMBRProcessor& formatted = Stream(16, 2, 0x3, 48000);
  PcmBuffer a(2, 2, 480);
  a.Tone(0, 440.0, 0.5);
  a.Tone(1, 660.0, 0.5);
  PcmBuffer b = a;
  early.ProcessPcm(a.bytes.data(), static_cast<ULONG>(a.bytes.size()));
  formatted.ProcessPcm(b.bytes.data(), static_cast<ULONG>(b.bytes.size()));
  EXPECT_EQ(a.bytes, b.bytes);
  EXPECT_FALSE(a.Silent(0));
}

TEST_F(ProcessorTest, PcmRunsWholeFramesAndLeavesTheRemainderAlone) {
  PassiveUnity(6);
  ASSERT_EQ(manager->SetDownmixGain(0.5f), STATUS_SUCCESS);
  AMBRProcessor& p = Stream(16, 2, 0x3);
  std::vector<BYTE> buffer(70);
  for (std::size_t i = 0; i + 1 < 68; i += 2) StoreLittleEndian(&buffer[i], 8192, 2);
  buffer[68] = 0xAB;
  buffer[69] = 0xCD;
  p.ProcessPcm(buffer.data(), 70);
  for (std::size_t i = 0; i < 68; i += 2) {
    ASSERT_EQ(buffer[i] | buffer[i + 1] << 8, 4095) << "sample " << i / 2;  // 0.125 × 32767, truncated
  }
  EXPECT_EQ(buffer[68], 0xAB);
  EXPECT_EQ(buffer[69], 0xCD);
}

// With the whole effect on, a stream cut into blocks of 16 frames gives the same result however
// the host splits its buffers.
TEST_F(ProcessorTest, TheHostsBufferSizesDoNotChangeTheResult) {
  ASSERT_EQ(manager->SetOutputMode(8), STATUS_SUCCESS);
  AMBRProcessor& whole = Stream(16, 6, 0x3F);
  AMBRProcessor& split = Stream(16, 6, 0x3F);
  PcmBuffer a(2, 6, 17 * 20);
  for (std::size_t c = 0; c < 6; ++c) a.Tone(c, 50.0 + 300.0 * c, 0.3);
  PcmBuffer b = a;
  whole.ProcessPcm(a.bytes.data(), static_cast<ULONG>(a.bytes.size()));
  const std::size_t frameBytes = 2 * 6;
  for (std::size_t at = 0; at < b.bytes.size(); at += 17 * frameBytes) {
    split.ProcessPcm(&b.bytes[at], 16 * frameBytes);
    split.ProcessPcm(&b.bytes[at + 16 * frameBytes], frameBytes);
  }
  EXPECT_EQ(a.bytes, b.bytes);
}

// 24-bit frames of seven channels (21 bytes): each input channel reaches its plane, and only the
// front pair carries the passive downmix.
TEST_F(ProcessorTest, TwentyFourBitSevenChannelFramesRouteEachChannel) {
  PassiveUnity(7);
  AMBRProcessor& p = Stream(24, 7, 0x13F);
  const std::int32_t level = 1 << 20;
  const std::int32_t side = static_cast<std::int32_t>(level * 0.71f);
  struct Case {
    std::size_t channel;  // L, R, C, LFE, Ls, Rs, BC
    std::int32_t left;
    std::int32_t right;
  };
  for (const Case c : {Case{0, level, 0}, Case{1, 0, level}, Case{2, side, side}, Case{3, side, side},
                       Case{4, side, 0}, Case{5, 0, side}, Case{6, side, side}}) {
    SCOPED_TRACE(c.channel);
    PcmBuffer buffer(3, 7, 5);
    for (std::size_t f = 0; f < 5; ++f) buffer.Set(f, c.channel, level);
    p.ProcessPcm(buffer.bytes.data(), static_cast<ULONG>(buffer.bytes.size()));
    for (std::size_t f = 0; f < 5; ++f) {
      EXPECT_NEAR(buffer.Get(f, 0), c.left, 2);
      EXPECT_NEAR(buffer.Get(f, 1), c.right, 2);
      for (std::size_t silent = 2; silent < 7; ++silent) EXPECT_EQ(buffer.Get(f, silent), 0);
    }
  }
}

TEST_F(ProcessorTest, EightBitSilenceStaysAtOneHundredAndTwentyEight) {
  AMBRProcessor& p = Stream(8, 8, 0x3F);
  std::vector<BYTE> buffer(8 * 40, 128);
  p.ProcessPcm(buffer.data(), static_cast<ULONG>(buffer.size()));
  for (BYTE b : buffer) ASSERT_EQ(b, 128);
}

// A quad stream feeds L, R, Ls and Rs but is written from map A: its rear channels carry the
// centre and subwoofer outputs, silent unless the output layout has them.
TEST_F(ProcessorTest, AQuadStreamsRearChannelsCarryTheCentreAndSubOutputs) {
  for (LONG outputMode : {0, 8}) {
    SCOPED_TRACE(outputMode);
    ASSERT_EQ(manager->SetOutputMode(outputMode), STATUS_SUCCESS);
    AMBRProcessor& p = Stream(16, 4, 0x33);
    PcmBuffer buffer(2, 4, 4800);
    buffer.Tone(2, 60.0, 0.5);
    buffer.Tone(3, 60.0, 0.5);
    p.ProcessPcm(buffer.bytes.data(), static_cast<ULONG>(buffer.bytes.size()));
    EXPECT_TRUE(buffer.Silent(2));  // the centre output: no centre input reaches it
    EXPECT_EQ(buffer.Silent(3), outputMode == 0);
    // Stereo output folds the surrounds into the front pair; 5.1 output renders them to the
    // surround outputs, which a quad stream does not carry.
    EXPECT_EQ(buffer.Silent(0), outputMode == 8);
  }
}

TEST_F(ProcessorTest, FloatPathWritesOnlyTheStreamsChannels) {
  PassiveUnity(6);
  for (USHORT channels : {2, 6, 7, 8}) {
    SCOPED_TRACE(channels);
    AMBRProcessor& p = Stream(16, channels, channels == 2 ? 0x3 : (channels == 7 ? 0x13F : 0x3F));
    const std::size_t frames = 20;
    std::vector<float> input(frames * channels, 1000.0f);
    std::vector<float> output(frames * channels + 4, -7.0f);
    p.ProcessFloat(input.data(), frames, output.data());
    for (std::size_t f = 0; f < frames; ++f) {
      // Beyond stereo, C, LFE and Ls join the left at 0.71 each.
      EXPECT_NEAR(output[f * channels], channels == 2 ? 1000.0f : 3130.0f, 1.0f);
      for (std::size_t c = 6; c < channels; ++c) EXPECT_EQ(output[f * channels + c], 0.0f);
    }
    for (std::size_t i = frames * channels; i < output.size(); ++i) EXPECT_EQ(output[i], -7.0f);
  }
}

// Mode 0 reads channel 0 as the centre (map B); every other mode as the left (map A). The map
// follows the mode the processor renders with, its own copy, also while the manager's differs.
TEST_F(ProcessorTest, FloatPathMapsChannelZeroToTheCentreInModeZero) {
  for (LONG mode : {0, 6}) {
    SCOPED_TRACE(mode);
    PassiveUnity(mode == 0 ? 6 : 0);
    AMBRProcessor& p = Stream(16, 6, 0x3F);
    ASSERT_TRUE(p.Parameters().SetAMBRMode(mode));
    std::vector<float> input(6 * 16, 0.0f);
    for (std::size_t f = 0; f < 16; ++f) input[f * 6] = 10000.0f;
    std::vector<float> output(input.size());
    p.ProcessFloat(input.data(), 16, output.data());
    const float left = mode == 0 ? std::trunc(10000.0f * 0.71f) : 10000.0f;
    const float right = mode == 0 ? left : 0.0f;
    EXPECT_NEAR(output[0], left, 1.0f);
    EXPECT_NEAR(output[1], right, 1.0f);
  }
}

TEST_F(ProcessorTest, FloatPathGivesEveryInputADefinedResult) {
  PassiveUnity(6);
  struct Case {
    USHORT bits;
    float in;
    float out;
  };
  for (const Case c : {Case{16, 1e30f, 32767.0f}, Case{16, -kInf, -32768.0f}, Case{16, kNaN, 0.0f},
                       Case{32, 3e9f, 2147483648.0f - 4096.0f}, Case{24, -1e20f, -8388608.0f}}) {
    SCOPED_TRACE(::testing::Message() << c.bits << " " << c.in);
    AMBRProcessor& p = Stream(c.bits, 2, 0x3);
    const float input[] = {c.in, 0.0f};
    float output[2];
    p.ProcessFloat(input, 1, output);
    EXPECT_EQ(output[0], c.out);
  }
}

// Whatever the buffers hold (any bit pattern, full-scale noise), every width writes samples
// within its range; the sanitizers watch the conversions on the way.
TEST_F(ProcessorTest, ArbitraryBuffersStayWithinEachWidthsRange) {
  std::uint32_t state = 12345;
  const auto next = [&] { return state = state * 1664525u + 1013904223u; };
  ASSERT_EQ(manager->SetInputGain(1.0f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetOutputMode(8), STATUS_SUCCESS);
  for (USHORT bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    AMBRProcessor& p = Stream(bits, 8, 0x3F);
    std::vector<BYTE> pcm(std::size_t{bits} / 8 * 8 * 200);
    for (BYTE& b : pcm) b = static_cast<BYTE>(next() >> 24);
    p.ProcessPcm(pcm.data(), static_cast<ULONG>(pcm.size()));
    AMBRProcessor& q = Stream(bits, 8, 0x3F);
    std::vector<float> input(8 * 200);
    for (float& v : input) {
      const std::uint32_t pattern = next();
      std::memcpy(&v, &pattern, sizeof v);
    }
    std::vector<float> output(input.size());
    q.ProcessFloat(input.data(), 200, output.data());
    const double high = bits == 32 ? 2147483648.0 - 4096.0 : std::ldexp(1.0, bits - 1) - 1.0;
    const double low = bits == 32 ? -high : -high - 1.0;
    for (float v : output) {
      ASSERT_GE(v, low);
      ASSERT_LE(v, high);
      ASSERT_EQ(v, std::trunc(v));
    }
  }
}

// The host's thread processes and reformats while another changes every kind of setting.
TEST_F(ProcessorTest, SettersMayRunWhileTheStreamPlays) {
  AMBRProcessor& p = Stream(16, 6, 0x3F);
  std::atomic<bool> done{false};
  std::thread setter([&] {
    for (int i = 0; i < 300; ++i) {
      manager->SetOutputMode(i % 9);
      manager->SetAMBRMode(i % 12);
      manager->SetEnable(static_cast<BOOLEAN>(i % 5 != 0));
      manager->SetFilterSet(i % 4);
      manager->SetLowvaneSize(i % 8);
      manager->SetSurroundLevel(static_cast<float>(i % 11) / 10.0f);
      manager->SetCrispelFrontLevel(static_cast<float>(i % 7) / 6.0f);
    }
    done = true;
  });
  PcmBuffer buffer(2, 6, 480);
  for (std::size_t c = 0; c < 6; ++c) buffer.Tone(c, 100.0 + 200.0 * c, 0.4);
  std::vector<float> floats(6 * 480, 1000.0f);
  for (int round = 0; !done || round < 3; ++round) {
    if (round % 10 == 0) {
      ASSERT_EQ(p.SetFormat(round % 20 == 0 ? 44100 : 48000, 16, 6, 0x3F), STATUS_SUCCESS);
    }
    p.ProcessPcm(buffer.bytes.data(), static_cast<ULONG>(buffer.bytes.size()));
    p.ProcessFloat(floats.data(), 480, floats.data());
  }
  setter.join();
  EXPECT_EQ(p.Parameters().OutputModeIndex(), manager->GetOutputMode());
  EXPECT_EQ(p.Work().filterSet.Get(), manager->GetFilterSet());
}

}  // namespace
}  // namespace ambr
