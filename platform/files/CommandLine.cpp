/*
 * Splits a Windows command line into arguments and packs them for CommandLineToArgvW. The program
 * name is cut off first by a simpler rule without backslash escapes, and the rest goes through a
 * scanner for quotes and backslashes. CommandTail shares the program-name step only for a quoted
 * name and returns what follows it unsplit.
 */
#include <cstdlib>
#include <cstring>

#include "platform/files/HostError.h"
#include "platform/files/RunningProgram.h"
#include "win/process.h"

namespace platform {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The program name at the start of a command line; `end` receives where it stops.
std::u16string_view ProgramName(std::u16string_view line, size_t& end) {
  if (!line.empty() && line[0] == u'"') {
    const size_t close = line.find(u'"', 1);
    end = close == std::u16string_view::npos ? line.size() : close + 1;
    return line.substr(1, (close == std::u16string_view::npos ? line.size() : close) - 1);
  }
  end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return line.substr(0, end);
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  if (line.empty()) return args;
  size_t i = 0;
  args.emplace_back(ProgramName(line, i));
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (line[i] == u'\\') {
        size_t slashes = 0;
        while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
        const bool beforeQuote = i < line.size() && line[i] == u'"';
        // Backslashes are halved only before a quote. Two and a quote give one backslash and an
        // ordinary quote; three and a quote give one backslash and a literal quote.
        arg.append(beforeQuote ? slashes / 2 : slashes, u'\\');
        if (beforeQuote && slashes % 2 == 1) arg += line[i++];
      } else if (line[i] == u'"') {
        // A doubled quote inside quotes is one literal quote and quoting goes on, so "a""b c" is
        // the single argument a"b c.
        if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          arg += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    // Pushed even when empty, so a bare pair of quotes counts as an argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::u16string_view CommandTail(std::u16string_view line) {
  size_t i = 0;
  if (!line.empty() && line[0] == u'"') {
    ProgramName(line, i);
  } else {
    while (i < line.size() && line[i] > u' ') ++i;
  }
  while (i < line.size() && line[i] <= u' ') ++i;
  return line.substr(i);
}

}  // namespace platform

LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs) {
  if (pNumArgs == nullptr) return platform::FailWith(ERROR_INVALID_PARAMETER, static_cast<LPWSTR*>(nullptr));
  std::vector<std::u16string> args;
  if (lpCmdLine == nullptr || *lpCmdLine == u'\0')
    args.push_back(platform::RunningProgram::Current().ExecutablePath());
  else
    args = platform::SplitCommandLine(lpCmdLine);

  size_t units = 0;
  for (const auto& arg : args) units += arg.size() + 1;
  // One block holds the pointers, their closing null and then the strings, so a single free
  // releases everything. For a and bc that is three pointers and five units.
  const size_t pointers = (args.size() + 1) * sizeof(LPWSTR);
  void* block = std::malloc(pointers + units * sizeof(WCHAR));
  if (block == nullptr) return platform::FailWith(ERROR_NOT_ENOUGH_MEMORY, static_cast<LPWSTR*>(nullptr));
  auto* argv = static_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<WCHAR*>(static_cast<char*>(block) + pointers);
  for (size_t k = 0; k < args.size(); ++k) {
    argv[k] = text;
    std::memcpy(text, args[k].data(), args[k].size() * sizeof(WCHAR));
    text[args[k].size()] = u'\0';
    text += args[k].size() + 1;
  }
  argv[args.size()] = nullptr;
  *pNumArgs = static_cast<int>(args.size());
  return argv;
}
