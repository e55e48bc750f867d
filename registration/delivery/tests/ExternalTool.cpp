/*
 * Runs command-line programs through a pipe and turns their output into values a test can compare.
 * The two symbol helpers build a command around a file path, pass it to RunTool and give nothing
 * when that fails. ZintModuleRows writes its own input file and unpacks a hex dump into strings of
 * '0' and '1', the form Pdf417Symbol keeps its modules in. WriteSymbolPng goes the other way and
 * paints such strings into a picture, which DecodePdf417Png can then have read back.
 */
#include "registration/delivery/tests/ExternalTool.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/gdi/Screenshot.h"
#include "platform/gdi/Surface.h"

namespace deliverytest {

std::optional<std::string> RunTool(const std::string& command) {
  // popen hands the command to the shell, which is why callers put file paths in quotes. Only
  // standard output arrives here.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  const int status = pclose(pipe);
  // Three failures end alike: pclose itself failing, a program ended by a signal, and a nonzero
  // exit. A program that is not installed falls under the last, as the shell then exits with 127.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

std::filesystem::path ShotFolder() {
  const char* chosen = std::getenv("SONAVEL_SHOTS");
  std::filesystem::path folder = chosen != nullptr ? chosen : std::filesystem::temp_directory_path() / "delivery-tests";
  std::filesystem::create_directories(folder);
  return folder;
}

namespace {

std::filesystem::path WriteBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
  const std::filesystem::path path = ShotFolder() / name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream is closed, and so flushed, as the function returns; a tool started afterwards finds
  // the whole file.
  return path;
}

}  // namespace

std::optional<std::vector<std::string>> ZintModuleRows(const std::vector<uint8_t>& bytes, int columns,
                                                       int rows) {
  // The process id keeps test programs running side by side from overwriting each other's input.
  const std::filesystem::path input = WriteBytes(bytes, "zint-input-" + std::to_string(getpid()) + ".bin");
  const auto dump = RunTool("zint -b 55 --binary --secure=6 --cols=" + std::to_string(columns) +
                            " --rows=" + std::to_string(rows) + " --dump -i '" + input.string() + "'");
  // Removed before the result is looked at, so a failed run leaves no input behind.
  std::filesystem::remove(input);
  if (!dump) return std::nullopt;
  // One line per row: hex digits in groups, the last group short; the row's modules come first.
  const std::size_t width = static_cast<std::size_t>(17 * columns + 69);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < dump->size()) {
    std::size_t end = dump->find('\n', at);
    // A last line without a newline runs to the end of the text; at then becomes size + 1 and the
    // loop stops.
    if (end == std::string::npos) end = dump->size();
    std::string bits;
    for (std::size_t k = at; k < end; ++k) {
      const char c = (*dump)[k];
      if (c == ' ') continue;
      const int value = std::stoi(std::string(1, c), nullptr, 16);
      // Highest bit first: the digit A becomes 1010.
      for (int bit = 3; bit >= 0; --bit) bits.push_back((value >> bit) & 1 ? '1' : '0');
    }
    // Ten columns make 17 * 10 + 69 = 239 modules, which take 60 hex digits or 240 bits; the cut
    // drops the bit left over. Blank lines give no row.
    if (!bits.empty()) lines.push_back(bits.substr(0, width));
    at = end + 1;
  }
  return lines;
}

std::optional<std::vector<uint8_t>> DecodePdf417Png(const std::filesystem::path& png) {
  const auto out = RunTool("ZXingReader -bytes -format PDF417 '" + png.string() + "'");
  if (!out || out->empty()) return std::nullopt;
  return std::vector<uint8_t>(out->begin(), out->end());
}

bool WriteSymbolPng(const Pdf417Symbol& symbol, int moduleWidth, int rowHeight, int quiet,
                    const std::filesystem::path& png) {
  // Must come before the width is read from the first row, which an empty symbol does not have.
  if (symbol.Empty()) return false;
  const int width = static_cast<int>(symbol.modules[0].size());
  // The quiet zone is counted in module widths on all four sides. A symbol of 10 columns and 89
  // rows with modules of 2 by 6 and a quiet zone of 4 gives (239 + 8) * 2 = 494 by 89 * 6 + 16 =
  // 550 pixels.
  platform::Surface picture((width + 2 * quiet) * moduleWidth, symbol.rows * rowHeight + 2 * quiet * moduleWidth);
  picture.Fill(platform::Bgra{255, 255, 255, 255});
  for (int row = 0; row < symbol.rows; ++row) {
    for (int module = 0; module < width; ++module) {
      if (symbol.modules[static_cast<std::size_t>(row)][static_cast<std::size_t>(module)] != '1') continue;
      for (int y = 0; y < rowHeight; ++y) {
        for (int x = 0; x < moduleWidth; ++x) {
          picture.At((quiet + module) * moduleWidth + x, quiet * moduleWidth + row * rowHeight + y) =
              platform::Bgra{0, 0, 0, 255};
        }
      }
    }
  }
  return platform::Screenshot::WritePng(picture, png);
}

}  // namespace deliverytest
