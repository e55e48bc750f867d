// Command lines come from whoever starts the program. Splitting must agree between the C
// runtime's splitter and CommandLineToArgvW, and the arguments, quoted again by the usual rule,
// must split back into themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/files/RunningProgram.h"
#include "win/process.h"

namespace {

// Inside quotes, a quote is escaped with a backslash, and the backslashes before it or before
// the closing quote are doubled; others stay single.
std::u16string QuoteArgument(const std::u16string& arg) {
  std::u16string out = u"\"";
  std::size_t slashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    out.append(c == u'"' ? 2 * slashes + 1 : slashes, u'\\');
    out += c;
    slashes = 0;
  }
  out.append(2 * slashes, u'\\');
  return out + u'"';
}

// The program name takes no escapes: one with a quote in it was written bare and has no blank.
std::u16string Rebuild(const std::vector<std::u16string>& args) {
  std::u16string line = args[0].find(u'"') == std::u16string::npos ? u'"' + args[0] + u'"' : args[0];
  for (std::size_t i = 1; i < args.size(); ++i) line += u' ' + QuoteArgument(args[i]);
  return line;
}

void CheckArgv(const std::u16string& line) {
  const std::u16string terminated(line.c_str());  // what a caller's string holds
  const std::vector<std::u16string> expected =
      terminated.empty() ? std::vector<std::u16string>{platform::RunningProgram::Current().ExecutablePath()}
                         : platform::SplitCommandLine(terminated);
  int count = -1;
  LPWSTR* argv = CommandLineToArgvW(terminated.c_str(), &count);
  fuzz::Check(argv != nullptr, "CommandLineToArgvW failed");
  fuzz::Check(count == static_cast<int>(expected.size()), "CommandLineToArgvW counts other arguments");
  for (std::size_t i = 0; i < expected.size(); ++i)
    fuzz::Check(argv[i] != nullptr && argv[i] == expected[i], "CommandLineToArgvW gives other arguments");
  fuzz::Check(argv[expected.size()] == nullptr, "CommandLineToArgvW's list does not end with a null");
  std::free(argv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  fuzz::FuzzMachine();
  const std::u16string line = fuzz::FuzzInput(data, size).RestText16();

  const std::u16string_view tail = platform::CommandTail(line);
  fuzz::Check(tail.empty() || tail.data() + tail.size() == line.data() + line.size(), "the command tail is not the line's end");

  const std::vector<std::u16string> args = platform::SplitCommandLine(line);
  fuzz::Check(line.empty() == args.empty(), "a command line splits into no arguments, or nothing into some");
  if (!args.empty()) fuzz::Check(platform::SplitCommandLine(Rebuild(args)) == args, "quoted arguments split differently");
  CheckArgv(line);
  return 0;
}
