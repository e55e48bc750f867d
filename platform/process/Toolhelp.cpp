/*
 * Gives callers a frozen list of the running programs through a kernel handle.
 * CreateToolhelp32Snapshot copies the list into a ProcessSnapshot, and the two Process32 calls
 * share ReadEntry, which checks the arguments and reads either entry 0 or the one at the
 * snapshot's own position. That position lives in the object, so it is shared by whoever reads
 * through the handle.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/HostError.h"
#include "platform/files/RunningProgram.h"
#include "platform/kernel/Kernel.h"
#include "platform/user/Processes.h"
#include "win/errors.h"
#include "win/toolhelp.h"

namespace {

// The programs as they ran when the snapshot was taken, and how far the caller has read.
class ProcessSnapshot : public platform::KernelObject {
 public:
  ProcessSnapshot(platform::Kernel& kernel, std::vector<std::pair<DWORD, std::u16string>> programs)
      : KernelObject(kernel), programs_(std::move(programs)) {}

  BOOL Read(std::size_t index, PROCESSENTRY32W& entry) {
    // Past the end the position stays put, so further Next calls fail the same way.
    if (index >= programs_.size()) return platform::FailWith(ERROR_NO_MORE_FILES, FALSE);
    next_ = index + 1;
    const auto& [id, name] = programs_[index];
    const DWORD size = entry.dwSize;
    // Clears old contents but keeps the caller's dwSize, which the next call checks again.
    entry = PROCESSENTRY32W{};
    entry.dwSize = size;
    entry.th32ProcessID = id;
    entry.cntThreads = 1;
    entry.pcPriClassBase = 8;  // normal priority
    // Leaves room for the terminating zero that the reset above has put there.
    const std::size_t length = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.begin(), length, entry.szExeFile);
    return TRUE;
  }
  std::size_t Next() const { return next_; }

 private:
  const std::vector<std::pair<DWORD, std::u16string>> programs_;
  std::size_t next_ = 0;
};

// The program under test runs as the executable the machine was given, whichever thread asks.
std::u16string OwnImageName() {
  const std::u16string path = platform::RunningProgram::Current().ExecutablePath();
  return path.substr(path.rfind(u'\\') + 1);
}

BOOL ReadEntry(HANDLE snapshot, LPPROCESSENTRY32W entry, bool first) {
  auto object = platform::HandleObject<ProcessSnapshot>(snapshot);
  if (!object) return FALSE;
  if (entry == nullptr) return platform::FailWith(ERROR_NOACCESS, FALSE);
  // Tests the size before writing, since Read fills the whole structure.
  if (entry->dwSize < sizeof(PROCESSENTRY32W)) return platform::FailWith(ERROR_BAD_LENGTH, FALSE);
  return object->Read(first ? 0 : object->Next(), *entry);
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD) {
  if (dwFlags != TH32CS_SNAPPROCESS) return platform::FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  auto programs = platform::Machine::Current().Get<platform::Processes>().Running();
  // Names are changed in the local list before it moves into the snapshot, whose list is const.
  for (auto& [id, name] : programs)
    if (id == platform::Processes::kProgramId) name = OwnImageName();
  platform::Kernel& kernel = platform::Kernel::Current();
  return kernel.Handles().Add(std::make_shared<ProcessSnapshot>(kernel, std::move(programs)));
}

BOOL Process32FirstW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe) { return ReadEntry(hSnapshot, lppe, true); }
BOOL Process32NextW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe) { return ReadEntry(hSnapshot, lppe, false); }
