// The render tool end to end: a process of its own on a fresh machine, loading the shared
// effect library; what it writes is read back by libsndfile (and by sox where installed).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run left: the exit status, or -1 when the command did not exit normally, and the text
// of both output streams.
struct Result {
  int status;
  std::string out;
  std::string err;
};

struct Sound {
  SF_INFO info{};
  std::vector<double> samples;  // interleaved, full scale 1
  std::vector<int> map;         // speaker positions, when the file names them

  double Peak() const {
    double peak = 0.0;
    for (double v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
  }
  double Rms() const {
    double sum = 0.0;
    for (double v : samples) sum += v * v;
    return std::sqrt(sum / static_cast<double>(samples.size()));
  }
};

// Keeps spaces and shell characters in a path or argument as they are. The text itself must hold
// no single quote, which would end the quoting.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a temporary folder for its inputs, the tool's output and the captured text. A
// test makes an input with Write or WriteRaw, calls Run, and examines the Result and what Read
// brings back.
class RenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ambr-render-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so pattern holds the real name only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the tool in the test's folder, on a machine of its own there.
  Result Run(const std::vector<std::string>& arguments) {
    // After the cd, relative names in the arguments and the two capture files below all lie in the
    // test's folder.
    std::string command = "cd " + Quote(dir.string()) + " && SONAVEL_MACHINE=" + Quote((dir / "machine").string()) +
                          " " + Quote(AMBR_RENDER_PATH);
    for (const std::string& a : arguments) command += " " + Quote(a);
    command += " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512 until WEXITSTATUS takes it out.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "out.txt"), ReadText(dir / "err.txt")};
  }

  // A few tones, different on every channel.
  std::string Write(const std::string& name, int format, int channels, int rate, sf_count_t frames,
                    std::vector<int> map = {}) {
    const std::string path = (dir / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file == nullptr) return path;
    if (!map.empty()) {
      // A format that cannot hold the positions fails here, instead of leaving the test to compare
      // two files without any.
      EXPECT_EQ(sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))),
                SF_TRUE);
    }
    std::vector<double> samples(static_cast<std::size_t>(frames * channels));
    for (sf_count_t f = 0; f < frames; ++f) {
      for (int c = 0; c < channels; ++c) {
        const double t = static_cast<double>(f) / rate;
        // Channel 0 gets 110 and 2000 Hz, channel 1 gets 180 and 2500 Hz. The two amplitudes add
        // up to 0.35 at most, well below full scale.
        samples[static_cast<std::size_t>(f * channels + c)] =
            0.25 * std::sin(2 * std::numbers::pi * (110.0 + 70.0 * c) * t) +
            0.1 * std::sin(2 * std::numbers::pi * (2000.0 + 500.0 * c) * t);
      }
    }
    EXPECT_EQ(sf_writef_double(file, samples.data(), frames), frames);
    sf_close(file);
    return path;
  }

  // A 16-bit wave file written byte by byte, for headers libsndfile would not write: an
  // extensible format with the given speaker mask (none: plain PCM), and a data chunk that may
  // declare more frames than follow.
  std::string WriteRaw(const std::string& name, int channels, std::uint32_t rate, std::uint32_t frames,
                       std::optional<std::uint32_t> mask = std::nullopt, std::uint32_t declaredFrames = 0) {
    std::string bytes;
    // Appends the low bytes of value, lowest first, as RIFF wants them: 48000 in 4 bytes gives 80
    // BB 00 00.
    const auto put = [&](std::uint32_t value, int size) {
      for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    const std::uint32_t align = 2 * static_cast<std::uint32_t>(channels);
    const std::uint32_t data = align * frames;
    // 40 bytes are the 16 of plain PCM, 2 for the length of the extension, and its 22.
    const std::uint32_t format = mask ? 40 : 16;
    bytes += "RIFF";
    // Counts what follows this field and is really there, not a declared excess: for 100 plain
    // stereo frames 4 + 8 + 16 + 8 + 400 = 436.
    put(4 + 8 + format + 8 + data, 4);
    bytes += "WAVEfmt ";
    put(format, 4);
    put(mask ? 0xFFFE : 1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(rate, 4);
    put(rate * align, 4);
    put(align, 2);
    put(16, 2);
    if (mask) {
      put(22, 2);
      put(16, 2);
      put(*mask, 4);
      // The length is given because the bytes contain zeros, where a plain C string would end.
      bytes += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    }
    bytes += "data";
    // Declaring 25000 stereo frames writes 100000 here, though 100 frames bring only 400 bytes.
    put(align * std::max(frames, declaredFrames), 4);
    // Steps of 797 that wrap at 20000: the values stay between 0 and 19999, clear of the 16-bit
    // limit.
    for (std::uint32_t i = 0; i < frames * static_cast<std::uint32_t>(channels); ++i) put(i * 797 % 20000, 2);
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }

  // A failure is recorded with EXPECT and gives an empty Sound, since ASSERT cannot be used in a
  // function that returns a value.
  static Sound Read(const std::string& path) {
    Sound sound;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (file == nullptr) return sound;
    sound.samples.resize(static_cast<std::size_t>(sound.info.frames * sound.info.channels));
    std::vector<int> map(static_cast<std::size_t>(sound.info.channels));
    // Without positions in the file, map stays empty, so two files that name none compare equal.
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) == SF_TRUE) {
      sound.map = map;
    }
    EXPECT_EQ(sf_readf_double(file, sound.samples.data(), sound.info.frames), sound.info.frames);
    sf_close(file);
    return sound;
  }

  fs::path dir;
};

// Without arguments the tool renders its built-in signal to ambr-demo.wav in the current folder.
// 384000 frames at 48000 Hz are the 8.00 s expected in the summary.
TEST_F(RenderTool, TheDemonstrationComesOutAsAPlausibleWav) {
  const Result r = Run({});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"frames   384000 (8.00 s)", "format   48000 Hz, 2 channels", "16-bit PCM", "input    peak",
                           "output   peak", "faster than real time", "effect   on, mode 6, output layout stereo"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
  }
  const Sound sound = Read((dir / "ambr-demo.wav").string());
  EXPECT_EQ(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(sound.info.channels, 2);
  EXPECT_EQ(sound.info.samplerate, 48000);
  EXPECT_EQ(sound.info.frames, 384000);
  EXPECT_GT(sound.Rms(), 0.03);  // about -30 dBFS at the least
  // 32767 / 32768 is the highest positive 16-bit sample; a peak that reaches it may have been
  // clipped.
  EXPECT_LT(sound.Peak(), 32767.0 / 32768.0);
  // A stereo image: the two sides differ.
  double difference = 0.0;
  // Steps through left and right pairs. Their mean difference must exceed 0.001, about 33 steps of
  // a 16-bit sample.
  for (std::size_t i = 0; i + 1 < sound.samples.size(); i += 2) {
    difference += std::fabs(sound.samples[i] - sound.samples[i + 1]);
  }
  EXPECT_GT(difference / static_cast<double>(sound.info.frames), 0.001);
}

TEST_F(RenderTool, SoxReadsTheDemonstrationAsSixteenBitStereo) {
  if (std::system("command -v sox > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  ASSERT_EQ(Run({"-o", "demo.wav"}).status, 0);
  const std::string info = (dir / "sox.txt").string();
  ASSERT_EQ(std::system(("sox --i " + Quote((dir / "demo.wav").string()) + " > " + Quote(info)).c_str()), 0);
  const std::string text = ReadText(info);
  for (const char* line : {"Channels       : 2", "Sample Rate    : 48000", "Precision      : 16-bit",
                           "Duration       : 00:00:08.00 = 384000 samples", "16-bit Signed Integer PCM"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
}

// Covers 2, 4, 6, 7 and 8 channels, from 8-bit integers to float: the output must have the input's
// format, channels, rate, length and positions. The case with side speakers must stay last, as the
// check after the loop uses the input it leaves.
TEST_F(RenderTool, EveryWidthAndLayoutComesBackInItsOwnFormat) {
  struct Case {
    int format;
    int channels;
    int rate;
    std::vector<int> map;
  };
  const std::vector<int> sides = {SF_CHANNEL_MAP_LEFT,      SF_CHANNEL_MAP_RIGHT,     SF_CHANNEL_MAP_CENTER,
                                  SF_CHANNEL_MAP_LFE,       SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT};
  const Case cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 32000, {}},  {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 44100, {}},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 6, 48000, {}},  {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 7, 48000, {}},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_32, 8, 96000, {}},  {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 6, 48000, {}},
      {SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6, 48000, sides},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.format << std::dec << ", " << c.channels << " channels");
    const std::string in = Write("in.wav", c.format, c.channels, c.rate, 12345, c.map);
    const Result r = Run({in, "-o", "out.wav", "--output-layout", "5.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Sound sound = Read((dir / "out.wav").string());
    EXPECT_EQ(sound.info.format, c.format);
    EXPECT_EQ(sound.info.channels, c.channels);
    EXPECT_EQ(sound.info.samplerate, c.rate);
    EXPECT_EQ(sound.info.frames, 12345);
    // Compared with the map libsndfile reads from the input, not with the case's own, so cases
    // that set none are checked as well.
    EXPECT_EQ(sound.map, Read(in).map);
    // The input's RMS is about 0.19, so 0.01 only rules out a silent or nearly silent result.
    EXPECT_GT(sound.Rms(), 0.01);
    EXPECT_LT(sound.Peak(), 1.0);
  }
  // in.wav is now the last case's file. Its positions combine to 0x1 + 0x2 + 0x4 + 0x8 + 0x200 +
  // 0x400 = 0x60F.
  EXPECT_NE(Run({(dir / "in.wav").string()}).out.find("speaker mask 0x60F"), std::string::npos);
}

// With the effect off, mode 6 on a stereo stream is the downmix gain alone, at any width.
TEST_F(RenderTool, SettingsFromTheCommandLineReachTheEffect) {
  // The output is rounded to the file's width, so 16-bit samples get two steps of leeway and
  // floats one millionth.
  for (const auto& [format, tolerance] : {std::pair{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2.0 / 32768.0},
                                          std::pair{SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1e-6}}) {
    SCOPED_TRACE(format);
    const std::string in = Write("in.wav", format, 2, 44100, 4410);
    const Result r = Run({in, "--effect", "off", "--downmix-gain", "-6", "--buffer-ms", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("effect   off"), std::string::npos) << r.out;
    const Sound before = Read(in);
    const Sound after = Read((dir / "in-ambr.wav").string());
    ASSERT_EQ(after.samples.size(), before.samples.size());
    const double gain = std::pow(10.0, -6.0 / 20.0);
    for (std::size_t i = 0; i < before.samples.size(); ++i) {
      // ASSERT stops at the first wrong sample instead of reporting up to 8820 of them.
      ASSERT_NEAR(after.samples[i], before.samples[i] * gain, tolerance) << i;
    }
  }
}

TEST_F(RenderTool, BadInputsGetClearErrors) {
  std::ofstream(dir / "text.wav") << "not a sound file";
  const std::string mono = Write("mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 100);
  const std::string doubles = Write("double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 2, 48000, 100);
  const std::string stereo = Write("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 100);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
  // Status 1 marks a file, layout or library that fails, 2 a refused command line. --mode 12 gets
  // past the option parser and is refused by the effect; --effect maybe is refused by the parser
  // already.
  const Case cases[] = {
      {{"missing.wav"}, 1, "cannot read missing.wav"},
      {{"text.wav"}, 1, "cannot read text.wav"},
      {{mono}, 1, "does not take this layout: 1 channel(s)"},
      {{doubles}, 1, "unsupported sample format"},
      {{stereo, "-o", "no/such/folder/out.wav"}, 1, "cannot write no/such/folder/out.wav"},
      {{stereo, "--library", "missing.so"}, 1, "cannot load the effect library"},
      {{stereo, "--mode", "12"}, 2, "the effect refuses --mode 12"},
      {{stereo, "--surround-level", "101"}, 2, "the effect refuses --surround-level 101"},
      {{stereo, "--effect", "maybe"}, 2, "--effect does not take \"maybe\""},
      {{stereo, "--output-layout", "7.1"}, 2, "--output-layout does not take \"7.1\""},
      {{stereo, "--wobble"}, 2, "unknown option --wobble"},
      {{stereo, "--mode"}, 2, "--mode needs a value"},
      {{stereo, stereo}, 2, "one input file at most"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << " in: " << r.err;
    // The summary goes to standard output only after a finished render, so a refused run prints
    // nothing there.
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "stereo-ambr.wav"));
}

TEST_F(RenderTool, LongStreamsShowTheirProgress) {
  // 61 s of sound in under a megabyte: 8000 * 61 frames of two 8-bit channels are 976000 bytes.
  const std::string in = Write("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 8000, 8000 * 61);
  Result r = Run({in});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("rendering  50%"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("rendering 100%"), std::string::npos) << r.err;
  r = Run({in, "--quiet"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Run({"-h"}).out.find("usage: ambr-render"), 0u);
}

// What each refused input says, and that the output it named is left exactly as it was.
TEST_F(RenderTool, RefusedInputsLeaveAnExistingOutputAsItWas) {
  const std::string stereo = Write("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 100);
  fs::create_symlink(stereo, dir / "another-name.wav");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
  // WriteRaw runs while the table is built, so its files are there before the first run.
  const Case cases[] = {
      {{WriteRaw("top6.wav", 6, 48000, 100, 0x82F)}, 1, "does not take this layout: 6 channel(s), speaker mask 0x82F"},
      {{WriteRaw("top2.wav", 2, 48000, 100, 0x5000)}, 1, "does not take this layout: 2 channel(s), speaker mask 0x5000"},
      {{WriteRaw("fast.wav", 8, 2000000000, 100)}, 1,
       "fast.wav: a sample rate of 2000000000 Hz is beyond what any host runs (1 to 768000 Hz)"},
      {{stereo, "--input-gain", "3"}, 2, "--input-gain does not take \"3\" (it takes -20 to 0 dB, or off)"},
      {{stereo, "--output-gain", "1"}, 2, "--output-gain does not take \"1\" (it takes -20 to 0 dB, or off)"},
      {{stereo, "--downmix-gain", "-21"}, 2, "--downmix-gain does not take \"-21\""},
      {{"kept.wav", "-o", "kept.wav"}, 2, "kept.wav is the input file; choose another output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Written anew for each case, so that each starts from known contents. It is no sound file,
    // yet the last case gets status 2, not 1: the tool compares input and output before it opens
    // the input.
    std::ofstream(dir / "kept.wav") << "what was there before";
    std::vector<std::string> arguments = c.arguments;
    // Adds the output name except in the last case, which brings its own. The size is tested first
    // because a single argument has no arguments[1].
    if (arguments.size() == 1 || arguments[1] != "-o") arguments.insert(arguments.end(), {"-o", "kept.wav"});
    const Result r = Run(arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadText(dir / "kept.wav"), "what was there before");
  }
  // Through another name of the same file, and with no temporary file left behind.
  const Result r = Run({stereo, "-o", "another-name.wav"});
  // The two names differ as text, but the link leads to the same device and inode.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("another-name.wav is the input file"), std::string::npos) << r.err;
  EXPECT_EQ(Read(stereo).samples.size(), 200u);
  // The writer's temporary names begin with a dot, and no file the test makes does.
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
  }
}

TEST_F(RenderTool, AFileThatEndsEarlyIsRenderedAndReportedShort) {
  // Unlike a refused input, a truncated one does replace the output: kept.wav ends up with the 100
  // frames that were there, though the status is 1. 100 / 48000 s prints as 0.00.
  const std::string in = WriteRaw("short.wav", 2, 48000, 100, std::nullopt, 25000);
  std::ofstream(dir / "kept.wav") << "what was there before";
  const Result r = Run({in, "-o", "kept.wav"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("short.wav ends after 100 of the 25000 frames its header announces"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("frames   100 (0.00 s) of 25000 the header announces"), std::string::npos) << r.out;
  EXPECT_EQ(Read((dir / "kept.wav").string()).info.frames, 100);
}

TEST_F(RenderTool, TheHostBufferStopsAtItsCap) {
  // 768000 Hz is the highest rate the tool accepts; 10000 ms of it would be 7680000 frames, and
  // the summary must show 262144 instead.
  const std::string in = WriteRaw("fastest.wav", 8, 768000, 1000);
  const Result r = Run({in, "--buffer-ms", "10000"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("buffers of 262144 frames"), std::string::npos) << r.out;
}

TEST_F(RenderTool, ABareLibraryNameIsAFileInTheCurrentFolder) {
  // The dynamic loader looks for a name without a slash on its search path, not in the current
  // folder, so the tool has to treat the name as a path for this to pass.
  fs::copy_file(fs::path(AMBR_RENDER_PATH).parent_path() / "ambr4_kern.so", dir / "effect.so");
  const std::string in = Write("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 100);
  const Result r = Run({in, "--library", "effect.so"});
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
