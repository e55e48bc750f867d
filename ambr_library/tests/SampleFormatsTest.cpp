/*
 * Checks the sample codecs and the float path's scaling against worked values, then their run
 * conversions against the one-sample ones. The tables fix the actual numbers, so the run tests
 * need only show agreement and rely on the tables for correctness. In those tables an integer
 * codec reads by dividing by 2^(bits - 1) but writes by multiplying by 2^(bits - 1) - 1, so full
 * scale fits, while the float path uses the same power of two both ways.
 */
#include "ambr_library/SampleFormats.h"
#include "ambr_library/tests/NonFinite.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace ambr {
namespace {

using testing::kNaN;
using testing::kInf;

using Bytes = std::vector<BYTE>;

// Sample bytes are listed as they lie in memory, least significant first, so {0x00, 0x40} is
// 0x4000.
struct ReadCase {
  Bytes bytes;
  float value;
};
struct WriteCase {
  float value;
  Bytes bytes;
};

template <typename Codec>
void Check(const std::vector<ReadCase>& reads, const std::vector<WriteCase>& writes) {
  for (const ReadCase& c : reads) {
    ASSERT_EQ(c.bytes.size(), Codec::kBytes);
    EXPECT_EQ(Codec::Read(c.bytes.data()), c.value) << "reading " << int(c.bytes.back());
  }
  for (const WriteCase& c : writes) {
    // One guard byte follows the sample, so a Write that stores too many bytes changes 0xEE and
    // fails below.
    Bytes out(Codec::kBytes + 1, 0xEE);
    Codec::Write(out.data(), c.value);
    EXPECT_EQ(Bytes(out.begin(), out.end() - 1), c.bytes) << "writing " << c.value;
    EXPECT_EQ(out.back(), 0xEE) << "wrote past the sample";
  }
}

TEST(SampleFormats, EightBitIsUnsignedAroundOneHundredAndTwentyEight) {
  // The offset is added before truncation: -0.5 gives -63.5 + 128 = 64.5 and so 64, where
  // truncating -63.5 first would give 65.
  Check<Pcm8>({{{128}, 0.0f}, {{0}, -1.0f}, {{255}, 127.0f / 128.0f}, {{192}, 0.5f}},
              {{0.0f, {128}},
               {1.0f, {255}},
               {-1.0f, {1}},
               {1.5f, {255}},
               {-1.5f, {1}},
               {0.5f, {191}},  // 63.5 + 128, truncated
               {-0.5f, {64}},  // -63.5 + 128, truncated
               {kNaN, {128}},
               {kInf, {255}}});
  BYTE silence = 0;
  Pcm8::WriteSilence(&silence);
  EXPECT_EQ(silence, 128);
}

TEST(SampleFormats, SixteenBit) {
  // The lowest code, 0x8000, is read as -1.0 but not written: values at or below -1.0 give -32767,
  // bytes 0x01 0x80.
  Check<Pcm16>({{{0x00, 0x00}, 0.0f}, {{0x00, 0x80}, -1.0f}, {{0xFF, 0x7F}, 32767.0f / 32768.0f}, {{0x00, 0x40}, 0.5f}},
               {{0.0f, {0x00, 0x00}},
                {1.0f, {0xFF, 0x7F}},
                {-1.0f, {0x01, 0x80}},  // -32767
                {1.5f, {0xFF, 0x7F}},
                {-3.0f, {0x01, 0x80}},
                {0.5f, {0xFF, 0x3F}},  // 16383.5, truncated
                {-kInf, {0x01, 0x80}},
                {kNaN, {0x00, 0x00}}});
}

TEST(SampleFormats, TwentyFourBitIsSignExtendedAndNeverWraps) {
  // Three 0xFF bytes must read as one step below zero; without extending bit 23 they would be
  // 16777215, or nearly 2.0. Writing 0.25 gives 0.25 * 8388607 = 2097151.75, truncated to
  // 0x1FFFFF.
  Check<Pcm24>({{{0x00, 0x00, 0x00}, 0.0f},
                {{0x00, 0x00, 0x80}, -1.0f},
                {{0xFF, 0xFF, 0x7F}, 8388607.0f / 8388608.0f},
                {{0xFF, 0xFF, 0xFF}, -1.0f / 8388608.0f}},
               {{1.5f, {0xFF, 0xFF, 0x7F}},  // 2^23 - 1
                {1.0f, {0xFF, 0xFF, 0x7F}},
                {-1.0f, {0x01, 0x00, 0x80}},
                {-1.0f / 8388608.0f, {0x00, 0x00, 0x00}},  // -0.99999988, truncated toward zero
                {0.25f, {0xFF, 0xFF, 0x1F}},
                {kNaN, {0x00, 0x00, 0x00}}});
}

TEST(SampleFormats, ThirtyTwoBitSaturates) {
  // Single precision cannot hold 2147483647: a product rounded to 2^31 would not fit the integer,
  // so the cases from 1.0 upwards all expect 0x7FFFFFFF.
  Check<Pcm32>({{{0x00, 0x00, 0x00, 0x80}, -1.0f},
                {{0x00, 0x00, 0x00, 0x40}, 0.5f},
                {{0x00, 0x00, 0x00, 0x00}, 0.0f},
                {{0xFF, 0xFF, 0xFF, 0x7F}, 1.0f}},  // 2147483647 rounds to 2^31 in single precision
               {{1.0f, {0xFF, 0xFF, 0xFF, 0x7F}},   // 2147483647
                {2.0f, {0xFF, 0xFF, 0xFF, 0x7F}},
                {kInf, {0xFF, 0xFF, 0xFF, 0x7F}},
                {-1.0f, {0x01, 0x00, 0x00, 0x80}},
                {-kInf, {0x01, 0x00, 0x00, 0x80}},
                {kNaN, {0x00, 0x00, 0x00, 0x00}}});
}

// Every 16-bit value goes in and out without wrapping, one step nearer zero at most.
TEST(SampleFormats, SixteenBitRoundTripStaysWithinOneStep) {
  // The write scale is one less than the read scale, so 16384 reads as 0.5 and comes back as
  // 16383, and -32768 comes back as -32767.
  for (int v = -32768; v <= 32767; ++v) {
    const BYTE in[2] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
    BYTE out[2];
    Pcm16::Write(out, Pcm16::Read(in));
    const int back = static_cast<std::int16_t>(out[0] | out[1] << 8);
    ASSERT_LE(std::abs(back - v), 1) << v;
    // Rules out a step away from zero, which the distance check alone would let through.
    ASSERT_LE(std::abs(back), std::abs(v)) << v;
  }
}

TEST(SampleFormats, FloatPathScalesClampsAndTruncates) {
  struct Case {
    USHORT bits;
    float plane;
    float written;
  };
  // This is 2147479552, which a float holds exactly because neighbours just below 2^31 are 128
  // apart. Both 32-bit limits use it, whereas the narrower widths reach their full negative value,
  // such as -32768.
  const float big32 = 2147483648.0f - 4096.0f;
  const Case cases[] = {
      {16, 0.0f, 0.0f},
      {16, 0.5f, 16384.0f},
      {16, 0.500012f, 16384.0f},  // 16384.39, truncated
      {16, -0.500012f, -16384.0f},
      {16, 1.0f, 32767.0f},
      {16, -1.0f, -32768.0f},
      {16, 2.0f, 32767.0f},
      {16, 1e30f, 32767.0f},
      {16, -1e30f, -32768.0f},
      {16, kInf, 32767.0f},
      {16, -kInf, -32768.0f},
      {16, kNaN, 0.0f},
      {8, 1.0f, 127.0f},
      {8, -1.0f, -128.0f},
      {8, 0.25f, 32.0f},
      {24, 1.5f, 8388607.0f},
      {24, -1.5f, -8388608.0f},
      {24, kNaN, 0.0f},
      {32, 0.5f, 1073741824.0f},
      {32, 1.0f, big32},  // 4096 short of the integer range
      {32, -1.0f, -big32},
      {32, 1e30f, big32},
      {32, -kInf, -big32},
      {32, kNaN, 0.0f},
  };
  for (const Case& c : cases) {
    // Equality takes -0.0 and 0.0 as the same, so the sign of a zero is left to the run test
    // below.
    EXPECT_EQ(FloatPathFormat(c.bits).FromPlane(c.plane), c.written) << c.bits << "-bit " << c.plane;
  }
  EXPECT_EQ(FloatPathFormat(16).ToPlane(16384.0f), 0.5f);
  EXPECT_EQ(FloatPathFormat(24).ToPlane(-8388608.0f), -1.0f);
  EXPECT_EQ(FloatPathFormat(8).ToPlane(64.0f), 0.5f);
  EXPECT_EQ(FloatPathFormat(32).ToPlane(1073741824.0f), 0.5f);
}

}  // namespace
}  // namespace ambr

namespace ambr {
namespace {

// Samples a run conversion must treat as the one-sample conversion does: the limits, just past
// them, values a single-precision product would round across an integer, zeros, NaN, infinities.
const std::vector<float> kEdgeSamples = {0.0f,         -0.0f,        1.0f,        -1.0f,       1.0000001f,
                                         -1.0000001f,  0.99999994f,  -0.99999994f, 0.5000153f, -0.5000153f,
                                         1e-30f,       -1e-30f,      3e9f,        -3e9f,       kNaN,
                                         -kNaN,        kInf,         -kInf,       0.123456f,   -0.7654321f};

// Runs of every length up to three vectors and a bit, so that whole groups and the tail are both
// compared, each sample against the codec's own conversion of it.
template <typename Codec>
void CheckRunsMatchSamples() {
  for (std::size_t count = 0; count <= 27; ++count) {
    std::vector<float> in(count);
    // There are 20 edge samples and 7 shares no factor with 20, so 20 steps visit each once;
    // adding count shifts the start, which puts a given value at different positions in the run.
    for (std::size_t i = 0; i < count; ++i) in[i] = kEdgeSamples[(i * 7 + count) % kEdgeSamples.size()];
    Bytes run(count * Codec::kBytes + 1, 0xEE);
    Codec::WriteRun(in.data(), run.data(), count);
    Bytes each(count * Codec::kBytes + 1, 0xEE);
    for (std::size_t i = 0; i < count; ++i) Codec::Write(&each[i * Codec::kBytes], in[i]);
    ASSERT_EQ(run, each) << count << " samples written";

    // -5.0 lies outside the range the codecs read, so a sample that ReadRun skips shows up as a
    // mismatch.
    std::vector<float> read(count, -5.0f);
    Codec::ReadRun(each.data(), read.data(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(read[i], Codec::Read(&each[i * Codec::kBytes])) << i;
  }
}

TEST(SampleFormats, RunsConvertAsSampleBySample) {
  CheckRunsMatchSamples<Pcm8>();
  CheckRunsMatchSamples<Pcm16>();
  CheckRunsMatchSamples<Pcm24>();
  CheckRunsMatchSamples<Pcm32>();
}

TEST(SampleFormats, FloatPathRunsConvertAsSampleBySample) {
  for (const USHORT bits : {8, 16, 24, 32}) {
    const FloatPathFormat format(bits);
    for (std::size_t count = 0; count <= 11; ++count) {
      std::vector<float> planes(count);
      std::vector<float> scaled(count);
      for (std::size_t i = 0; i < count; ++i) {
        planes[i] = kEdgeSamples[(i * 3 + count) % kEdgeSamples.size()];
        // Every width gets samples scaled by 2^31, so the narrower ones are read far beyond full
        // scale: for 16 bits, 1.0 arrives as 65536 times 32768.
        scaled[i] = planes[i] * 2147483648.0f;
      }
      std::vector<float> written(count);
      format.FromPlaneRun(planes.data(), written.data(), count);
      std::vector<float> read(count);
      format.ToPlaneRun(scaled.data(), read.data(), count);
      for (std::size_t i = 0; i < count; ++i) {
        // Bit for bit: a zero's sign counts.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(written[i]), std::bit_cast<std::uint32_t>(format.FromPlane(planes[i])))
            << bits << "-bit " << planes[i];
        const float expected = format.ToPlane(scaled[i]);
        // Only a NaN differs from itself, so two NaNs match here even when their sign or payload
        // bits differ.
        EXPECT_TRUE(std::bit_cast<std::uint32_t>(read[i]) == std::bit_cast<std::uint32_t>(expected) ||
                    (expected != expected && read[i] != read[i]))
            << bits << "-bit " << scaled[i];
      }
    }
  }
}

}  // namespace
}  // namespace ambr
