/*
 * Looks up a code page by number in a fixed table and turns UTF-16 units back into its bytes.
 */
#include "platform/text/CodePage.h"

namespace platform {
namespace {

#include "platform/text/CodePageData.inc"

constexpr CodePage kPages[] = {{1250, kUpperHalf1250}, {1251, kUpperHalf1251}, {1252, kUpperHalf1252}};

}  // namespace

const CodePage* CodePage::Find(UINT number) {
  for (const CodePage& page : kPages)
    if (page.Number() == number) return &page;
  return nullptr;
}

std::optional<BYTE> CodePage::ToByte(WCHAR c) const {
  if (c < 0x80) return static_cast<BYTE>(c);
  // Entry 0 stands for byte 0x80; the lowest matching byte wins.
  for (int i = 0; i < 128; ++i)
    if (upperHalf_[i] == c) return static_cast<BYTE>(0x80 + i);
  return std::nullopt;
}

}  // namespace platform
