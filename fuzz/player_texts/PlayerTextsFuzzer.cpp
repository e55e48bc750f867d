// Texts the media players hand over: window titles split into artist and title, and install
// folders and URLs from the registry or a preset made into command lines. Whatever arrives, a
// command line either is refused or splits back into exactly the program and the argument, and
// a split gives trimmed parts taken from the text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "speaker/Util/RadioStationUtil.h"
#include "win/errors.h"
#include "win/process.h"
#include "win/text.h"

namespace {

bool Trimmed(const std::u16string& text) {
  return text.empty() || (!iswspace(text.front()) && !iswspace(text.back()));
}

void CheckCommandLine(const std::u16string& executable, const std::u16string& argument) {
  const std::u16string line = MakeCommandLine(executable, argument).Str();
  if (line.empty()) return;
  std::u16string program;
  for (char16_t c : executable)
    if (c != u'"') program += c;
  std::vector<std::u16string> expected{program};
  if (!argument.empty()) expected.push_back(argument);
  fuzz::Check(platform::SplitCommandLine(line) == expected, "a command line splits into other parts");
  fuzz::Check(argument.find(u'"') == std::u16string::npos, "an argument with a quote was accepted");
}

void CheckSplit(const std::u16string& text) {
  CString artist = u"unset", title = u"unset";
  const int result = SplitArtistTitle(text, artist, title);
  if (text.empty()) {
    fuzz::Check(result == E_FAIL && artist == u"unset" && title == u"unset", "an empty text was split");
    return;
  }
  fuzz::Check(result == S_OK, "a text was not split");
  fuzz::Check(Trimmed(artist.Str()) && Trimmed(title.Str()), "a part keeps white space at an end");
  fuzz::Check(text.find(title.Str()) != std::u16string::npos, "the title is not from the text");
  fuzz::Check(text.find(artist.Str()) != std::u16string::npos, "the artist is not from the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  fuzz::FuzzMachine();
  fuzz::FuzzInput input(data, size);
  const double seconds = std::bit_cast<double>(static_cast<std::uint64_t>(input.Word32()) |
                                               static_cast<std::uint64_t>(input.Word32()) << 32);
  const std::u16string executable = input.Text16Block();
  const std::u16string text = input.RestText16();

  fuzz::Check(FormatSeconds(seconds).GetLength() <= 30, "a time text is too long");
  fuzz::Check(IsStreamUrl(text) == 0 || IsStreamUrl(text) == 1, "a stream test gives neither 0 nor 1");
  fuzz::Check(CountOccurrences(text, executable) <= static_cast<int>(text.size()), "more matches than units");
  CheckCommandLine(executable, text);
  CheckSplit(text);
  return 0;
}
