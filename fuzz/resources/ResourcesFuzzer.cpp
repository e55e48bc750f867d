// Resource data from outside (.res files on the drive, program files, embedded data) through every
// reader: nothing may be read outside the input, a file that parses must survive being written
// again, and a version block must read back the same after it is rebuilt.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "platform/resources/Bitmap.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/IconGroup.h"
#include "platform/resources/MenuTemplate.h"
#include "platform/resources/ResFile.h"
#include "platform/resources/StringTable.h"
#include "platform/resources/VersionResource.h"

namespace {

bool Inside(const void* p, size_t n, std::span<const BYTE> data) {
  const BYTE* b = static_cast<const BYTE*>(p);
  return b >= data.data() && n <= data.size() && b - data.data() <= static_cast<std::ptrdiff_t>(data.size() - n);
}

void CheckVersion(std::span<const BYTE> data) {
  std::optional<platform::VersionResource> parsed = platform::ParseVersionResource(data);
  if (parsed) {
    std::vector<BYTE> rebuilt = platform::BuildVersionResource(*parsed);
    if (!rebuilt.empty()) {
      std::optional<platform::VersionResource> again = platform::ParseVersionResource(rebuilt);
      fuzz::Check(again && again->stringTables.size() == parsed->stringTables.size() &&
                      again->translations.size() == parsed->translations.size() &&
                      again->fixed.has_value() == parsed->fixed.has_value(),
                  "a rebuilt version block does not parse into the same parts");
      for (size_t i = 0; i < parsed->stringTables.size(); ++i)
        fuzz::Check(again->stringTables[i].strings == parsed->stringTables[i].strings,
                    "a rebuilt version block holds other strings");
    }
  }
  // VerQueryValueW trusts the root's length, as it trusts GetFileVersionInfoW's buffer.
  if (data.size() < 2 || static_cast<size_t>(data[0] | (data[1] << 8)) > data.size()) return;
  for (LPCWSTR path : {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904b0\\ProductVersion"}) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), path, &value, &length))
      fuzz::Check(Inside(value, 0, data), "a version value lies outside the block");
  }
}

void ReadAll(std::span<const BYTE> data) {
  platform::ParseStringBlock(data);
  platform::ParseDialogTemplate(data);
  platform::ParseMenuTemplate(data);
  platform::ParseBitmap(data);
  platform::ParseIconGroup(data);
  if (std::optional<platform::IconImage> icon = platform::ParseIconImage(data)) {
    fuzz::Check(!icon->png.empty() || Inside(icon->color.bits.data(), icon->color.bits.size(), data),
                "an icon's colour bits lie outside its data");
    fuzz::Check(icon->mask.empty() || Inside(icon->mask.data(), icon->mask.size(), data), "an icon's mask lies outside its data");
  }
  CheckVersion(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  // An owned copy, so reading past the input is reading past a heap block.
  const std::vector<BYTE> bytes(data, data + size);
  ReadAll(bytes);
  platform::ResFile file = platform::ResFile::Parse(bytes);
  for (const platform::ResEntry& entry : file.Entries()) {
    fuzz::Check(Inside(entry.data.data(), entry.data.size(), bytes), "a resource's data lies outside the file");
    const std::vector<BYTE> copy(entry.data.begin(), entry.data.end());
    ReadAll(copy);
  }
  if (file.Ok()) {
    platform::ResFile again = platform::ResFile::Parse(platform::ResFile::Write(file.Entries()));
    fuzz::Check(again.Ok() && again.Entries().size() == file.Entries().size(), "a resource file written again parses differently");
  }
  return 0;
}
