/*
 * Turns seconds into clock text, recognises stream addresses, builds and starts quoted command
 * lines, and splits track names into artist and title. MakeCommandLine produces the line
 * LaunchExecutable takes, and signals a refusal by an empty line. SplitArtistTitle relies on
 * CountOccurrences to tell whether there is exactly one place to cut.
 */
#include "speaker/Util/RadioStationUtil.h"

#include <cstdint>
#include <string_view>

#include "speaker/device/CvTrace.h"
#include "win/errors.h"
#include "win/process.h"
#include "win/text.h"

namespace {

// The quotient as a 64-bit integer of which only the low 32 bits count.
std::uint32_t Low32(double quotient) {
  // The step through 64 bits keeps the cast defined for large quotients, so the caller must first
  // bound the value below 2^63.
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(quotient));
}

CString TwoDigits(int value) {
  CString text;
  text.Format(u"%s%d", value < 10 ? u"0" : u"", value);
  return text;
}

bool IsFullPath(const CString& path) {
  const WCHAR drive = path.GetAt(0);
  const bool letter = (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
  // The slash matters: "C:winamp.exe" is relative to the current folder of drive C.
  if (letter && path.GetAt(1) == u':' && (path.GetAt(2) == u'\\' || path.GetAt(2) == u'/')) return true;
  return path.GetAt(0) == u'\\' && path.GetAt(1) == u'\\';  // a share
}

}  // namespace

CString FormatSeconds(double seconds) {
  // Written so that NaN fails the test too.
  if (!(seconds >= 0.0 && seconds < 0x1p63)) seconds = 0.0;
  // 3725.5 gives quotients 1, 62 and 3725, hence 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds.
  // Unsigned subtraction wraps just as the cut quotients do.
  const std::uint32_t hours = Low32(seconds / 3600);
  const std::uint32_t minutes = Low32(seconds / 60);
  const std::uint32_t whole = Low32(seconds);
  const int h = static_cast<std::int32_t>(hours);
  const int m = static_cast<std::int32_t>(minutes - 60u * hours);
  const int s = static_cast<std::int32_t>(whole - 60u * minutes);
  CString text;
  if (h != 0) text.Format(u"%d:", h);
  return text + TwoDigits(m) + u":" + TwoDigits(s);
}

int IsStreamUrl(CString text) {
  const std::u16string& value = text.Str();
  for (std::u16string_view scheme : {u"mms://", u"http://", u"uvox://"})
    if (value.starts_with(scheme)) return 1;
  return 0;
}

int LaunchExecutable(CString commandLine) {
  if (commandLine.IsEmpty()) return E_FAIL;
  // CreateProcessW may write into the command line it is given, so it gets a modifiable copy.
  std::u16string writable = commandLine.Str();
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // With no module name, Windows takes the program from the line itself, and an unquoted path with
  // spaces is ambiguous.
  if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                      &startup, &info)) {
    // Read at once, before tracing can change it.
    const DWORD error = GetLastError();
    CvTrace(u"ERROR: LaunchExecutable (%s) failed. (error=%d)\n", commandLine.Str(), error);
    return E_FAIL;
  }
  // Closing the handles does not end the program; keeping them would leak two per start.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return S_OK;
}

CString MakeCommandLine(CString executable, CString argument) {
  // Quotes go first, so that a path already quoted passes the full-path test.
  executable.Remove(u'"');
  if (!IsFullPath(executable)) return CString();
  for (int i = 0; i < argument.GetLength(); ++i)
    if (argument[i] == u'"' || iswcntrl(argument[i])) return CString();
  CString line = u"\"" + executable + u"\"";
  if (argument.IsEmpty()) return line;
  // Backslashes before the closing quote are doubled so that they stay backslashes.
  int trailing = 0;
  while (trailing < argument.GetLength() && argument[argument.GetLength() - 1 - trailing] == u'\\') ++trailing;
  return line + u" \"" + argument + CString(u'\\', trailing) + u"\"";
}

int CountOccurrences(CString text, CString pattern) {
  // Empty as the search sees it: the text before any NUL it carries.
  if (static_cast<LPCWSTR>(pattern)[0] == 0) return 0;
  int count = 0;
  // Advancing by one character finds overlaps: "aa" occurs in "aaaa" at 0, 1 and 2.
  for (int at = text.Find(pattern); at >= 0; at = text.Find(pattern, at + 1)) ++count;
  return count;
}

int SplitArtistTitle(CString text, CString& artist, CString& title) {
  if (text.IsEmpty()) return E_FAIL;
  const int extension = text.Find(u".mp3");
  // Find returns the first match, so "old.mp3 new.mp3" (3 against 15 - 4 = 11) keeps its ending.
  if (extension >= 0 && extension == text.GetLength() - 4) text = text.Left(extension);
  CString foundArtist;
  CString foundTitle = text;
  const int spaced = CountOccurrences(text, u" - ");
  // "Jay-Z - Song" is cut here at the spaced hyphen; the bare hyphen is tried only when no spaced
  // one exists.
  if (spaced == 1) {
    const int at = text.Find(u" - ");
    foundArtist = text.Left(at);
    foundTitle = text.Mid(at + 3);
  } else if (spaced == 0 && CountOccurrences(text, u"-") == 1) {
    const int at = text.Find(u'-');
    foundArtist = text.Left(at);
    foundTitle = text.Mid(at + 1);
  }
  artist = foundArtist.Trim();
  title = foundTitle.Trim();
  return S_OK;
}
