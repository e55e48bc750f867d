// Any text split by InternetCrackUrlW twice: once pointing into the URL, once copied into buffers
// of sizes the input picks. Pointed parts must lie inside the URL, copies must stay inside their
// buffers with a terminator and equal the pointed parts, and a short buffer must be reported
// with the size it needs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "win/errors.h"
#include "win/wininet.h"

namespace {

constexpr WCHAR kGuard = u'\xFDFD';
constexpr int kParts = 6;

LPWSTR* Pointer(URL_COMPONENTSW& parts, int index) {
  LPWSTR* pointers[kParts] = {&parts.lpszScheme, &parts.lpszHostName, &parts.lpszUserName,
                              &parts.lpszPassword, &parts.lpszUrlPath, &parts.lpszExtraInfo};
  return pointers[index];
}

DWORD* Length(URL_COMPONENTSW& parts, int index) {
  DWORD* lengths[kParts] = {&parts.dwSchemeLength, &parts.dwHostNameLength, &parts.dwUserNameLength,
                            &parts.dwPasswordLength, &parts.dwUrlPathLength, &parts.dwExtraInfoLength};
  return lengths[index];
}

URL_COMPONENTSW Blank() {
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzMachine();
  fuzz::FuzzInput input(data, size);
  DWORD sizes[kParts];
  for (DWORD& s : sizes) s = input.Byte() % 48;
  const bool wide = input.Flag();
  const auto rest = input.Bytes(input.Remaining());
  std::u16string url = wide ? fuzz::Utf16FromBytes(rest) : std::u16string(rest.begin(), rest.end());
  url.push_back(u'\0');
  const WCHAR* begin = url.c_str();
  const DWORD urlLength = static_cast<DWORD>(url.size() - 1);

  URL_COMPONENTSW pointed = Blank();
  for (int i = 0; i < kParts; ++i) *Length(pointed, i) = 1;
  const BOOL split = InternetCrackUrlW(begin, urlLength, 0, &pointed);
  if (!split) {
    const DWORD error = GetLastError();
    fuzz::Check(error == ERROR_INTERNET_INVALID_URL || error == ERROR_INTERNET_UNRECOGNIZED_SCHEME,
                "a refused URL gave another error");
    return 0;
  }
  for (int i = 0; i < kParts; ++i) {
    const WCHAR* at = *Pointer(pointed, i);
    fuzz::Check(at >= begin && at + *Length(pointed, i) <= begin + urlLength, "a part points outside the URL");
  }

  URL_COMPONENTSW copied = Blank();
  std::vector<std::vector<WCHAR>> buffers(kParts);
  for (int i = 0; i < kParts; ++i) {
    buffers[i].assign(sizes[i] + 1, kGuard);
    *Pointer(copied, i) = sizes[i] == 0 ? nullptr : buffers[i].data();
    *Length(copied, i) = sizes[i];
  }
  // A zero-sized part is left out; with no extra part asked for, the path keeps the query.
  const BOOL fits = InternetCrackUrlW(begin, urlLength, 0, &copied);
  bool anyShort = false;
  for (int i = 0; i < kParts; ++i) {
    fuzz::Check(buffers[i][sizes[i]] == kGuard, "a part was copied past its buffer");
    if (sizes[i] == 0) continue;
    const DWORD length = *Length(copied, i);
    const bool extraLeftOut = i == 4 && sizes[5] == 0;
    const DWORD wanted = extraLeftOut ? pointed.dwUrlPathLength + pointed.dwExtraInfoLength : *Length(pointed, i);
    if (wanted + 1 > sizes[i]) {
      anyShort = true;
      fuzz::Check(length == wanted + 1, "a short buffer did not report the size it needs");
      continue;
    }
    fuzz::Check(length == wanted, "a copied part's length differs from the pointed one");
    fuzz::Check(buffers[i][length] == u'\0', "a copied part has no terminator");
    fuzz::Check(std::u16string(buffers[i].data(), length) == std::u16string(*Pointer(pointed, i), wanted),
                "a copied part differs from the pointed one");
  }
  fuzz::Check((fits == FALSE) == anyShort, "a short buffer and the result disagree");
  if (!fits) fuzz::Check(GetLastError() == ERROR_INSUFFICIENT_BUFFER, "a short buffer gave another error");
  return 0;
}
