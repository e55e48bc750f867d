// The machine's registry: the hive of keys and values, the key handles programs hold, the access
// rules, and the controls tests use.
//
// Stored roots are HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS and HKEY_CURRENT_CONFIG.
// HKEY_CLASSES_ROOT is a view of HKCU\Software\Classes over HKLM\SOFTWARE\Classes: reads see the
// user's key or value first; values are written to the user's key when it exists, else to the
// machine's; new keys are made under the machine's classes; a key is deleted from the first layer
// that holds it.
//
// Access: a handle holds the rights asked for when it was opened (generic rights mapped to key
// rights). Opening fails with ERROR_ACCESS_DENIED when the rights asked for are not allowed: a
// normal user may read anything but write nothing under HKEY_LOCAL_MACHINE unless the machine says
// the user is an administrator, and a test may deny reading or writing a key and everything below
// it. Rules are applied when a key is opened, as the system checks a key's security; the
// predefined handles are checked at each call.
//
// The hive is kept in Registry.reg in the machine folder (see HiveFile), which every process on
// the machine folder shares: each keeps a copy in memory, brought up to date at its next registry
// call after another process wrote the file. A change is made under the file's exclusive lock,
// on top of whatever the file then holds, and is in the file's change log before the call
// returns; the hive is written whole when the log grows large, on RegFlushKey and when the
// machine closes.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyView.h"
#include "platform/registry/RegistryKey.h"
#include "win/registry.h"

namespace platform {

class Registry : public Machine::Component {
 public:
  explicit Registry(Machine& machine);
  ~Registry() override;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The work of the registry functions, which add their own argument and buffer rules. Results
  // are Windows error codes.
  enum class OpenMode {
    Open,        // an existing key, with the rights asked for
    Create,      // made when missing, with the rights asked for
    MostAllowed  // an existing key, with every right it allows
  };
  LONG OpenKey(HKEY parent, std::u16string_view subKey, OpenMode mode, REGSAM access, HKEY* result,
               DWORD* disposition = nullptr);
  LONG CloseKey(HKEY key);
  LONG QueryValue(HKEY key, std::u16string_view name, RegistryValue& out);
  LONG SetValue(HKEY key, std::u16string_view name, DWORD type, std::span<const BYTE> data);
  LONG DeleteValue(HKEY key, std::u16string_view name);
  LONG DeleteKey(HKEY key, std::u16string_view subKey);
  LONG EnumKey(HKEY key, DWORD index, std::u16string& name);
  LONG EnumValue(HKEY key, DWORD index, RegistryValue& out);
  struct KeyInfo {
    DWORD subkeys = 0;
    DWORD maxSubkeyLength = 0;  // characters, without the terminator
    DWORD values = 0;
    DWORD maxValueNameLength = 0;  // characters, without the terminator
    DWORD maxValueSize = 0;        // bytes
  };
  LONG QueryInfo(HKEY key, KeyInfo& out);
  // Writes the hive whole and puts it and its folder on the disk (RegFlushKey).
  LONG Flush(HKEY key);

  // For the platform's own use (the kernel-mode registry calls): a key by full path
  // ("HKEY_LOCAL_MACHINE\..." or "HKLM\..."), opened as the system, which no access rule stops,
  // with every right. Injected failures apply to it and to the handle.
  LONG OpenSystemKey(std::u16string_view path, bool create, HKEY* result);

  // Machine setting: whether the user may write under HKEY_LOCAL_MACHINE. Off by default.
  void SetUserIsAdministrator(bool administrator);
  bool UserIsAdministrator() const;

  // Test set-up and inspection by full path. No access rule or injected failure applies.
  void SetValueAt(std::u16string_view keyPath, std::u16string_view name, DWORD type, std::span<const BYTE> data);
  std::optional<RegistryValue> ValueAt(std::u16string_view keyPath, std::u16string_view name);
  bool KeyExists(std::u16string_view keyPath);
  // The key and everything below it in the hive file's text form; the whole hive for "".
  std::u16string Dump(std::u16string_view keyPath);

  // Test controls. Denials apply to keys opened afterwards, at the path and below it.
  void DenyAccess(std::u16string_view keyPath, bool read, bool write);
  // The next count operations on that key (opening it, or any call on a handle to it but
  // closing) fail with error.
  void FailNextOperations(std::u16string_view keyPath, int count, LONG error);

  const std::filesystem::path& HivePath() const { return file_.Path(); }
  // Set when the hive file found at start was not a hive; it was renamed to this path.
  std::optional<std::filesystem::path> RejectedHivePath() const;

 private:
  // Handles share their view: a call copies the handle, not the key paths.
  struct Handle {
    std::shared_ptr<const KeyView> view;
    REGSAM access = 0;
  };
  using Roots = std::map<std::u16string, std::shared_ptr<RegistryKey>, std::less<>>;  // by canonical root name
  struct Denial {
    std::u16string path;
    bool read = false;
    bool write = false;
  };
  struct Injection {
    std::u16string path;
    int remaining = 0;
    LONG error = 0;
  };

  // Everything below runs with mutex_ held.
  LONG Resolve(HKEY key, Handle& out) const;
  // A handle's view, checked to be live and to hold the right.
  LONG Use(HKEY key, REGSAM right, std::shared_ptr<const KeyView>& view);
  // The key named by subKey below a live parent handle, once no injected failure stops it.
  LONG Target(HKEY parent, std::u16string_view subKey, Handle& parentHandle, KeyView& target);
  std::optional<KeyView> ViewOfPath(std::u16string_view fullPath) const;
  std::shared_ptr<const KeyView> RootView(std::u16string_view canonicalRoot) const;
  std::shared_ptr<RegistryKey> CreatePath(std::u16string_view fullPath);
  REGSAM Allowed(const KeyView& view) const;
  LONG TakeInjectedFailure(const KeyView& view);
  HKEY AddHandle(KeyView view, REGSAM access);
  // The sections of the key at fromPath and below it, or of the whole hive for "".
  std::vector<RegFileSection> Sections(std::u16string_view fromPath) const;
  // The stored roots the sections describe; none when a section names no stored key (the file
  // is then rejected).
  std::optional<Roots> BuildRoots(const std::vector<RegFileSection>& sections);
  void Load();
  // Brings the hive up to date when another process wrote the file: reads take the shared lock
  // for it; a change holds the exclusive lock from catching up until it is saved.
  void Refresh();
  [[nodiscard]] HiveFile::Lock BeginChange();
  // A call that would change nothing in the hive as last read takes no lock. One that changes
  // it looked at the key before taking the lock: another process may have deleted the key
  // meanwhile (ERROR_KEY_DELETED).
  LONG BeginChangeTo(const KeyView& view, std::optional<HiveFile::Lock>& change);
  // With a lock held: what another process wrote, read in.
  void CatchUp();
  void Reload();
  // The log's records this process has not read, applied.
  void Replay();
  void SetValueIn(const KeyLayer& layer, std::u16string_view name, DWORD type, std::span<const BYTE> data);
  // Records a change made to the hive in memory.
  void Changed(const HiveChangeRef& change);
  void SaveWhole();

  mutable std::mutex mutex_;
  HiveFile file_;
  Roots roots_;
  std::map<std::u16string, std::shared_ptr<const KeyView>, std::less<>> rootViews_;  // the stored roots'
  std::unordered_map<ULONG_PTR, Handle> handles_;
  ULONG_PTR nextHandle_ = 0x1000;
  bool administrator_ = false;
  std::vector<Denial> denials_;
  std::vector<Injection> injections_;
};

}  // namespace platform
