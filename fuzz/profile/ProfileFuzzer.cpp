// An initialization file anyone may have edited, read through the profile functions into
// buffers of every size. Lists and values must stay inside the buffer with their terminators,
// a short buffer must give a prefix of what a long one gives, and writing one key must leave
// every other key's value as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/text/NoCase.h"
#include "win/errors.h"
#include "win/profile.h"

namespace {

constexpr char16_t kFile[] = u"fuzz.ini";  // in the Windows folder
constexpr DWORD kLarge = 1 << 13;  // more than any list or value of a file the fuzzer writes
constexpr WCHAR kGuard = u'\xFDFD';
constexpr std::size_t kMaxNames = 48;  // each name costs reads of the whole file

// What a profile call wrote into a buffer of size units, with a guard unit behind it that it
// must not touch.
struct Answer {
  DWORD length;
  std::u16string text;  // the buffer up to the length returned
};

template <class Call>
Answer Ask(DWORD size, Call call) {
  std::vector<WCHAR> buffer(size + 1, kGuard);
  const DWORD length = call(buffer.data(), size);
  fuzz::Check(buffer[size] == kGuard, "a profile call wrote past its buffer");
  fuzz::Check(length < size, "a profile call returned a length that leaves no room for its terminator");
  fuzz::Check(buffer[length] == u'\0', "a profile call's text is not terminated where its length says");
  return {length, std::u16string(buffer.data(), length)};
}

Answer List(const WCHAR* section, DWORD size) {
  return Ask(size, [&](WCHAR* buffer, DWORD n) { return GetPrivateProfileStringW(section, nullptr, u"", buffer, n, kFile); });
}

Answer Read(const std::u16string& section, const std::u16string& key, DWORD size) {
  return Ask(size, [&](WCHAR* buffer, DWORD n) {
    return GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer, n, kFile);
  });
}

// The names of a list, which ends every name with a zero.
std::vector<std::u16string> Names(const std::u16string& list) {
  std::vector<std::u16string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] != u'\0') continue;
    names.push_back(list.substr(start, i - start));
    start = i + 1;
  }
  return names;
}

void CheckPrefix(const Answer& small, const Answer& large, const char* what) {
  fuzz::Check(large.text.compare(0, small.text.size(), small.text) == 0, what);
}

struct Entry {
  std::u16string section;
  std::u16string key;
  std::u16string value;
  bool found;  // a list cut at a zero inside a name gives names the file does not hold
};

// Names are found without regard to case or to blanks around them.
bool SameName(std::u16string_view a, std::u16string_view b) {
  auto trim = [](std::u16string_view text) {
    const auto first = text.find_first_not_of(u" \t");
    return first == std::u16string_view::npos ? std::u16string_view{} : text.substr(first, text.find_last_not_of(u" \t") - first + 1);
  };
  return platform::EqualNoCase(trim(a), trim(b));
}

// The keys of the first sections, with their values as the long buffer reads them.
std::vector<Entry> ReadAll(DWORD smallSize) {
  std::vector<Entry> entries;
  std::size_t names = 0;
  const Answer sections = List(nullptr, kLarge);
  CheckPrefix(List(nullptr, smallSize), sections, "a short section list is not a prefix of the whole");
  for (const auto& section : Names(sections.text)) {
    if (++names > kMaxNames) break;
    const Answer keys = List(section.c_str(), kLarge);
    CheckPrefix(List(section.c_str(), smallSize), keys, "a short key list is not a prefix of the whole");
    for (const auto& key : Names(keys.text)) {
      if (++names > kMaxNames) break;
      const Answer value = Read(section, key, kLarge);
      const bool found = GetLastError() == ERROR_SUCCESS;
      CheckPrefix(Read(section, key, smallSize), value, "a value read short is not a prefix of the whole");
      GetPrivateProfileIntW(section.c_str(), key.c_str(), -1, kFile);
      entries.push_back({section, key, value.text, found});
    }
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  fuzz::FuzzInput input(data, size);
  const DWORD smallSize = 1 + input.Byte();
  const bool write = input.Flag();
  const auto file = input.Rest();

  auto& files = fuzz::FuzzMachine()->Get<platform::FileSystem>();
  const std::u16string windows = fuzz::FuzzMachine()->Get<platform::KnownFolders>().WindowsFolder();
  files.MakeFolders(windows);
  {
    std::ofstream out(files.HostPath(windows + u"\\" + kFile), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  const std::vector<Entry> before = ReadAll(smallSize);
  const auto target = std::find_if(before.begin(), before.end(), [](const Entry& entry) { return entry.found; });
  if (!write || target == before.end()) return 0;

  // Only the key written, found as the profile functions find names, may change.
  constexpr char16_t kNewValue[] = u"fuzz value";
  fuzz::Check(WritePrivateProfileStringW(target->section.c_str(), target->key.c_str(), kNewValue, kFile) != FALSE,
              "writing a key of a readable file failed");
  fuzz::Check(Read(target->section, target->key, kLarge).text == kNewValue, "a key written does not read back");
  for (const Entry& entry : before) {
    if (SameName(entry.section, target->section) && SameName(entry.key, target->key)) continue;
    fuzz::Check(Read(entry.section, entry.key, kLarge).text == entry.value, "writing one key changed another");
  }
  return 0;
}
