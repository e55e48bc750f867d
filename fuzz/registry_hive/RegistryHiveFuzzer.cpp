// The hive file from the machine folder, which anything may have written. What the reader
// accepts must survive being written back and read again, and a machine that loads it must dump
// a hive that loads into the same registry again.
//
// One machine serves the whole run: each input's file is put in place as another process on the
// machine folder replaces the hive (a new file and a raised generation), so the machine reads it
// again at its next registry call, through the same reader it uses at start.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzFolder.h"
#include "platform/registry/HiveFile.h"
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

// A machine over a folder of its own, and another process's hive file on the same folder.
class HiveMachine {
 public:
  HiveMachine()
      : folder_(fuzz::ScratchFolder("hive")),
        machine_(folder_),
        registry_(machine_.Get<platform::Registry>()),
        other_(registry_.HivePath(), [](const std::u16string&) {}) {}

  // The registry once the other process replaced the hive with bytes; rejected tells whether
  // the machine set the file aside. A rejected file leaves the registry as it was.
  platform::Registry& Load(std::span<const BYTE> bytes, bool& rejected) {
    {
      auto hold = other_.Exclusive();
      const std::span<const BYTE> pieces[] = {bytes};
      other_.Save(pieces);
    }
    // The reload happens at the registry's next call.
    registry_.KeyExists(u"HKLM");
    const auto aside = registry_.RejectedHivePath();
    rejected = aside && std::filesystem::exists(*aside);
    // So that the next file set aside takes the same name, and the reports do not pile up.
    if (rejected) std::filesystem::remove(*aside);
    machine_.ClearDebugOutput();
    return registry_;
  }

 private:
  std::filesystem::path folder_;
  platform::Machine machine_;
  platform::Registry& registry_;
  platform::HiveFile other_;
};

void CheckMachineLoad(std::span<const BYTE> bytes, const std::vector<RegFileSection>* sections) {
  static HiveMachine hive;
  bool rejected = false;
  auto& registry = hive.Load(bytes, rejected);
  if (sections == nullptr) {
    fuzz::Check(rejected, "a hive file that does not parse was not set aside");
    return;
  }
  if (rejected) return;
  for (const auto& section : *sections)
    for (const auto& value : section.values)
      fuzz::Check(registry.ValueAt(section.path, value.name).has_value(), "a value of the hive file was not loaded");
  const std::u16string dump = registry.Dump(u"");
  bool dumpRejected = false;
  hive.Load(RegFile::Encode(dump), dumpRejected);
  fuzz::Check(!dumpRejected, "the registry's own dump is not a hive");
  fuzz::Check(registry.Dump(u"") == dump, "a dumped hive loads back as a different registry");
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
