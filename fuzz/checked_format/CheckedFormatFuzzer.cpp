// Formats from translated texts through the checked form, with arguments of every kind in an
// order the input chooses. A conversion may only read an argument of its own kind (the
// sanitizers watch strings that end exactly at their last unit), the text must stay inside the
// buffer with its terminator, and a short buffer must give a prefix of what a long one gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "win/format.h"

namespace {

using platform::FormatArg;

constexpr std::size_t kLarge = 4096;
constexpr WCHAR kGuard = u'\xFDFD';
constexpr std::int32_t kHugeWidth = std::numeric_limits<std::int32_t>::max();

// Text arguments that end exactly where their storage does, with no terminator behind them.
struct Texts {
  std::unique_ptr<char16_t[]> wide;
  std::size_t wideLength;
  std::unique_ptr<char[]> narrow;
  std::size_t narrowLength;
};

Texts TakeTexts(fuzz::FuzzInput& input) {
  const std::u16string wide = input.Text16Block();
  const auto narrow = input.Block();
  Texts texts{std::make_unique<char16_t[]>(wide.size()), wide.size(), std::make_unique<char[]>(narrow.size()),
              narrow.size()};
  std::copy(wide.begin(), wide.end(), texts.wide.get());
  std::copy(narrow.begin(), narrow.end(), texts.narrow.get());
  return texts;
}

std::vector<FormatArg> TakeArguments(fuzz::FuzzInput& input, const Texts& texts, bool& huge) {
  static int object = 0;
  const FormatArg pool[] = {
      FormatArg(42),
      FormatArg(-7),
      FormatArg(kHugeWidth),
      FormatArg(std::int64_t{-4}),
      FormatArg(2.5),
      FormatArg(1e300),
      FormatArg(std::numeric_limits<double>::quiet_NaN()),
      FormatArg(std::u16string_view(texts.wide.get(), texts.wideLength)),
      FormatArg(std::string_view(texts.narrow.get(), texts.narrowLength)),
      FormatArg(u"wide"),
      FormatArg("narrow"),
      FormatArg(static_cast<const WCHAR*>(nullptr)),
      FormatArg(&object),
      FormatArg(nullptr),
  };
  std::vector<FormatArg> args;
  huge = false;
  for (std::size_t count = input.Pick(9); count > 0; --count) {
    const std::size_t choice = input.Pick(std::size(pool));
    huge = huge || choice == 2;
    args.push_back(pool[choice]);
  }
  return args;
}

struct Formatted {
  int result;
  std::u16string text;
};

Formatted FormatInto(std::size_t count, std::u16string_view format, const std::vector<FormatArg>& args) {
  std::vector<WCHAR> buffer(count + 1, kGuard);
  const int result = platform::FormatArgListTo(buffer.data(), count, format, args);
  fuzz::Check(buffer[count] == kGuard, "the checked form wrote past its buffer");
  // Formats may hold zeros of their own: the length says where the text ends.
  fuzz::Check(result >= -1 && (result == -1 || static_cast<std::size_t>(result) < count),
              "the checked form returned a length outside its buffer");
  const std::size_t end = result == -1 ? count - 1 : static_cast<std::size_t>(result);
  fuzz::Check(buffer[end] == u'\0', "the checked form's text is not terminated where it ends");
  return {result, std::u16string(buffer.data(), end)};
}

// Widths and precisions of four digits or more, or taken from a huge argument, make texts too
// long to build whole.
bool Modest(std::u16string_view format, bool huge) {
  if (huge) return false;
  std::size_t run = 0;
  for (char16_t c : format) {
    run = c >= u'0' && c <= u'9' ? run + 1 : 0;
    if (run >= 4) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  fuzz::FuzzInput input(data, size);
  const std::size_t smallCount = 1 + input.Byte();
  const Texts texts = TakeTexts(input);
  bool huge = false;
  const std::vector<FormatArg> args = TakeArguments(input, texts, huge);
  const std::u16string format = input.RestText16();

  const Formatted large = FormatInto(kLarge, format, args);
  const Formatted small = FormatInto(smallCount, format, args);
  fuzz::Check(large.text.compare(0, small.text.size(), small.text) == 0, "a short buffer is not a prefix of a long one");
  if (large.result >= 0 && static_cast<std::size_t>(large.result) < smallCount)
    fuzz::Check(small.result == large.result && small.text == large.text, "a text that fits differs in a short buffer");
  if (Modest(format, huge)) {
    const std::u16string whole = platform::FormatArgList(format, args);
    fuzz::Check(whole.compare(0, large.text.size(), large.text) == 0, "the buffer's text is not a prefix of the whole");
    fuzz::Check(large.result < 0 || whole == large.text, "a text that fits differs from the whole");
  }
  return 0;
}
