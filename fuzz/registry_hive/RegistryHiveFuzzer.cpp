// The hive file from the machine folder, which anything may have written. What the reader
// accepts must survive being written back and read again, and a machine that loads it must dump
// a hive that loads into the same registry again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzMachine.h"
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

void CheckRoundTrip(std::span<const BYTE> bytes) {
  auto first = RegFile::Read(bytes);
  auto* sections = std::get_if<std::vector<RegFileSection>>(&first);
  if (sections == nullptr) return;
  const std::vector<BYTE> written = RegFile::Write(*sections);
  auto second = RegFile::Read(written);
  auto* reread = std::get_if<std::vector<RegFileSection>>(&second);
  fuzz::Check(reread != nullptr, "a hive the reader accepted does not read back once written");
  fuzz::Check(SameSections(*sections, *reread), "a hive written and read back differs");
  fuzz::Check(RegFile::Write(*reread) == written, "writing a hive read back gives other bytes");
}

// The run's machine lends its folder; each load gets a machine of its own inside it.
std::filesystem::path Scratch() { return fuzz::FuzzMachine().Folder(); }

// A machine of its own over a hive file holding bytes: its registry, dumped. Every value of the
// sections given must have been loaded.
std::u16string LoadAndDump(const std::filesystem::path& folder, std::span<const BYTE> bytes, bool& rejected,
                           const std::vector<RegFileSection>* expected = nullptr) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "Registry.reg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  platform::Machine machine(folder);
  auto& registry = machine.Get<platform::Registry>();
  rejected = registry.RejectedHivePath().has_value();
  if (expected != nullptr && !rejected)
    for (const auto& section : *expected)
      for (const auto& value : section.values)
        fuzz::Check(registry.ValueAt(section.path, value.name).has_value(), "a value of the hive file was not loaded");
  return registry.Dump(u"");
}

void CheckMachineLoad(std::span<const BYTE> bytes) {
  auto parsed = RegFile::Read(bytes);
  const auto* sections = std::get_if<std::vector<RegFileSection>>(&parsed);
  bool rejected = false;
  const std::u16string dump = LoadAndDump(Scratch() / "first", bytes, rejected, sections);
  if (sections == nullptr) fuzz::Check(rejected, "a hive file that does not parse was not set aside");
  bool dumpRejected = false;
  const std::u16string again = LoadAndDump(Scratch() / "second", RegFile::Encode(dump), dumpRejected);
  fuzz::Check(!dumpRejected, "the registry's own dump is not a hive");
  fuzz::Check(again == dump, "a dumped hive loads back as a different registry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::span<const BYTE> bytes(data, size);
  CheckRoundTrip(bytes);
  CheckMachineLoad(bytes);
  return 0;
}
