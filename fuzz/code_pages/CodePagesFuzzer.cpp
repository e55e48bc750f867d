// Text from outside (profile files, page scripts, program names) in the ANSI code pages the
// machine offers, both ways. In a single-byte page every byte is one character and comes back as
// itself; the size query and the conversion agree; a buffer one short fails and writes nothing
// past its end; a character the page lacks is reported as defaulted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "win/errors.h"
#include "win/text.h"

namespace {

constexpr UINT kPages[] = {1250, 1251, 1252};

void CheckBytes(UINT codePage, const std::string& bytes) {
  const int length = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  fuzz::Check(needed == length, "a single-byte page does not give one character per byte");
  if (length == 0) return;
  std::vector<WCHAR> wide(static_cast<std::size_t>(needed));
  fuzz::Check(MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), needed) == needed,
              "the conversion gives another length than the size query");
  // A buffer of no characters is a size query.
  if (needed > 1) {
    std::vector<WCHAR> short1(static_cast<std::size_t>(needed - 1));
    fuzz::Check(MultiByteToWideChar(codePage, 0, bytes.data(), length, short1.data(), needed - 1) == 0 &&
                    GetLastError() == ERROR_INSUFFICIENT_BUFFER,
                "a buffer one character short does not fail");
  }
  BOOL defaulted = TRUE;
  std::string back(bytes.size(), '\0');
  fuzz::Check(WideCharToMultiByte(codePage, 0, wide.data(), needed, back.data(), length, nullptr, &defaulted) == length,
              "the text does not convert back to as many bytes");
  fuzz::Check(back == bytes && !defaulted, "a byte does not come back as itself");
}

void CheckText(UINT codePage, const std::u16string& text, bool nulTerminated) {
  const int length = nulTerminated ? -1 : static_cast<int>(text.size());
  BOOL defaulted = FALSE;
  const int needed = WideCharToMultiByte(codePage, 0, text.c_str(), length, nullptr, 0, nullptr, &defaulted);
  if (needed <= 0) {
    fuzz::Check(text.empty() && !nulTerminated, "text that is not empty gives no bytes");
    return;
  }
  std::vector<char> narrow(static_cast<std::size_t>(needed));
  BOOL defaultedToo = FALSE;
  fuzz::Check(WideCharToMultiByte(codePage, 0, text.c_str(), length, narrow.data(), needed, "?", &defaultedToo) == needed,
              "the conversion gives another length than the size query");
  fuzz::Check(defaulted == defaultedToo, "the size query and the conversion disagree on defaulted characters");
  if (needed > 1) {
    std::vector<char> short1(static_cast<std::size_t>(needed - 1));
    fuzz::Check(WideCharToMultiByte(codePage, 0, text.c_str(), length, short1.data(), needed - 1, nullptr, nullptr) == 0 &&
                    GetLastError() == ERROR_INSUFFICIENT_BUFFER,
                "a buffer one byte short does not fail");
  }
  // What converted without a default reads back as the same text.
  if (defaulted) return;
  const int units = MultiByteToWideChar(codePage, 0, narrow.data(), needed, nullptr, 0);
  std::vector<WCHAR> wide(static_cast<std::size_t>(units));
  MultiByteToWideChar(codePage, 0, narrow.data(), needed, wide.data(), units);
  const std::size_t expected = nulTerminated ? std::u16string(text.c_str()).size() + 1 : text.size();
  fuzz::Check(wide.size() == expected && std::equal(wide.begin(), wide.end(), text.c_str()),
              "text the page holds does not come back as itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  fuzz::FuzzInput input(data, size);
  const UINT page = kPages[input.Pick(std::size(kPages))];
  // The machine's own page is reached through CP_ACP.
  const bool throughAcp = input.Flag();
  fuzz::FuzzMachine()->SetAnsiCodePage(page);
  const UINT codePage = throughAcp ? CP_ACP : page;
  const bool nulTerminated = input.Flag();
  const auto block = input.Block();
  CheckBytes(codePage, std::string(block.begin(), block.end()));
  CheckText(codePage, input.RestText16(), nulTerminated);
  return 0;
}
