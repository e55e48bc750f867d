// The processor's output, bit for bit, over a matrix of streams: every sample width and the float
// path, every channel layout, all twelve input modes on every output layout, the three rate
// families, the effect off, a range of stage settings and host buffers of 1, 17 and 480 frames.
// Each stream's output bytes are reduced to a SHA-256 digest (computed by nettle).
//
// The table was produced by the plain scalar processor at commit d6e3cda, before any of the audio
// path was reorganised for speed: a changed digest means changed output, not a changed design.
// To regenerate it after an intended change of the output, run the test and copy the table it
// prints on failure.
#include <nettle/sha2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ambr_library/SampleFormats.h"
#include "ambr_library/AMBRManager.h"
#include "ambr_library/AmbrExports.h"
#include "platform/machine/TestMachine.h"

namespace ambr {
namespace {

// Renders a fixed list of synthetic streams through the processor and compares a hash of each
// output with a recorded table. Streams() builds the list; Render() takes one stream through a new
// manager and processor, feeds it Signal's samples in host-sized calls and hashes what comes back;
// the test then looks the digest up by the stream's Name(). That name is the only link between a
// stream and its row, so a change to its format, or to the way Streams() picks its combinations,
// needs the table changed too.
struct Layout {
  USHORT channels;
  ULONG mask;
};

// The mask has one bit for each channel except in two entries: 8 channels with the six bits of
// 0x3F, and 4 channels with the two bits of 0x3. There some channels have no bit of their own, and
// SetFormat() is still expected to succeed.
constexpr Layout kLayouts[] = {{2, 0x3}, {4, 0x33}, {6, 0x3F}, {7, 0x13F}, {8, 0x3F}, {6, 0x60F}, {4, 0x3}};

// A sample width, and whether the stream takes the float path.
struct Width {
  USHORT bits;
  // The bits count matters on the float path too, where it sets the integer scale of the samples:
  // float16 in a stream's name means 32-bit floats with full scale at 32768, not half-precision
  // numbers.
  bool floating;
};

// Seven entries, as many as kLayouts, so one running index picks fixed pairs from the two lists in
// Streams().
constexpr Width kWidths[] = {{8, false}, {16, false}, {24, false}, {32, false}, {32, true}, {16, true}, {24, true}};
constexpr ULONG kRates[] = {32000, 44100, 48000};  // families A, B and C
// 17 divides neither 1200 nor 24000, so those streams end with a short call; 480 cuts 1200 frames
// into two full calls and one of 240.
constexpr std::size_t kBuffers[] = {1, 17, 480};

struct Stream {
  Width width;
  Layout layout;
  ULONG rate;
  std::size_t buffer;  // frames per host call
  // The length also shapes the input, because Signal places its swell, quiet part and silence by
  // fractions of it.
  std::size_t frames;
  // Part of the table key: streams that differ only in their settings are told apart by this text
  // alone.
  std::string settingsName;
  std::function<void(AMBRManager&)> settings;  // applied to the manager before the format is set

  // Builds the key under which the digest is recorded, e.g. pcm16 4ch 0x33 44100 Hz buf 1, 1200
  // frames, effect on mode 0 layout 1. Whatever varies between streams has to show here, or two of
  // them would claim the same row.
  std::string Name() const {
    // snprintf cuts a longer text to 159 characters. The mode and layout stand at the end, so a
    // cut name could collide with another.
    char text[160];
    std::snprintf(text, sizeof text, "%s%u %uch 0x%X %u Hz buf %zu, %zu frames, %s", width.floating ? "float" : "pcm",
                  width.bits, layout.channels, static_cast<unsigned>(layout.mask), static_cast<unsigned>(rate), buffer,
                  frames, settingsName.c_str());
    return text;
  }
};

// A deterministic test signal without libm: a triangle in the bass and a square in the treble,
// both different on every channel, with noise; it swells past full scale (the limiter and the
// clamps work), falls quiet, then stops (the filter states decay and the guards flush them).
class Signal {
 public:
  // Takes the length of the whole stream, not of one host call, since the points where the level
  // changes are derived from it.
  explicit Signal(std::size_t frames) : frames_(frames) {}

  // Each call moves the noise on by one step, so the value depends on the calls made before as
  // well as on the arguments. Render() asks frame by frame, and channel by channel within a frame;
  // another order would give other samples and so other digests.
  double At(std::size_t frame, std::size_t channel) {
    // A linear congruential step that relies on unsigned 64-bit wrap-around, which C++ defines, so
    // the sequence does not vary with the platform.
    seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift drops the low bits, the weakest ones of such a generator, and leaves 53, which a
    // double holds exactly. Subtracting 2^52 and dividing by it maps 0 to -1 and 2^53 - 1 to just
    // under 1.
    const double noise = static_cast<double>(static_cast<std::int64_t>(seed_ >> 11) - (std::int64_t{1} << 52)) /
                         static_cast<double>(std::int64_t{1} << 52);
    // 300 frames on channel 0, 341 on channel 1, up to 587 on channel 7. Periods are counted in
    // frames, so a stream's rate does not change its samples.
    const std::size_t bassPeriod = 300 + 41 * channel;
    const std::size_t phase = frame % bassPeriod;
    // On channel 0, phase 0 gives -1, phase 75 gives 0 and phase 150 gives 1, after which it falls
    // back. An odd period peaks slightly above 1: with 341 the top is 4 * 171 / 341 - 1, about
    // 1.006.
    const double triangle = 4.0 * static_cast<double>(phase < bassPeriod / 2 ? phase : bassPeriod - phase) /
                                static_cast<double>(bassPeriod) - 1.0;
    // Integer division makes runs of equal sign: 7 frames up and 7 down on channel 0, 9 and 9 on
    // channel 1.
    const double square = (frame / (7 + 2 * channel)) % 2 == 0 ? 1.0 : -1.0;
    // The weights add up to 1, so the mix peaks close to full scale before the level is applied.
    const double v = 0.6 * triangle + 0.25 * square + 0.15 * noise;
    const std::size_t half = frames_ / 2;
    // The gain climbs from 0.1 to almost 1.4. In a stream of 1200 frames it is 0.75 at frame 300
    // and passes 1 at about frame 415, so the last part of the swell can exceed full scale.
    if (frame < half) return v * (0.1 + 1.3 * static_cast<double>(frame) / static_cast<double>(half));
    // Lasts a quarter of the stream, frames 600 to 899 of 1200. The gain drops from about 1.4 to
    // 0.05 between two frames.
    if (frame < half + frames_ / 4) return 0.05 * v;
    // The last quarter is digital silence: 300 frames in the short streams and 6000, or 125 ms at
    // 48000 Hz, in the long ones.
    return 0.0;
  }

 private:
  std::size_t frames_;
  std::uint64_t seed_ = 0x2545F4914F6CDD1DULL;
};

// Gives two lower-case digits for each byte, 64 characters in all, as the table spells them.
// Digests are compared as plain strings, so upper case would not match.
std::string Hex(const std::array<std::uint8_t, SHA256_DIGEST_SIZE>& bytes) {
  std::string text;
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

// Hashes the output of one stream piece by piece. SHA-256 depends on the bytes and their order and
// not on where the pieces are split, so calls of 1 and of 480 frames that yield the same output
// yield the same digest.
class Digest {
 public:
  Digest() { sha256_init(&context_); }
  void Add(const BYTE* bytes, std::size_t count) { sha256_update(&context_, count, bytes); }
  // Works on the bit pattern, so values that compare equal can still differ here: 0.0 and -0.0
  // give different digests. 1.0f goes in as the bytes 00 00 80 3F.
  void Add(const float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      BYTE bytes[4];
      StoreLittleEndian(bytes, std::bit_cast<std::uint32_t>(samples[i]), 4);
      Add(bytes, 4);
    }
  }
  // Ends the hash. sha256_digest also resets the context, so a second call would return the digest
  // of no data, and a later Add() would begin a new hash.
  std::string Hex() {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> bytes{};
    sha256_digest(&context_, bytes.size(), bytes.data());
    // The qualification is needed: inside the class, plain Hex finds this member, which hides the
    // free function.
    return ambr::Hex(bytes);
  }

 private:
  sha256_ctx context_;
};

// Declared ahead because the long table stands at the end, after the test that reads it.
const std::map<std::string, std::string>& ExpectedDigests();

// A manager of its own for each stream, so that no setting leaks from one stream to the next.
std::string Render(const Stream& s) {
  AMBRManager* manager = CreateAMBRManager();
  s.settings(*manager);
  AMBRProcessorBase& p = *manager->CreateProcessor();
  // An EXPECT and not an ASSERT: a refused format is reported, and the function still reaches the
  // releases below.
  EXPECT_EQ(p.SetFormat(s.rate, s.width.bits, s.layout.channels, s.layout.mask), STATUS_SUCCESS);
  const std::size_t channels = s.layout.channels;
  // Full scale of the width: 128 at 8 bits, 32768 at 16, 8388608 at 24 and 2147483648 at 32.
  const double scale = std::ldexp(1.0, s.width.bits - 1);
  Signal signal(s.frames);
  // The whole stream is generated before the first call to the processor, so the way it is cut
  // into buffers has no influence on the input. Samples are interleaved: channel c of frame f is
  // at f * channels + c.
  std::vector<double> samples(s.frames * channels);
  for (std::size_t f = 0; f < s.frames; ++f) {
    for (std::size_t c = 0; c < channels; ++c) samples[f * channels + c] = signal.At(f, c);
  }
  Digest digest;
  for (std::size_t done = 0; done < s.frames; done += s.buffer) {
    // The last call takes what is left: with 17-frame buffers, 1200 frames make 70 full calls and
    // one of 10.
    const std::size_t frames = std::min(s.buffer, s.frames - done);
    const double* in = &samples[done * channels];
    const std::size_t count = frames * channels;
    if (s.width.floating) {
      // On the integer scale of the width, whole numbers, sometimes beyond full scale.
      std::vector<float> input(count);
      std::vector<float> output(count);
      // Nothing is clamped: 1.2 at 16 bits becomes 39321, above full scale. Up to 24 bits the
      // whole numbers fit a float exactly; at 32 bits the cast rounds large ones to the nearest
      // float, which at that size is still whole.
      for (std::size_t i = 0; i < count; ++i) input[i] = static_cast<float>(std::trunc(in[i] * scale));
      // The length is in frames here, while ProcessPcm() below takes bytes. Input and output are
      // separate buffers; the PCM path overwrites its own.
      p.ProcessFloat(input.data(), static_cast<ULONG>(frames), output.data());
      digest.Add(output.data(), count);
    } else {
      const std::size_t width = s.width.bits / 8;
      std::vector<BYTE> pcm(count * width);
      for (std::size_t i = 0; i < count; ++i) {
        // Integer samples cannot go past full scale, so the swell is cut off flat: 1.2 becomes
        // 1.0, or 32767 at 16 bits. Multiplying by scale - 1 keeps the top value inside the type,
        // and the lowest code, -32768, is not produced.
        const double limited = std::clamp(in[i], -1.0, 1.0) * (scale - 1.0);
        // The cast drops the fraction towards zero. Eight-bit samples are unsigned with silence at
        // 128, so -127 to 127 becomes 1 to 255.
        const auto value = static_cast<std::int64_t>(limited) + (width == 1 ? 128 : 0);
        StoreLittleEndian(&pcm[i * width], value, width);
      }
      p.ProcessPcm(pcm.data(), static_cast<ULONG>(pcm.size()));
      digest.Add(pcm.data(), pcm.size());
    }
  }
  p.Release();
  manager->Release();
  return digest.Hex();
}

using Settings = std::function<void(AMBRManager&)>;

// Builds a stream's settings: mode, then layout, then the optional extra step. The function it
// returns is called later, from Render(), so it captures all three by value; a reference to an
// argument would dangle by then.
Settings ModeAndLayout(LONG mode, LONG layout, Settings more = {}) {
  return [=](AMBRManager& m) {
    // ASSERT_EQ returns only from this lambda. After a failure the remaining settings are skipped,
    // but Render() carries on with what was set.
    ASSERT_EQ(m.SetAMBRMode(mode), STATUS_SUCCESS);
    ASSERT_EQ(m.SetOutputMode(layout), STATUS_SUCCESS);
    // An empty std::function tests as false; calling it would throw std::bad_function_call.
    if (more) more(m);
  };
}

std::string Named(const char* what, LONG mode, LONG layout) {
  return std::string(what) + " mode " + std::to_string(mode) + " layout " + std::to_string(layout);
}

// Builds the list in four groups. Going by the table's names there are 12 * 9 = 108 streams with
// the effect on, 12 with it off, 9 settings on two paths for 18, and 6 long ones, 144 in all. The
// first three groups pick by one running index, so adding a stream to an early group changes the
// rates, buffers and names of the later ones that use it.
std::vector<Stream> Streams() {
  std::vector<Stream> streams;
  // Every input mode on every output layout; widths, channel layouts, families and buffers
  // turn over at different paces, so each meets many of the others.
  std::size_t i = 0;
  for (LONG mode = 0; mode < dsp::kInputModeCount; ++mode) {
    for (LONG layout = 0; layout < kOutputModeCount; ++layout, ++i) {
      // Width and channel layout both go by i % 7 and keep fixed pairs in this group, e.g. pcm8
      // with 2ch 0x3. Stream i = 13, mode 1 layout 4, gets float24 and 4ch 0x3 from 13 % 7 = 6,
      // 48000 Hz from (13 + 1) % 3 = 2, and buffer 1 from 13 / 4 = 3 and 3 % 3 = 0. The i / 9 term
      // is there because 9 is a multiple of 3: with i % 3 alone, an output layout would meet the
      // same rate in every mode.
      streams.push_back({kWidths[i % std::size(kWidths)], kLayouts[i % std::size(kLayouts)],
                         kRates[(i + i / 9) % std::size(kRates)], kBuffers[(i / 4) % std::size(kBuffers)], 1200,
                         Named("effect on", mode, layout), ModeAndLayout(mode, layout)});
    }
  }
  // The passive downmix of every mode.
  for (LONG mode = 0; mode < dsp::kInputModeCount; ++mode, ++i) {
    // One output layout for each mode instead of all nine; modes 9, 10 and 11 start again at
    // layouts 0, 1 and 2.
    const LONG layout = mode % kOutputModeCount;
    // The shift by 3 makes other pairs of width and channel layout than the group above: i starts
    // at 108, where 108 % 7 = 3 gives pcm32 and 111 % 7 = 6 gives 4ch 0x3. Rate and buffer both
    // use i % 3 here, so 32000 Hz goes with 1 frame, 44100 with 17 and 48000 with 480.
    streams.push_back({kWidths[i % std::size(kWidths)], kLayouts[(i + 3) % std::size(kLayouts)],
                       kRates[i % std::size(kRates)], kBuffers[i % std::size(kBuffers)], 1200,
                       Named("effect off", mode, layout), ModeAndLayout(mode, layout, [](AMBRManager& m) {
                         ASSERT_EQ(m.SetEnable(0), STATUS_SUCCESS);
                         ASSERT_EQ(m.SetDownmixGain(0.9f), STATUS_SUCCESS);
                       })});
  }
  // Stage settings, each on the stereo path and on the general path at 5.1.
  const std::pair<const char*, Settings> settings[] = {
      {"gains", [](AMBRManager& m) {
         // Only the label above reaches the stream's name. If a value here changes, the name stays
         // and the output is still compared with the old row.
         ASSERT_EQ(m.SetInputGain(1.0f), STATUS_SUCCESS);
         ASSERT_EQ(m.SetOutputGain(0.5f), STATUS_SUCCESS);
         ASSERT_EQ(m.SetSurroundLevel(1.0f), STATUS_SUCCESS);
       }},
      {"surround level 0", [](AMBRManager& m) { ASSERT_EQ(m.SetSurroundLevel(0.0f), STATUS_SUCCESS); }},
      {"lowvane front off, crispel front off", [](AMBRManager& m) {
         ASSERT_EQ(m.SetLowvaneFrontEnable(0), STATUS_SUCCESS);
         ASSERT_EQ(m.SetCrispelFrontEnable(0), STATUS_SUCCESS);
       }},
      {"lowvane size 7 level 1, crispel front 1", [](AMBRManager& m) {
         ASSERT_EQ(m.SetLowvaneSize(7), STATUS_SUCCESS);
         ASSERT_EQ(m.SetLowvaneFrontLevel(1.0f), STATUS_SUCCESS);
         ASSERT_EQ(m.SetCrispelFrontLevel(1.0f), STATUS_SUCCESS);
       }},
      {"lowvane sub off, filter set 3", [](AMBRManager& m) {
         ASSERT_EQ(m.SetLowvaneSubEnable(0), STATUS_SUCCESS);
         // Filter sets 1, 2 and 3 each appear in one entry of this list, together with a change to
         // a lowvane stage; streams outside those entries keep the set the manager starts with.
         ASSERT_EQ(m.SetFilterSet(3), STATUS_SUCCESS);
       }},
      {"lowvane sub size 4 level 0, filter set 1", [](AMBRManager& m) {
         ASSERT_EQ(m.SetLowvaneSubSize(4), STATUS_SUCCESS);
         ASSERT_EQ(m.SetLowvaneSubLevel(0.0f), STATUS_SUCCESS);
         ASSERT_EQ(m.SetFilterSet(1), STATUS_SUCCESS);
       }},
      {"lowvane front off, filter set 2", [](AMBRManager& m) {
         ASSERT_EQ(m.SetLowvaneFrontEnable(0), STATUS_SUCCESS);
         ASSERT_EQ(m.SetFilterSet(2), STATUS_SUCCESS);
       }},
      {"centre stages off", [](AMBRManager& m) {
         ASSERT_EQ(m.SetCrispelCenterEnable(0), STATUS_SUCCESS);
         ASSERT_EQ(m.SetVantorEnable(0), STATUS_SUCCESS);
       }},
      {"centre stages at full level", [](AMBRManager& m) {
         ASSERT_EQ(m.SetCrispelCenterLevel(1.0f), STATUS_SUCCESS);
         ASSERT_EQ(m.SetVantorLevel(1.0f), STATUS_SUCCESS);
       }},
  };
  // One input format and mode, with the output layouts it takes in turn.
  struct Path {
    Width width;
    Layout layout;
    LONG mode;
    std::vector<LONG> layouts;
  };
  const Path paths[] = {{{16, false}, {2, 0x3}, 1, {0, 1, 2}}, {{32, true}, {6, 0x3F}, 6, {8, 6, 3}}};
  // Four channels carry the centre and subwoofer outputs too.
  const Path settingsPaths[] = {{{16, false}, {4, 0x3}, 1, {0, 1, 2}}, paths[1]};
  for (const auto& [name, apply] : settings) {
    for (const Path& path : settingsPaths) {
      // i enters this loop at 120, an even number, so i / 2 is the same for both paths of a
      // setting. The gains entry has i = 120 and 121 and index 60 % 3 = 0, which gives layout 0 on
      // the first path and 8 on the second; the next setting takes index 1, layouts 1 and 6.
      const LONG layout = path.layouts[(i / 2) % path.layouts.size()];
      // The rate turns over every three streams and the buffer on each one: i = 122 gives 40 % 3 =
      // 1, or 44100 Hz, and 122 % 3 = 2, or 480 frames.
      streams.push_back({path.width, path.layout, kRates[(i / 3) % std::size(kRates)], kBuffers[i % std::size(kBuffers)],
                         1200, Named(name, path.mode, layout), ModeAndLayout(path.mode, layout, apply)});
      ++i;
    }
  }
  // The host's buffer sizes on the benchmark's two streams, long enough for the filter states to
  // decay to nothing after the signal stops.
  for (std::size_t buffer : kBuffers) {
    // Only the buffer size differs between the three streams of one path; their input samples are
    // the same. In the table the three pcm16 rows hold one digest, so that output does not depend
    // on how the host cuts the stream.
    for (const Path& path : paths) {
      streams.push_back({path.width, path.layout, 48000, buffer, 24000, Named("long", path.mode, path.layouts[0]),
                         ModeAndLayout(path.mode, path.layouts[0])});
    }
  }
  return streams;
}

// Renders the streams in turn and compares each with its row. ADD_FAILURE records a mismatch
// without leaving the loop, so a single run reports all changed streams and collects the whole
// replacement table.
TEST(ProcessorDigest, EveryStreamRendersAsItAlwaysHas) {
  platform::TestMachine machine;
  const std::map<std::string, std::string>& expected = ExpectedDigests();
  // Filled for matching streams too, because the printed text replaces the table as a whole.
  std::string table;
  std::size_t mismatches = 0;
  const std::vector<Stream> streams = Streams();
  for (const Stream& s : streams) {
    // Puts the stream's name on failures raised inside Render() and the settings lambdas, whose
    // own messages do not say which stream they serve.
    SCOPED_TRACE(s.Name());
    const std::string digest = Render(s);
    table += "      {\"" + s.Name() + "\",\n       \"" + digest + "\"},\n";
    const auto found = expected.find(s.Name());
    // A stream with no row counts as a mismatch as well. The comparison with end() comes first,
    // since found must not be dereferenced in that case.
    if (found == expected.end() || found->second != digest) {
      ADD_FAILURE() << (found == expected.end() ? "no digest recorded" : "digest changed");
      ++mismatches;
    }
  }
  // Two streams with the same name would trip this as well: they share one row, while the list
  // counts both.
  EXPECT_EQ(expected.size(), streams.size()) << "streams recorded but no longer rendered";
  if (mismatches != 0) std::printf("the digests of this build:\n%s", table.c_str());
}

// Maps a stream's Name() to its digest. Different names may hold equal digests: the pcm8 2ch
// streams of mode 0 with layouts 0 and 7 have the same output, though their rates and buffers
// differ.
const std::map<std::string, std::string>& ExpectedDigests() {
  // Built on the first call and kept until the program ends, so the reference held by the test
  // stays valid.
  static const std::map<std::string, std::string> digests = {
      {"pcm8 2ch 0x3 32000 Hz buf 1, 1200 frames, effect on mode 0 layout 0",
       "8e1c1740278528dadbfa9d99795c9359d901e1f52f549ae15db24f926ed48a00"},
      {"pcm16 4ch 0x33 44100 Hz buf 1, 1200 frames, effect on mode 0 layout 1",
       "e9a15a094703faaea3fdf53af7e04da21717008ab4bb228799712b2fced03c65"},
      {"pcm24 6ch 0x3F 48000 Hz buf 1, 1200 frames, effect on mode 0 layout 2",
       "c834e4c5fd23a3af70ef5d2f3ff0e0e3b5eb4b156ea2009d5167b3a63a5b22e1"},
      {"pcm32 7ch 0x13F 32000 Hz buf 1, 1200 frames, effect on mode 0 layout 3",
       "685cf4f2b39a431850a80484670136b57cd2bc4471c4f83be676cfd70884dccb"},
      {"float32 8ch 0x3F 44100 Hz buf 17, 1200 frames, effect on mode 0 layout 4",
       "5d77d6eb963a42af272a09ed9c827f99902ceadda90fe648d6ab6f877524804a"},
      {"float16 6ch 0x60F 48000 Hz buf 17, 1200 frames, effect on mode 0 layout 5",
       "54e2b6f37e1061a668e3acea9ef300436594711648e21fa671979a3587b11bc2"},
      {"float24 4ch 0x3 32000 Hz buf 17, 1200 frames, effect on mode 0 layout 6",
       "310b1cdb8dbb3c357c4906c116a175b766fb82e7a76a6cf57af54e3481d9cb90"},
      {"pcm8 2ch 0x3 44100 Hz buf 17, 1200 frames, effect on mode 0 layout 7",
       "8e1c1740278528dadbfa9d99795c9359d901e1f52f549ae15db24f926ed48a00"},
      {"pcm16 4ch 0x33 48000 Hz buf 480, 1200 frames, effect on mode 0 layout 8",
       "e9a15a094703faaea3fdf53af7e04da21717008ab4bb228799712b2fced03c65"},
      {"pcm24 6ch 0x3F 44100 Hz buf 480, 1200 frames, effect on mode 1 layout 0",
       "e57839a5a6cd41e9e84eab7f6395c5627ee808a9defd161eea5acb1ce7dc6759"},
      {"pcm32 7ch 0x13F 48000 Hz buf 480, 1200 frames, effect on mode 1 layout 1",
       "c1703312244c6ce575d8817df090a50c26d25725f998f80ce1b27d05a06141a6"},
      {"float32 8ch 0x3F 32000 Hz buf 480, 1200 frames, effect on mode 1 layout 2",
       "9d1a56bd2b82587b9a49eda35981a1bfd335c9741c9e27b7499c94d6e6df5296"},
      {"float16 6ch 0x60F 44100 Hz buf 1, 1200 frames, effect on mode 1 layout 3",
       "2334d7c884ab5df9b4bdbffa9965c712a747319005f91d12003f81db044a40b5"},
      {"float24 4ch 0x3 48000 Hz buf 1, 1200 frames, effect on mode 1 layout 4",
       "52d2453dc11a3235fa6773ed7097c20da8c3016fbc4dbff60146fd306f2b9b51"},
      {"pcm8 2ch 0x3 32000 Hz buf 1, 1200 frames, effect on mode 1 layout 5",
       "c7118b1104cef558118e590a59190b01a45c3902263619ec935f9ec7e5fce2e1"},
      {"pcm16 4ch 0x33 44100 Hz buf 1, 1200 frames, effect on mode 1 layout 6",
       "2fd2974521af96cfbe3628b79c0d3ecf1029ecab1b7d1f42485d3037ea63398e"},
      {"pcm24 6ch 0x3F 48000 Hz buf 17, 1200 frames, effect on mode 1 layout 7",
       "e9b36a40338cb43a34873bfc29b8aa7df01ae78d62715e30a51bbda4557ae129"},
      {"pcm32 7ch 0x13F 32000 Hz buf 17, 1200 frames, effect on mode 1 layout 8",
       "9879534eeeeead2aa28afcebaaf0acedceb81614b5e113941747cce69454d6db"},
      {"float32 8ch 0x3F 48000 Hz buf 17, 1200 frames, effect on mode 2 layout 0",
       "47b335763ddf9245040066483849259ba6cf1ec283e9e8e0a6c551fbd0e197bb"},
      {"float16 6ch 0x60F 32000 Hz buf 17, 1200 frames, effect on mode 2 layout 1",
       "0aa5f2fa11e0235771b647744f6119ef93f1ab760708bedf79db64e434c855b0"},
      {"float24 4ch 0x3 44100 Hz buf 480, 1200 frames, effect on mode 2 layout 2",
       "3181fd3a56db9255be90cbdfaafff472e428f43f7d362227a801ab0aa3f7f25a"},
      {"pcm8 2ch 0x3 48000 Hz buf 480, 1200 frames, effect on mode 2 layout 3",
       "e7bb80eb1c536c740f82b0f7c9159fbbd188ceb589616c0bde1442c64c5c979a"},
      {"pcm16 4ch 0x33 32000 Hz buf 480, 1200 frames, effect on mode 2 layout 4",
       "36a381bd8a1af3a7b06c881e9f0b5dbc1f455c75286b3257f961b85dd90c74e3"},
      {"pcm24 6ch 0x3F 44100 Hz buf 480, 1200 frames, effect on mode 2 layout 5",
       "b9261e391712d56573313c1988cb17890280c104153ae8080b62fd6414e2b996"},
      {"pcm32 7ch 0x13F 48000 Hz buf 1, 1200 frames, effect on mode 2 layout 6",
       "4014a2fb9e780bdb07cfce0fb8f0a5b10d8088ef603e21d7070f2127ba9b85c7"},
      {"float32 8ch 0x3F 32000 Hz buf 1, 1200 frames, effect on mode 2 layout 7",
       "47caca1d5fda24dd24033d54a5523fa6fc8d5fd3e4427b0fc7def812a85cc733"},
      {"float16 6ch 0x60F 44100 Hz buf 1, 1200 frames, effect on mode 2 layout 8",
       "b6fa848728c54a70450a43cc302d83c8e3dca69410df2a0f924530a91ba9579e"},
      {"float24 4ch 0x3 32000 Hz buf 1, 1200 frames, effect on mode 3 layout 0",
       "b8302618b68eac0828c367a2a2390b02c0ed028e94ce25d580c6851df0da8f9b"},
      {"pcm8 2ch 0x3 44100 Hz buf 17, 1200 frames, effect on mode 3 layout 1",
       "3d561ebd79b05e40b36ab8ff806167b26ebc73e8d46681259948b13587e72fb2"},
      {"pcm16 4ch 0x33 48000 Hz buf 17, 1200 frames, effect on mode 3 layout 2",
       "1ebc2c1f919150923374a90df261167ec2c4ee69999410b409f913983de2fdd9"},
      {"pcm24 6ch 0x3F 32000 Hz buf 17, 1200 frames, effect on mode 3 layout 3",
       "87adda25ac1c3beebb489e1e8f7ad4e619e29bec6f3f40acbbd6f679bc9ba3de"},
      {"pcm32 7ch 0x13F 44100 Hz buf 17, 1200 frames, effect on mode 3 layout 4",
       "b3c2f2d9e8be5fc998b461b267beb0bec4c62a1b30329963b5e20ac753dde34f"},
      {"float32 8ch 0x3F 48000 Hz buf 480, 1200 frames, effect on mode 3 layout 5",
       "819a5dcd0c051ee70ae8a5ba6a10b55bb78e94c3facb55d37182f3ef0936a584"},
      {"float16 6ch 0x60F 32000 Hz buf 480, 1200 frames, effect on mode 3 layout 6",
       "03575382cc907b4cbba77117f70ece955082338e33e9f12041b6c1be22ec41a5"},
      {"float24 4ch 0x3 44100 Hz buf 480, 1200 frames, effect on mode 3 layout 7",
       "468204b0e320bb10588ab1154546bfba6f844041733bc329588987ef3019e142"},
      {"pcm8 2ch 0x3 48000 Hz buf 480, 1200 frames, effect on mode 3 layout 8",
       "e7bb80eb1c536c740f82b0f7c9159fbbd188ceb589616c0bde1442c64c5c979a"},
      {"pcm16 4ch 0x33 44100 Hz buf 1, 1200 frames, effect on mode 4 layout 0",
       "43d02cc6395636014d3579ab7c69b3451c6ce4941f2450f168efcfb065e16fda"},
      {"pcm24 6ch 0x3F 48000 Hz buf 1, 1200 frames, effect on mode 4 layout 1",
       "1a2900820b719adb6b1e5b4a06fccb36ce10bcd4fc83cbe3b1db40b3af0a9235"},
      {"pcm32 7ch 0x13F 32000 Hz buf 1, 1200 frames, effect on mode 4 layout 2",
       "a8e25b5b9dfb3ac5b1889176269ab6a58295e63bacf14a0bcd4a49ba8bc3b52b"},
      {"float32 8ch 0x3F 44100 Hz buf 1, 1200 frames, effect on mode 4 layout 3",
       "f574a9d6d6fae6949acff07031f374ff6ab907ebc83ddca302316bf7c2842cde"},
      {"float16 6ch 0x60F 48000 Hz buf 17, 1200 frames, effect on mode 4 layout 4",
       "70509b2d66761126b372d3a615f23c025ff05b85c8b580ff473ad23d59f6ea20"},
      {"float24 4ch 0x3 32000 Hz buf 17, 1200 frames, effect on mode 4 layout 5",
       "182c008bb3140523a059bb90ca9defc0bc67af5d1fb47a443cb5ad73c116f38e"},
      {"pcm8 2ch 0x3 44100 Hz buf 17, 1200 frames, effect on mode 4 layout 6",
       "2b8bb1b4ea538ba80039851673e6aabe7b9da1e7dba9f42641532e964532e7b5"},
      {"pcm16 4ch 0x33 48000 Hz buf 17, 1200 frames, effect on mode 4 layout 7",
       "d10ecfcd977d4ff35671920e5df39ae6d1a2dbd5b1053f160f5c7760013e78b6"},
      {"pcm24 6ch 0x3F 32000 Hz buf 480, 1200 frames, effect on mode 4 layout 8",
       "89d3d970e89e3e3eee7f1bf76083a1b83e61da8da3fef28363369bf992a82cd9"},
      {"pcm32 7ch 0x13F 48000 Hz buf 480, 1200 frames, effect on mode 5 layout 0",
       "19d52fddae65352d09fb8dac9c2cb07e386a79f0d87e06e9ff4fb468a3c4bb9e"},
      {"float32 8ch 0x3F 32000 Hz buf 480, 1200 frames, effect on mode 5 layout 1",
       "37350d982e3cd51ba88df07c97418e8a5dd79a9296de4466a811cb7fcc18d7ba"},
      {"float16 6ch 0x60F 44100 Hz buf 480, 1200 frames, effect on mode 5 layout 2",
       "7d41b784054d40c294b42ea04762fa68296a89a0fd8adf91f57d6930049a199a"},
      {"float24 4ch 0x3 48000 Hz buf 1, 1200 frames, effect on mode 5 layout 3",
       "def47bb6b84d2c6ca622af0256393183472f67d93a39851a0d4eb7d1cac01273"},
      {"pcm8 2ch 0x3 32000 Hz buf 1, 1200 frames, effect on mode 5 layout 4",
       "7d1b06586357605515b833d89123a26ace5a5bb0bfe004fd8e9d26cf82a478ea"},
      {"pcm16 4ch 0x33 44100 Hz buf 1, 1200 frames, effect on mode 5 layout 5",
       "277e183dd687bb7039e1adde099b85a6ca6f723bf7d274fc2f486793cbd50d05"},
      {"pcm24 6ch 0x3F 48000 Hz buf 1, 1200 frames, effect on mode 5 layout 6",
       "8a52dd81b94d5690400c45dacdb5125a143c231a89be5bf8368f85131dab0a76"},
      {"pcm32 7ch 0x13F 32000 Hz buf 17, 1200 frames, effect on mode 5 layout 7",
       "8342d3647a6db135e2f8c5bb8efd4ec06e3d53c95fb7a1ce8cee4adfe2b22a11"},
      {"float32 8ch 0x3F 44100 Hz buf 17, 1200 frames, effect on mode 5 layout 8",
       "71a5315c6aea98a1a79cf9b38e8dd1131098be0cc5c113ad4aea0f30083a4fad"},
      {"float16 6ch 0x60F 32000 Hz buf 17, 1200 frames, effect on mode 6 layout 0",
       "19a7dbda95d3e1a688bba2d622e3cba70c4d3e6299e02d49e5822839408d583c"},
      {"float24 4ch 0x3 44100 Hz buf 17, 1200 frames, effect on mode 6 layout 1",
       "61429f55c2609c3e09bbe2081006fa7e260b7e1785cb7655d4a0d45d763e2572"},
      {"pcm8 2ch 0x3 48000 Hz buf 480, 1200 frames, effect on mode 6 layout 2",
       "b8a9c85c6c27d734ea9c9adc63f63727246b1656582b0a466307148595c14a40"},
      {"pcm16 4ch 0x33 32000 Hz buf 480, 1200 frames, effect on mode 6 layout 3",
       "c9fe11c651e8e294b2be13c3f4b3fbba48fd35bf8057553a8ca80ea41238371b"},
      {"pcm24 6ch 0x3F 44100 Hz buf 480, 1200 frames, effect on mode 6 layout 4",
       "36601277f2e049337e74225a5172171f850295dbd549c87495a26fddafa79d2b"},
      {"pcm32 7ch 0x13F 48000 Hz buf 480, 1200 frames, effect on mode 6 layout 5",
       "192c3640c02a9c3f22b03b78dc5bee33ab2d77de0ab5de79806a00fc55cd1908"},
      {"float32 8ch 0x3F 32000 Hz buf 1, 1200 frames, effect on mode 6 layout 6",
       "504f6880f0b73cbafad6895d868cc13ae50a0f4497a54d4da2aa1cb99ad9590e"},
      {"float16 6ch 0x60F 44100 Hz buf 1, 1200 frames, effect on mode 6 layout 7",
       "b597c975f8ad93700c9092ce931262beaa775c18b0a1a6fd89bcfa61b3c0acf9"},
      {"float24 4ch 0x3 48000 Hz buf 1, 1200 frames, effect on mode 6 layout 8",
       "a7686ea5430a446518adab02482ca1b218b93944c3def8b2f4440988d0a69ed5"},
      {"pcm8 2ch 0x3 44100 Hz buf 1, 1200 frames, effect on mode 7 layout 0",
       "2b8bb1b4ea538ba80039851673e6aabe7b9da1e7dba9f42641532e964532e7b5"},
      {"pcm16 4ch 0x33 48000 Hz buf 17, 1200 frames, effect on mode 7 layout 1",
       "acfae8c6a4fde76dc437e8b19d6dc581af91e2a7ffeea238ac70e1e2adb21b3d"},
      {"pcm24 6ch 0x3F 32000 Hz buf 17, 1200 frames, effect on mode 7 layout 2",
       "d096ab19543932cb1274428328dab230ca8cc44525edc70933307f7376c06d22"},
      {"pcm32 7ch 0x13F 44100 Hz buf 17, 1200 frames, effect on mode 7 layout 3",
       "9e8ef490815f055e605c5aed35d408660153dd9ac333709462c15b91e1675d56"},
      {"float32 8ch 0x3F 48000 Hz buf 17, 1200 frames, effect on mode 7 layout 4",
       "96b891a596c9ae6579d603cd96711439c9e71293f22cf9e30b82352898c088c8"},
      {"float16 6ch 0x60F 32000 Hz buf 480, 1200 frames, effect on mode 7 layout 5",
       "4e28d7657bf41826716f3c7f36595da7a2beb3e92ceed148e224097c96df01c4"},
      {"float24 4ch 0x3 44100 Hz buf 480, 1200 frames, effect on mode 7 layout 6",
       "f680fc05619b3d69bd6442b579cf4678e6c31ab37e082847b3542a5986e0e427"},
      {"pcm8 2ch 0x3 48000 Hz buf 480, 1200 frames, effect on mode 7 layout 7",
       "204cc974d99d0ce627c8e3b72def847867db0812bf521682b6e78b2e0068fe4d"},
      {"pcm16 4ch 0x33 32000 Hz buf 480, 1200 frames, effect on mode 7 layout 8",
       "e7c1b7569670342f5cacf1aaa0703ad540089e11886ab094b3f9eeb7e12a2b44"},
      {"pcm24 6ch 0x3F 48000 Hz buf 1, 1200 frames, effect on mode 8 layout 0",
       "07f8dd812589123862dad7789f3cb00dd4a4191a451165ca4029045f6ac649a0"},
      {"pcm32 7ch 0x13F 32000 Hz buf 1, 1200 frames, effect on mode 8 layout 1",
       "8b9b05d677fa6cf6db975d78901e1488dd7c8a829c4f85a34f2cfd759095c203"},
      {"float32 8ch 0x3F 44100 Hz buf 1, 1200 frames, effect on mode 8 layout 2",
       "6e5ddfb8c0bcedb29b1a3c82ede883209401719b18ca8c0313e77190112c6177"},
      {"float16 6ch 0x60F 48000 Hz buf 1, 1200 frames, effect on mode 8 layout 3",
       "621cf6cfbf9b191831e5e9052b51819de2781189febce6e8a59795f71917bb24"},
      {"float24 4ch 0x3 32000 Hz buf 17, 1200 frames, effect on mode 8 layout 4",
       "a5e5e8b9b87930ccbebf43c9eed19f6ec900ee94495b26ea84b00ffcd74135fa"},
      {"pcm8 2ch 0x3 44100 Hz buf 17, 1200 frames, effect on mode 8 layout 5",
       "2db113a47a829e134acb3424e02a4abdee7a73d85225ec066ed82970b039f336"},
      {"pcm16 4ch 0x33 48000 Hz buf 17, 1200 frames, effect on mode 8 layout 6",
       "22a1ce86d511f280ba2315d50faf46ff8ceb62c0e843a51a2ce1d1667dd371c3"},
      {"pcm24 6ch 0x3F 32000 Hz buf 17, 1200 frames, effect on mode 8 layout 7",
       "b863776a3a9bb05acbfa6a65da1c81312ea2574b8b311cc5a1228c4e31d4774b"},
      {"pcm32 7ch 0x13F 44100 Hz buf 480, 1200 frames, effect on mode 8 layout 8",
       "842199c0a7beb73716d619a828b2fc65f99ae30bcd3f5da3dd77ce516b9db9ab"},
      {"float32 8ch 0x3F 32000 Hz buf 480, 1200 frames, effect on mode 9 layout 0",
       "89496f4d2037be0d0238df2367f3c1a0c33f149a06239adcb32fe46a3dcec768"},
      {"float16 6ch 0x60F 44100 Hz buf 480, 1200 frames, effect on mode 9 layout 1",
       "184f24a5082794ac216cc82a0ed15e303cea4d6a5ccb90dbf1bc938c543008e2"},
      {"float24 4ch 0x3 48000 Hz buf 480, 1200 frames, effect on mode 9 layout 2",
       "2547344094f97be7ce09653739bf81dd7062dcd624854d036ec7c0a4056e9c7e"},
      {"pcm8 2ch 0x3 32000 Hz buf 1, 1200 frames, effect on mode 9 layout 3",
       "c4adeeef6a8755464d3664590853667aee293e4768c143cb67e24ff6a597b0bc"},
      {"pcm16 4ch 0x33 44100 Hz buf 1, 1200 frames, effect on mode 9 layout 4",
       "41fd6cae34ce1683d61c91b1b2c25d02db221aadfe5bb25305370a8cdc33b8b1"},
      {"pcm24 6ch 0x3F 48000 Hz buf 1, 1200 frames, effect on mode 9 layout 5",
       "01f9964a4877e3794a463a836d77ea79e0a50157396d55ac2b53ce277d733669"},
      {"pcm32 7ch 0x13F 32000 Hz buf 1, 1200 frames, effect on mode 9 layout 6",
       "4c49807673755adbd6ed916632b137ed3d13da899e8c7b56db74440b606da000"},
      {"float32 8ch 0x3F 44100 Hz buf 17, 1200 frames, effect on mode 9 layout 7",
       "9a6bc6bfc8c671f7ef2560578bebec92cdd997e4202d216ff499d4054bdaddcd"},
      {"float16 6ch 0x60F 48000 Hz buf 17, 1200 frames, effect on mode 9 layout 8",
       "715ab39834be95bbaa460e59db3d3857b7c8ded43955724a4cbf0d36867f99d4"},
      {"float24 4ch 0x3 44100 Hz buf 17, 1200 frames, effect on mode 10 layout 0",
       "57fb489d8bfa8fee1200e154196276cc3754964af2247d6a9e1176bf3bec7261"},
      {"pcm8 2ch 0x3 48000 Hz buf 17, 1200 frames, effect on mode 10 layout 1",
       "69104d45387105b04f30721707936d130361e8ccf64da4fc2043a4c073f878c0"},
      {"pcm16 4ch 0x33 32000 Hz buf 480, 1200 frames, effect on mode 10 layout 2",
       "d06d7832bed95d52e6c5b6db6e2c453b0836e474519cd8af5971539892b0bd6d"},
      {"pcm24 6ch 0x3F 44100 Hz buf 480, 1200 frames, effect on mode 10 layout 3",
       "6c8e7b6a2c58777cd3ce4e1551e9896ff82535eb2476dcdf12d331739f374de1"},
      {"pcm32 7ch 0x13F 48000 Hz buf 480, 1200 frames, effect on mode 10 layout 4",
       "05254b43ccdfcc448ec0a656384634f2ae000eebc0e67334ba22a1747d9c46fb"},
      {"float32 8ch 0x3F 32000 Hz buf 480, 1200 frames, effect on mode 10 layout 5",
       "f7eecb6f5ee18907b28c6ee00c0bc627f1c4de75930f0f60d9d435033d39ac03"},
      {"float16 6ch 0x60F 44100 Hz buf 1, 1200 frames, effect on mode 10 layout 6",
       "c6d6f8a379a9dc62bc2c8af46b8335192058777177003f109e95b3f85e1c7d77"},
      {"float24 4ch 0x3 48000 Hz buf 1, 1200 frames, effect on mode 10 layout 7",
       "def47bb6b84d2c6ca622af0256393183472f67d93a39851a0d4eb7d1cac01273"},
      {"pcm8 2ch 0x3 32000 Hz buf 1, 1200 frames, effect on mode 10 layout 8",
       "7d1b06586357605515b833d89123a26ace5a5bb0bfe004fd8e9d26cf82a478ea"},
      {"pcm16 4ch 0x33 48000 Hz buf 1, 1200 frames, effect on mode 11 layout 0",
       "d10ecfcd977d4ff35671920e5df39ae6d1a2dbd5b1053f160f5c7760013e78b6"},
      {"pcm24 6ch 0x3F 32000 Hz buf 17, 1200 frames, effect on mode 11 layout 1",
       "d6eee39ec9df90c275ca0d416781c28040652d269010372b3635160872737ded"},
      {"pcm32 7ch 0x13F 44100 Hz buf 17, 1200 frames, effect on mode 11 layout 2",
       "1cc58da4a3eee40fac74302af06db9b21414de2431e704feaff81230c38cf69e"},
      {"float32 8ch 0x3F 48000 Hz buf 17, 1200 frames, effect on mode 11 layout 3",
       "2efc0d7da0e8755e082d04e6fdec48788c05c568780f403de345ae8049767a45"},
      {"float16 6ch 0x60F 32000 Hz buf 17, 1200 frames, effect on mode 11 layout 4",
       "ffa7d77a67953db5d86a606f2b047b825bb74ff36690e6b0de8695c16c2cc99f"},
      {"float24 4ch 0x3 44100 Hz buf 480, 1200 frames, effect on mode 11 layout 5",
       "d8b6afa7eacfc23c7c3ea1fc39278f3044b8fcc065f7dc2193fdd1c31c9c6fd2"},
      {"pcm8 2ch 0x3 48000 Hz buf 480, 1200 frames, effect on mode 11 layout 6",
       "204cc974d99d0ce627c8e3b72def847867db0812bf521682b6e78b2e0068fe4d"},
      {"pcm16 4ch 0x33 32000 Hz buf 480, 1200 frames, effect on mode 11 layout 7",
       "1d1e36230baa7495124409b235a855c017f478e358e1b6c424b4e7581651cb69"},
      {"pcm24 6ch 0x3F 44100 Hz buf 480, 1200 frames, effect on mode 11 layout 8",
       "3b0e3ec58664c718f88affdca61b5a959865c0c81890d5db8aac7199eeb4490a"},
      {"pcm32 4ch 0x3 32000 Hz buf 1, 1200 frames, effect off mode 0 layout 0",
       "17744bb6a4ed1d9d51d85d7eb645cde30352530d494233c434027f9e3193bae4"},
      {"float32 2ch 0x3 44100 Hz buf 17, 1200 frames, effect off mode 1 layout 1",
       "134ec784c7d76cb4057f827ff7141138f0a0cb3b13791221c2c34045b856a327"},
      {"float16 4ch 0x33 48000 Hz buf 480, 1200 frames, effect off mode 2 layout 2",
       "d7f4f878ec2d2119d7a0d87cd0499acbbd2a652f23cb3d109f4dc11e9703d6cc"},
      {"float24 6ch 0x3F 32000 Hz buf 1, 1200 frames, effect off mode 3 layout 3",
       "2ee84cd4bbe4fd6a2b031f7eab997b2e19cd39a18e6d504dda6706af74f559d7"},
      {"pcm8 7ch 0x13F 44100 Hz buf 17, 1200 frames, effect off mode 4 layout 4",
       "b47d262780a0cd12110602e947a4cd1690b0043189ac61d061c8d56fe98b37d9"},
      {"pcm16 8ch 0x3F 48000 Hz buf 480, 1200 frames, effect off mode 5 layout 5",
       "c4e84759ebf2bde426a4560aedc4481edd832b50798f81865a7e88952250b8df"},
      {"pcm24 6ch 0x60F 32000 Hz buf 1, 1200 frames, effect off mode 6 layout 6",
       "3af58bb32994f1b11aba101d2a3c8f7be9f574392634657a849a087f5af87856"},
      {"pcm32 4ch 0x3 44100 Hz buf 17, 1200 frames, effect off mode 7 layout 7",
       "7265f72f685d134bd29ba7c39b4cd853788d3717284e9ff44d5a308cb5a37a3d"},
      {"float32 2ch 0x3 48000 Hz buf 480, 1200 frames, effect off mode 8 layout 8",
       "134ec784c7d76cb4057f827ff7141138f0a0cb3b13791221c2c34045b856a327"},
      {"float16 4ch 0x33 32000 Hz buf 1, 1200 frames, effect off mode 9 layout 0",
       "b8c3a7a77e4d318bb6ce675d2cad500f70876fc503fdd2c610c55ce78963a751"},
      {"float24 6ch 0x3F 44100 Hz buf 17, 1200 frames, effect off mode 10 layout 1",
       "9d4d6647013a4b6ddbc646fadabab2a98cc58a8c8dd58792d4941a75631b2a4c"},
      {"pcm8 7ch 0x13F 48000 Hz buf 480, 1200 frames, effect off mode 11 layout 2",
       "43dcb0272c8f9833a340b580db4711b0edbd28a65e2cb90a1e3e6bb7759d5eba"},
      {"pcm16 4ch 0x3 44100 Hz buf 1, 1200 frames, gains mode 1 layout 0",
       "6c646de50533fa0a32496fa73cc2b37c2b21412bc015aefd1132251f8f07293e"},
      {"float32 6ch 0x3F 44100 Hz buf 17, 1200 frames, gains mode 6 layout 8",
       "5d5042d9b594f7c832f7c9897bfa02c5574a078800e78f9c5dd81e7f5a22df55"},
      {"pcm16 4ch 0x3 44100 Hz buf 480, 1200 frames, surround level 0 mode 1 layout 1",
       "a9f6db8799e1fe0be94c0dca104de9a294b15c9abd9fe83075d03f6c3aef2ca0"},
      {"float32 6ch 0x3F 48000 Hz buf 1, 1200 frames, surround level 0 mode 6 layout 6",
       "be2a96221d7dda2323bdae085b294b6cddf4c2e25b5a3e7b90f4f926806bcf10"},
      {"pcm16 4ch 0x3 48000 Hz buf 17, 1200 frames, lowvane front off, crispel front off mode 1 layout 2",
       "72f06e7e165ec36bdb7076dce015746c0e8b9bf619a2075262bd89727d122f80"},
      {"float32 6ch 0x3F 48000 Hz buf 480, 1200 frames, lowvane front off, crispel front off mode 6 layout 3",
       "8366badc12bd3f1226981b536b0577a889ed924c26ab97b20b74dbf62ab552a1"},
      {"pcm16 4ch 0x3 32000 Hz buf 1, 1200 frames, lowvane size 7 level 1, crispel front 1 mode 1 layout 0",
       "479e4ff99aa116eeaa87adeba24387d7291b93d9f5cb61b31eda4fcf9760c622"},
      {"float32 6ch 0x3F 32000 Hz buf 17, 1200 frames, lowvane size 7 level 1, crispel front 1 mode 6 layout 8",
       "b6be52e1084b5e16deabbfd2a8ccf8dab64f40731c37577ebb1376adb3088c15"},
      {"pcm16 4ch 0x3 32000 Hz buf 480, 1200 frames, lowvane sub off, filter set 3 mode 1 layout 1",
       "c1ee46c90371b4ff756196f8caa0668f7a3b2d3ac9beeb9f47fc41c5035a913c"},
      {"float32 6ch 0x3F 44100 Hz buf 1, 1200 frames, lowvane sub off, filter set 3 mode 6 layout 6",
       "642a45037eaf2f92b965fcbcba753d242148e35de328067503e48fee55e5e3a5"},
      {"pcm16 4ch 0x3 44100 Hz buf 17, 1200 frames, lowvane sub size 4 level 0, filter set 1 mode 1 layout 2",
       "ce4732527536c7a4bc83abcd5f96479f6193c08e0946f65c6b1afe1bbe611dd2"},
      {"float32 6ch 0x3F 44100 Hz buf 480, 1200 frames, lowvane sub size 4 level 0, filter set 1 mode 6 layout 3",
       "a8a00113c53a3ff7e4ee05ada08e7681464aad823d15a6a9980ee6759f51e0f3"},
      {"pcm16 4ch 0x3 48000 Hz buf 1, 1200 frames, lowvane front off, filter set 2 mode 1 layout 0",
       "d525be662bb024ec8773bc7647a69b598c0ccc8ca41b3eeaf75101fd631c3b38"},
      {"float32 6ch 0x3F 48000 Hz buf 17, 1200 frames, lowvane front off, filter set 2 mode 6 layout 8",
       "d021f1536d76e7afba48932483ca914c03e9d109fc97cf1f9c46b32ffb0ea867"},
      {"pcm16 4ch 0x3 48000 Hz buf 480, 1200 frames, centre stages off mode 1 layout 1",
       "9a0e61e4b41e24fbbc56be8226c435969a82592842c0f0a71eb9b059ee1dc49b"},
      {"float32 6ch 0x3F 32000 Hz buf 1, 1200 frames, centre stages off mode 6 layout 6",
       "59850c6b1668777622d2efeff7db2caf859f5a4f575058d8bffc5072424bf76f"},
      {"pcm16 4ch 0x3 32000 Hz buf 17, 1200 frames, centre stages at full level mode 1 layout 2",
       "4e39e5e80bf68fa2d0fe4bc145a5af73a415e65b4d5dd024338ed45943ea9d24"},
      {"float32 6ch 0x3F 32000 Hz buf 480, 1200 frames, centre stages at full level mode 6 layout 3",
       "40da7741a413cf597a6a4e500b2508c07c6b23ea624062b6847b99519ae7a936"},
      {"pcm16 2ch 0x3 48000 Hz buf 1, 24000 frames, long mode 1 layout 0",
       "3c18bfd12636fdfc4e27f24a4f457c8902955b5cb5afe09f69be1f76e186d622"},
      {"float32 6ch 0x3F 48000 Hz buf 1, 24000 frames, long mode 6 layout 8",
       "3f7456fb1a8c1d4a4aaabe1386d02946c39f0a72bf18f637ee35f7f72971e257"},
      {"pcm16 2ch 0x3 48000 Hz buf 17, 24000 frames, long mode 1 layout 0",
       "3c18bfd12636fdfc4e27f24a4f457c8902955b5cb5afe09f69be1f76e186d622"},
      {"float32 6ch 0x3F 48000 Hz buf 17, 24000 frames, long mode 6 layout 8",
       "3f7456fb1a8c1d4a4aaabe1386d02946c39f0a72bf18f637ee35f7f72971e257"},
      {"pcm16 2ch 0x3 48000 Hz buf 480, 24000 frames, long mode 1 layout 0",
       "3c18bfd12636fdfc4e27f24a4f457c8902955b5cb5afe09f69be1f76e186d622"},
      {"float32 6ch 0x3F 48000 Hz buf 480, 24000 frames, long mode 6 layout 8",
       "ea96bbead63d841c5982996a7811355f59827d6bcae7a06a55ac9651b5c92aaa"},
  };
  return digests;
}

}  // namespace
}  // namespace ambr
