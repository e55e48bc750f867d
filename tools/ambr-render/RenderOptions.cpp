/*
 * Turns the command line into a RenderOptions and builds the usage text, both from one table of
 * effect settings. ParseRenderOptions handles the tool's own options directly and looks other
 * dashed arguments up in the table, whose kind decides how ParseValue reads the text. Accepted
 * settings are collected in order as property ids and values; nothing is sent to the effect here.
 * The first bad argument ends parsing with a message in error and no options.
 */
#include "tools/ambr-render/RenderOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace ambr::render {
namespace {

using Id = AmbrPropertyId;

// How an option's text becomes a property value.
enum class Kind { Switch, Integer, Percent, Decibels, Layout };

// One row per effect option, read by both the parser and the usage text. The value and help fields
// are display text only: the ranges they show are not checked for integers and percentages, so
// "--mode 50" parses to 50 and is passed on.
struct SettingOption {
  const char* name;
  Id id;
  Kind kind;
  const char* value;
  const char* help;
};

constexpr SettingOption kSettings[] = {
    {"--effect", Id::Enable, Kind::Switch, "on|off", "the whole effect (off: the passive downmix)"},
    {"--mode", Id::AMBRMode, Kind::Integer, "0-11", "input channel mode"},
    {"--output-layout", Id::OutputMode, Kind::Layout, "NAME|0-8",
     "stereo, headphones, 2.1, 3.0, 3.1, 4.0, 4.1, 5.0 or 5.1"},
    {"--input-gain", Id::InputGain, Kind::Decibels, "DB|off", "-20 to 0 dB"},
    {"--output-gain", Id::OutputGain, Kind::Decibels, "DB|off", "-20 to 0 dB"},
    {"--downmix-gain", Id::DownmixGain, Kind::Decibels, "DB|off", "-20 to 0 dB, while the effect is off"},
    {"--surround-level", Id::SurroundLevel, Kind::Percent, "0-100", "extra level of the surround signals"},
    {"--lowvane-front", Id::LowvaneFrontEnable, Kind::Switch, "on|off", "bass stage of the front pair"},
    {"--lowvane-front-level", Id::LowvaneFrontLevel, Kind::Percent, "0-100", ""},
    {"--lowvane-size", Id::LowvaneSize, Kind::Integer, "0-7", "its band, 40 to 400 Hz"},
    {"--lowvane-sub", Id::LowvaneSubEnable, Kind::Switch, "on|off", "bass stage of the subwoofer"},
    {"--lowvane-sub-level", Id::LowvaneSubLevel, Kind::Percent, "0-100", ""},
    {"--lowvane-sub-size", Id::LowvaneSubSize, Kind::Integer, "0-4", ""},
    {"--filter-set", Id::FilterSet, Kind::Integer, "0-3", "crossover at 80, 120, 160 or 200 Hz"},
    {"--crispel-front", Id::CrispelFrontEnable, Kind::Switch, "on|off", "high lift of the front pair"},
    {"--crispel-front-level", Id::CrispelFrontLevel, Kind::Percent, "0-100", ""},
    {"--crispel-centre", Id::CrispelCenterEnable, Kind::Switch, "on|off", "high lift of the centre"},
    {"--crispel-centre-level", Id::CrispelCenterLevel, Kind::Percent, "0-100", ""},
    {"--vantor", Id::VantorEnable, Kind::Switch, "on|off", "high shelf of the centre"},
    {"--vantor-level", Id::VantorLevel, Kind::Percent, "0-100", ""},
};

constexpr LONG kMaxGainDecibels = 0;

// The order is significant: a name's index is the property value sent, so "2.1" gives 2 and "5.1"
// gives 8. OutputLayoutName reads the same table backwards.
constexpr const char* kLayouts[] = {"stereo", "headphones", "2.1", "3.0", "3.1", "4.0", "4.1", "5.0", "5.1"};

// The whole text must be one decimal number. from_chars skips no spaces and takes no plus sign, so
// "+3" and " 3" are refused; "3dB" fails because the scan stops before the end, and a number too
// large for LONG fails by its status.
std::optional<LONG> ParseInteger(const std::string& text) {
  LONG value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  if (status != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<LONG> ParseValue(Kind kind, const std::string& text) {
  switch (kind) {
    case Kind::Switch:
      if (text == "on" || text == "1") return 1;
      if (text == "off" || text == "0") return 0;
      return std::nullopt;
    case Kind::Decibels: {
      if (text == "off") return kSilenceDecibels;
      // The effect takes only attenuation, and ignores a request for more.
      const auto decibels = ParseInteger(text);
      if (!decibels || *decibels < kMinDecibels || *decibels > kMaxGainDecibels) return std::nullopt;
      return decibels;
    }
    case Kind::Layout:
      for (LONG i = 0; i < static_cast<LONG>(std::size(kLayouts)); ++i)
        if (text == kLayouts[i]) return i;
      // Text that matches no layout name may still be an index, so "5" means the same as "4.0".
      // The index is not limited to the table.
      return ParseInteger(text);
    case Kind::Integer:
    case Kind::Percent:
      break;
  }
  return ParseInteger(text);
}

// For decibels the limits come from the constants ParseValue tests, so the error message states
// the range really applied; other kinds reuse the table's text.
std::string Takes(const SettingOption& setting) {
  if (setting.kind != Kind::Decibels) return setting.value;
  return std::to_string(kMinDecibels) + " to " + std::to_string(kMaxGainDecibels) + " dB, or off";
}

}  // namespace

std::string RenderOptions::OutputPath() const {
  if (!output.empty()) return output;
  if (input.empty()) return "ambr-demo.wav";
  // The last dot starts an extension only if it comes after the last slash. "mix/song.wav" becomes
  // "mix/song-ambr.wav", but "v1.2/song" becomes "v1.2/song-ambr", since its dot belongs to the
  // directory.
  const std::size_t slash = input.find_last_of('/');
  const std::size_t dot = input.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return input + "-ambr";
  return input.substr(0, dot) + "-ambr" + input.substr(dot);
}

std::optional<RenderOptions> ParseRenderOptions(const std::vector<std::string>& arguments, std::string& error) {
  RenderOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the next argument as the option's value and advances the loop's index, so the loop
    // does not see it again. It is taken even if it starts with a dash, which lets "--input-gain
    // -6" work. Call it once per option.
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 < arguments.size()) return arguments[++i];
      error = argument + " needs a value";
      return std::nullopt;
    };
    if (argument == "-h" || argument == "--help") {
      // Parsing goes on after this, so a bad argument later in the line still gives an error.
      options.help = true;
    } else if (argument == "-q" || argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "-o" || argument == "--output" || argument == "--library" || argument == "--buffer-ms") {
      const auto text = value();
      if (!text) return std::nullopt;
      if (argument == "--library") {
        // A path, never a name for the dynamic loader's search.
        options.library = text->find('/') == std::string::npos ? "./" + *text : *text;
      } else if (argument == "--buffer-ms") {
        char* end = nullptr;
        options.bufferMilliseconds = std::strtod(text->c_str(), &end);
        // The end pointer rejects empty text and trailing characters such as "10ms". The range
        // test is negated so that NaN, which strtod accepts, fails as well.
        if (end == text->c_str() || *end != '\0' || !(options.bufferMilliseconds >= 0.1 && options.bufferMilliseconds <= 10000.0)) {
          error = "--buffer-ms takes a length from 0.1 to 10000 milliseconds";
          return std::nullopt;
        }
      } else {
        options.output = *text;
      }
    } else if (argument.starts_with("-") && argument != "-") {
      const SettingOption* setting = nullptr;
      for (const SettingOption& s : kSettings)
        if (argument == s.name) setting = &s;
      // The name is checked before a value is taken, so an unknown option at the end of the line
      // is reported as unknown, not as lacking a value.
      if (setting == nullptr) {
        error = "unknown option " + argument;
        return std::nullopt;
      }
      const auto text = value();
      if (!text) return std::nullopt;
      const auto parsed = ParseValue(setting->kind, *text);
      if (!parsed) {
        error = std::string(setting->name) + " does not take \"" + *text + "\" (it takes " + Takes(*setting) + ")";
        return std::nullopt;
      }
      // A repeated option is added again instead of replacing the earlier one; the order is kept
      // for whoever applies the settings.
      options.settings.push_back({argument + " " + *text, setting->id, *parsed});
    } else if (options.input.empty()) {
      // A lone "-" also ends up here, as an ordinary input name.
      options.input = argument;
    } else {
      error = "one input file at most";
      return std::nullopt;
    }
  }
  return options;
}

std::string RenderUsage() {
  std::string text =
      "usage: ambr-render [options] [input file]\n"
      "Runs a sound file (8-, 16-, 24- or 32-bit PCM or 32-bit float; 2, 4, 6, 7 or 8 channels)\n"
      "through the surround effect as the host driver would, and writes the result in the same\n"
      "format. Without an input file it renders a demonstration signal to ambr-demo.wav.\n"
      "\n"
      "  -o, --output FILE              where to write (default: ambr-demo.wav, or INPUT-ambr.EXT)\n"
      "  --library PATH                 the effect library (default: ambr4_kern.so beside the tool)\n"
      "  --buffer-ms MS                 the host's buffer length (default: 10)\n"
      "  -q, --quiet                    no progress indication\n"
      "  -h, --help                     this text\n"
      "\n"
      "Effect settings (defaults: those of a fresh effect):\n";
  for (const SettingOption& s : kSettings) {
    std::string line = std::string("  ") + s.name + " " + s.value;
    // Pads to column 33, where the help texts above start, and keeps at least one space after a
    // longer option.
    line.resize(std::max<std::size_t>(line.size() + 1, 33), ' ');
    text += line + s.help + "\n";
  }
  return text;
}

// An index outside the table gives "other" instead of reading past its end.
std::string OutputLayoutName(LONG index) {
  return index >= 0 && index < static_cast<LONG>(std::size(kLayouts)) ? kLayouts[index] : "other";
}

}  // namespace ambr::render
