// The hive file from the machine folder, which anything may have written. What the reader
// accepts must survive being written back and read again, and a machine that loads it must dump
// a hive that loads into the same registry again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzFolder.h"
#include "platform/registry/RegFile.h"
#include "platform/registry/Registry.h"

namespace {

using platform::RegFile;
using platform::RegFileSection;

bool SameSections(const std::vector<RegFileSection>& a, const std::vector<RegFileSection>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].path != b[i].path || a[i].values != b[i].values) return false;
  return true;
}

void CheckRoundTrip(const std::vector<RegFileSection>& sections) {
  const std::vector<BYTE> written = RegFile::Write(sections);
  auto second = RegFile::Read(written);
  auto* reread = std::get_if<std::vector<RegFileSection>>(&second);
  fuzz::Check(reread != nullptr, "a hive the reader accepted does not read back once written");
  fuzz::Check(SameSections(sections, *reread), "a hive written and read back differs");
  fuzz::Check(RegFile::Write(*reread) == written, "writing a hive read back gives other bytes");
}

// A machine of its own over a hive file holding bytes: its registry, dumped. Every value of the
// sections given must have been loaded.
std::u16string LoadAndDump(const std::filesystem::path& folder, std::span<const BYTE> bytes, bool& rejected,
                           const std::vector<RegFileSection>* expected = nullptr) {
  fuzz::PutFile(folder / "Registry.reg", bytes);
  platform::Machine machine(folder);
  auto& registry = machine.Get<platform::Registry>();
  const auto aside = registry.RejectedHivePath();
  rejected = aside.has_value();
  // So that the next file set aside takes the same name.
  if (aside) std::filesystem::remove(*aside);
  if (expected != nullptr && !rejected)
    for (const auto& section : *expected)
      for (const auto& value : section.values)
        fuzz::Check(registry.ValueAt(section.path, value.name).has_value(), "a value of the hive file was not loaded");
  return registry.Dump(u"");
}

void CheckMachineLoad(std::span<const BYTE> bytes, const std::vector<RegFileSection>* sections) {
  // Each load gets a machine of its own, in a folder inside the run's machine folder.
  static const std::filesystem::path first = fuzz::ScratchFolder("first");
  static const std::filesystem::path second = fuzz::ScratchFolder("second");
  bool rejected = false;
  const std::u16string dump = LoadAndDump(first, bytes, rejected, sections);
  if (sections == nullptr) fuzz::Check(rejected, "a hive file that does not parse was not set aside");
  bool dumpRejected = false;
  const std::u16string again = LoadAndDump(second, RegFile::Encode(dump), dumpRejected);
  fuzz::Check(!dumpRejected, "the registry's own dump is not a hive");
  fuzz::Check(again == dump, "a dumped hive loads back as a different registry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::span<const BYTE> bytes(data, size);
  auto parsed = RegFile::Read(bytes);
  const auto* sections = std::get_if<std::vector<RegFileSection>>(&parsed);
  if (sections != nullptr) CheckRoundTrip(*sections);
  CheckMachineLoad(bytes, sections);
  return 0;
}
