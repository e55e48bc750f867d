// Items of a string resource taken line by line (modem commands, log-on dialogue): the string is
// whatever a translated resource holds, the line number and buffer size whatever the caller
// asks. The copy must be the asked line (the first for numbers below 1, the last when there are
// fewer), cut to the buffer, terminated, and nothing past the buffer may be written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/resources/ResFile.h"
#include "platform/resources/ResourceModules.h"
#include "registration/kit/StringResources.h"
#include "win/resources.h"

namespace {

constexpr UINT kStringId = 16;  // the first string of block 2

// The line GetCStringInd must give, before it is cut to the buffer.
std::u16string_view ExpectedLine(std::u16string_view text, int n) {
  for (int i = 1;; ++i) {
    const std::size_t end = text.find(u'\n');
    if (i >= n || end == std::u16string_view::npos) return text.substr(0, end);
    text.remove_prefix(end + 1);
  }
}

// One string-table block holding text as its first string and nothing else.
std::vector<BYTE> StringBlock(std::u16string_view text) {
  std::vector<BYTE> block{static_cast<BYTE>(text.size() & 0xFF), static_cast<BYTE>(text.size() >> 8)};
  for (char16_t c : text) {
    block.push_back(static_cast<BYTE>(c & 0xFF));
    block.push_back(static_cast<BYTE>(c >> 8));
  }
  block.resize(block.size() + 15 * 2, 0);
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzMachine();
  fuzz::FuzzInput input(data, size);
  const int n = static_cast<std::int8_t>(input.Byte());
  const int bufferSize = input.Byte() % 72;
  const std::u16string text = input.Text16(0xFFFF);
  // An empty string is a missing one, which the program reports in a message box.
  if (text.empty()) return 0;

  const std::vector<BYTE> block = StringBlock(text);
  platform::ResEntry entry;
  entry.type = platform::ResourceName(6);  // RT_STRING
  entry.name = platform::ResourceName(static_cast<WORD>((kStringId >> 4) + 1));
  entry.language = 0x0409;
  entry.data = block;
  const std::vector<BYTE> bytes = platform::ResFile::Write({entry});
  const platform::ResFile file = platform::ResFile::Parse(bytes);
  fuzz::Check(file.Ok(), "a string block written as .res data does not parse");
  auto& modules = platform::ResourceModules::Instance();
  modules.Add(platform::MainModule(), file);

  // Exactly the size given, on the heap, so a write past it is caught.
  std::vector<WCHAR> buffer(static_cast<std::size_t>(bufferSize), u'#');
  fuzz::Check(GetCStringInd(buffer.data(), bufferSize, kStringId, n) == buffer.data(), "the buffer is not returned");
  if (bufferSize > 0) {
    const std::u16string_view line = ExpectedLine(text, n);
    const std::size_t copied = std::min(line.size(), static_cast<std::size_t>(bufferSize - 1));
    fuzz::Check(std::u16string_view(buffer.data(), copied) == line.substr(0, copied) && buffer[copied] == u'\0',
                "the copy is not the asked line, cut to the buffer and terminated");
  }
  modules.Remove(file);
  return 0;
}
