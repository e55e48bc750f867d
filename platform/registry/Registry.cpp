/*
 * Answers registry calls from key trees held in memory and keeps them in step with a hive file and
 * its change log, which other processes may also write. Calls that read first run Refresh, which
 * takes in outside changes under a shared lock. Calls that write hold the exclusive lock from
 * BeginChange, alter the tree, then pass the change to Changed, which appends a record or rewrites
 * the hive. Handles pair a KeyView with the rights granted at opening. HKEY_CLASSES_ROOT is stored
 * nowhere: it is a view over two stored keys. The helpers expect mutex_ to be held already.
 */
#include "platform/registry/Registry.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "platform/registry/KeyName.h"
#include "win/errors.h"

namespace platform {

namespace {

constexpr std::u16string_view kMachine = u"HKEY_LOCAL_MACHINE";
constexpr std::u16string_view kUser = u"HKEY_CURRENT_USER";
constexpr std::u16string_view kUsers = u"HKEY_USERS";
constexpr std::u16string_view kConfig = u"HKEY_CURRENT_CONFIG";
constexpr std::u16string_view kClasses = u"HKEY_CLASSES_ROOT";
// The order here is the order of the roots in a saved hive and in a full dump. HKEY_CLASSES_ROOT
// is left out because its keys are already written under the two class paths below.
constexpr std::u16string_view kStoredRoots[] = {kMachine, kUser, kUsers, kConfig};
constexpr std::u16string_view kUserClasses = u"HKEY_CURRENT_USER\\Software\\Classes";
constexpr std::u16string_view kMachineClasses = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes";

struct RootName {
  std::u16string_view name;
  std::u16string_view alias;
};
constexpr RootName kRootNames[] = {
    {kMachine, u"HKLM"}, {kUser, u"HKCU"}, {kUsers, u"HKU"}, {kConfig, u"HKCC"}, {kClasses, u"HKCR"},
};

// Standard rights, named here so as not to clash with the kernel's declarations.
constexpr REGSAM kDelete = 0x00010000;
constexpr REGSAM kWriteDac = 0x00040000;
constexpr REGSAM kWriteOwner = 0x00080000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kGenericExecute = 0x20000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericRead = 0x80000000;
// READ_CONTROL is in neither this set nor kWriteRights, so a key denied both ways still has that
// one right left in Allowed.
constexpr REGSAM kReadRights = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | kDelete | kWriteDac | kWriteOwner;

// Generic rights become key rights; the view bits and rights keys do not have are dropped.
REGSAM MapAccess(REGSAM sam) {
  // For example 0x20119, which is KEY_READ with the 64-bit view bit 0x100, masked with
  // KEY_ALL_ACCESS (0xF003F) gives 0x20019, plain KEY_READ.
  REGSAM rights = sam & KEY_ALL_ACCESS;
  if (sam & kGenericRead) rights |= KEY_READ;
  if (sam & kGenericWrite) rights |= KEY_WRITE;
  if (sam & kGenericExecute) rights |= KEY_EXECUTE;
  if (sam & kGenericAll) rights |= KEY_ALL_ACCESS;
  return rights;
}

std::optional<std::u16string_view> PredefinedRoot(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return kMachine;
  if (key == HKEY_CURRENT_USER) return kUser;
  if (key == HKEY_USERS) return kUsers;
  if (key == HKEY_CURRENT_CONFIG) return kConfig;
  if (key == HKEY_CLASSES_ROOT) return kClasses;
  return std::nullopt;
}

// "ROOT\a\b" into the canonical root name and the key names below it.
LONG ParseFullPath(std::u16string_view path, std::u16string_view& root, std::vector<std::u16string_view>& names) {
  // With no backslash, slash is npos and substr takes the whole text as the root, leaving names
  // empty. "HKCU\Software\X" gives HKEY_CURRENT_USER and the names Software and X. The names are
  // views, so the text passed in must outlive them.
  std::size_t slash = path.find(u'\\');
  std::u16string_view rootPart = path.substr(0, slash);
  for (const auto& entry : kRootNames) {
    if (EqualNoCase(rootPart, entry.name) || EqualNoCase(rootPart, entry.alias)) {
      root = entry.name;
      return slash == std::u16string_view::npos ? ERROR_SUCCESS : SplitKeyPath(path.substr(slash + 1), names);
    }
  }
  return ERROR_BAD_PATHNAME;
}

// Paths kept for later comparison go through here, because views carry full root names: a rule
// stored as "HKLM\Software" would not match "HKEY_LOCAL_MACHINE\Software".
std::u16string CanonicalPath(std::u16string_view path) {
  std::u16string_view root;
  std::vector<std::u16string_view> names;
  if (ParseFullPath(path, root, names) != ERROR_SUCCESS)
    throw std::invalid_argument("not a registry key path");
  return JoinKeyPath(root, names);
}

bool IsStoredRoot(std::u16string_view root) { return root != kClasses; }

// Past this the log is folded into the hive: its records cost every process that loads the hive
// a replay.
constexpr std::uint64_t kLogSizeToSaveAt = 1 << 20;

// A key comes before its subkeys. The path uses the subkey's own Name() rather than the map's
// upper-case key, so the spelling it was created with is kept.
void AppendTree(const std::u16string& path, const RegistryKey& key, std::vector<RegFileSection>& out) {
  out.push_back(RegFileSection{path, key.Values(), 0});
  for (const auto& [upper, subkey] : key.SubkeyMap()) AppendTree(path + u"\\" + subkey->Name(), *subkey, out);
}

// The hive file's pieces: the keys' lines are made here, the values' lines are the ones kept with
// them, so a change costs the encoding of what changed and one write of the whole.
struct StoredPieces {
  // A deque leaves its elements where they are when it grows at the end, so the spans in pieces
  // stay good as more keys are added.
  std::deque<std::vector<BYTE>> keyLines;
  std::vector<std::span<const BYTE>> pieces;

  void AddTree(const std::u16string& path, const RegistryKey& key) {
    RegFile::AppendStoredKeyLine(keyLines.emplace_back(), path);
    // The span is taken after the line is filled in, since appending to the vector could move its
    // bytes.
    pieces.push_back(keyLines.back());
    for (std::size_t i = 0; i < key.Values().size(); ++i) pieces.push_back(key.StoredValueLine(i));
    for (const auto& [upper, subkey] : key.SubkeyMap()) AddTree(path + u"\\" + subkey->Name(), *subkey);
  }
};

}  // namespace

// The callback holds a reference to machine, so the machine must outlive this registry.
Registry::Registry(Machine& machine)
    : file_(machine.Folder() / "Registry.reg", [&machine](const std::u16string& line) { machine.AppendDebugOutput(line); }) {
  Load();
}

// Builds a fresh set of roots without touching roots_, so a bad section halfway through leaves the
// live tree as it was. The four stored roots are made even when there are no sections, and lookups
// elsewhere rely on finding them.
std::optional<Registry::Roots> Registry::BuildRoots(const std::vector<RegFileSection>& sections) {
  Roots roots;
  for (auto root : kStoredRoots) roots[std::u16string(root)] = std::make_shared<RegistryKey>(std::u16string(root));
  for (const auto& section : sections) {
    std::u16string_view root;
    std::vector<std::u16string_view> names;
    if (ParseFullPath(section.path, root, names) != ERROR_SUCCESS || !IsStoredRoot(root)) {
      file_.Reject(section.line, "a key path is not valid");
      return std::nullopt;
    }
    std::shared_ptr<RegistryKey> node = roots.find(root)->second;
    // A section may name a key whose parents have no section of their own; they are made on the
    // way down.
    for (const auto& name : names) node = node->AddSubkey(name);
    for (const auto& value : section.values) node->SetValue(value.name, value.type, value.data);
  }
  return roots;
}

void Registry::Load() {
  // Held to the end of the function, so that the hive and the log replayed on top of it belong
  // together.
  auto hold = file_.Shared();
  std::optional<Roots> loaded;
  if (auto sections = file_.Load()) loaded = BuildRoots(*sections);
  // With no sections there is nothing to reject, so this call does yield roots and the dereference
  // below is sound.
  if (!loaded) loaded = BuildRoots({});
  roots_ = std::move(*loaded);
  // The roots stay while the registry lives (a reload adopts into them), and so do their views.
  for (const auto& [name, root] : roots_)
    rootViews_.emplace(name, std::make_shared<const KeyView>(name, std::vector<KeyLayer>{KeyLayer{name, root}}));
  // The classes view needs both of its layers.
  CreatePath(kUserClasses);
  CreatePath(kMachineClasses);
  Replay();
}

Registry::~Registry() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The log is folded into the hive; with no log to fold there is nothing to lock.
  if (file_.LogSize() == 0 && file_.Check() == HiveFile::News::None) return;
  auto change = BeginChange();
  // The log size is asked again because BeginChange may have just taken in another process's work,
  // including a hive into which the log was already folded.
  if (file_.LogSize() > 0) SaveWhole();
}

// The caller holds a file lock, shared from Refresh or exclusive from BeginChange. If the hive
// can't be used, the current tree stays and the log is still replayed over it.
void Registry::Reload() {
  auto sections = file_.Load();
  auto loaded = sections ? BuildRoots(*sections) : std::nullopt;
  // A file that is not a hive was set aside; what this process holds is written in its place
  // at the next change.
  if (loaded) {
    // The contents move into the existing root objects, because rootViews_ points at those;
    // replacing the pointers in roots_ would leave the views on the old tree.
    for (auto& [name, root] : roots_) root->Adopt(std::move(*loaded->at(name)));
    CreatePath(kUserClasses);
    CreatePath(kMachineClasses);
  }
  Replay();
}

void Registry::Replay() {
  // Records are applied straight to the tree and not through Changed, which would append them to
  // the log again.
  for (const HiveChange& change : file_.ReadChanges()) {
    std::u16string_view root;
    std::vector<std::u16string_view> names;
    // A record that names no stored key was not written by a registry; it changes nothing.
    if (ParseFullPath(change.path, root, names) != ERROR_SUCCESS || !IsStoredRoot(root)) continue;
    const KeyLayer* live = nullptr;
    switch (change.kind) {
      case HiveChange::Kind::CreateKey:
        CreatePath(change.path);
        break;
      case HiveChange::Kind::SetValue:
        // The key is made if missing, so a value record is enough by itself; SetValueAt relies on
        // this when it creates a key without a record for it.
        CreatePath(change.path)->SetValue(change.value.name, change.value.type, change.value.data);
        break;
      case HiveChange::Kind::DeleteValue:
        if (auto view = ViewOfPath(change.path); (live = view->LiveLayer()) != nullptr)
          live->node->DeleteValue(change.value.name);
        break;
      case HiveChange::Kind::DeleteKey:
        // A root has no parent to be removed from, and names.back() on an empty list would be
        // undefined.
        if (names.empty()) break;
        if (auto parent = ViewOfPath(change.path.substr(0, change.path.rfind(u'\\'))); (live = parent->LiveLayer()) != nullptr)
          live->node->RemoveSubkey(names.back());
        break;
    }
  }
}

// Needs a file lock held by the caller. A new hive leads to Reload, which replays the log as well,
// so both kinds of news end with the log applied.
void Registry::CatchUp() {
  switch (file_.Check()) {
    case HiveFile::News::None:
      return;
    case HiveFile::News::Changes:
      Replay();
      return;
    case HiveFile::News::Hive:
      Reload();
      return;
  }
}

void Registry::Refresh() {
  // Asking without the lock keeps the common case cheap. CatchUp asks again under the lock, since
  // the news may have changed from log records to a whole new hive in between.
  if (file_.Check() == HiveFile::News::None) return;
  auto hold = file_.Shared();
  CatchUp();
}

// The exclusive lock comes first and the catching up second, so the caller's change is built on
// the latest state. The returned lock must be kept until Changed has run; dropping it early would
// let another process write in between.
HiveFile::Lock Registry::BeginChange() {
  auto hold = file_.Exclusive();
  CatchUp();
  return hold;
}

// The key was live when the caller looked, but catching up may have brought in its deletion, so it
// is checked again here. On failure the lock stays in change and goes when the caller's variable
// does.
LONG Registry::BeginChangeTo(const KeyView& view, std::optional<HiveFile::Lock>& change) {
  change.emplace(BeginChange());
  return view.Live() ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Alters memory but writes no record; a caller that wants the new key kept must call Changed. Keys
// already on the path are walked through, and a path under HKEY_CLASSES_ROOT throws, so pass a
// layer's path and not the view's.
std::shared_ptr<RegistryKey> Registry::CreatePath(std::u16string_view fullPath) {
  std::u16string_view root;
  std::vector<std::u16string_view> names;
  if (ParseFullPath(fullPath, root, names) != ERROR_SUCCESS || !IsStoredRoot(root))
    throw std::logic_error("a registry layer path is not a stored key path");
  std::shared_ptr<RegistryKey> node = roots_.find(root)->second;
  for (const auto& name : names) node = node->AddSubkey(name);
  return node;
}

std::shared_ptr<const KeyView> Registry::RootView(std::u16string_view root) const {
  if (root != kClasses) return rootViews_.find(root)->second;
  std::vector<KeyLayer> layers;
  // The user's classes come first and the machine's second. Both layer paths lie under stored
  // roots, so the inner RootView call returns at its first line and the recursion is one level
  // deep.
  for (auto layerPath : {kUserClasses, kMachineClasses}) {
    std::u16string_view layerRoot;
    std::vector<std::u16string_view> names;
    ParseFullPath(layerPath, layerRoot, names);
    layers.push_back(RootView(layerRoot)->Child(names).Layers().front());
  }
  return std::make_shared<const KeyView>(std::u16string(kClasses), std::move(layers));
}

// An empty result means the path is malformed or its root unknown. A well-formed path to a missing
// key still gives a view, so callers must test Live() separately.
std::optional<KeyView> Registry::ViewOfPath(std::u16string_view fullPath) const {
  std::u16string_view root;
  std::vector<std::u16string_view> names;
  if (ParseFullPath(fullPath, root, names) != ERROR_SUCCESS) return std::nullopt;
  return RootView(root)->Child(names);
}

// Starts from full rights and takes away. A read denial counts if it covers one of the view's
// paths, so denying HKLM\SOFTWARE\Classes also stops reads through HKEY_CLASSES_ROOT. A write
// denial counts for the view's own path or the layer that would be written.
REGSAM Registry::Allowed(const KeyView& view) const {
  REGSAM allowed = KEY_ALL_ACCESS;
  const std::u16string& writePath = view.WriteLayer().path;
  for (const auto& denial : denials_) {
    if (denial.read && view.AnyPath([&](std::u16string_view path) { return PathIsAtOrBelow(path, denial.path); }))
      allowed &= ~kReadRights;
    if (denial.write && (PathIsAtOrBelow(view.Path(), denial.path) || PathIsAtOrBelow(writePath, denial.path)))
      allowed &= ~kWriteRights;
  }
  // The test is on the write layer, so a key seen through HKEY_CLASSES_ROOT is held back when its
  // writes would land under HKEY_LOCAL_MACHINE.
  if (!administrator_ && PathIsAtOrBelow(writePath, kMachine)) allowed &= ~kWriteRights;
  return allowed;
}

// The path must match exactly; keys below it are not affected. Entries are used in the order they
// were added: with a count of 2, two matching operations fail and the third goes through. Spent
// entries stay in the list and are skipped.
LONG Registry::TakeInjectedFailure(const KeyView& view) {
  for (auto& injection : injections_) {
    if (injection.remaining <= 0) continue;
    if (view.AnyPath([&](std::u16string_view path) { return EqualNoCase(path, injection.path); })) {
      --injection.remaining;
      return injection.error;
    }
  }
  return ERROR_SUCCESS;
}

LONG Registry::Resolve(HKEY key, Handle& out) const {
  if (auto root = PredefinedRoot(key)) {
    out.view = RootView(*root);
    // Rights on a predefined root are worked out at each use, so a new denial applies at once,
    // while an opened handle keeps the access it was given.
    out.access = Allowed(*out.view);
    return ERROR_SUCCESS;
  }
  auto it = handles_.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == handles_.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

// The injected failure is taken last, so a call refused for a bad handle, a deleted key or a
// missing right does not use one up. view is set on success alone, and the key is then live, which
// lets callers dereference LiveLayer().
LONG Registry::Use(HKEY key, REGSAM right, std::shared_ptr<const KeyView>& view) {
  Handle handle;
  if (LONG error = Resolve(key, handle)) return error;
  if (!handle.view->Live()) return ERROR_KEY_DELETED;
  if ((handle.access & right) != right) return ERROR_ACCESS_DENIED;
  if (LONG error = TakeInjectedFailure(*handle.view)) return error;
  view = std::move(handle.view);
  return ERROR_SUCCESS;
}

// The parent must be live but the target need not be, so callers check that themselves. Injected
// failures are matched against the target, not the parent.
LONG Registry::Target(HKEY parent, std::u16string_view subKey, Handle& parentHandle, KeyView& target) {
  if (LONG error = Resolve(parent, parentHandle)) return error;
  if (!parentHandle.view->Live()) return ERROR_KEY_DELETED;
  std::vector<std::u16string_view> names;
  if (LONG error = SplitKeyPath(subKey, names)) return error;
  target = parentHandle.view->Child(names);
  return TakeInjectedFailure(target);
}

HKEY Registry::AddHandle(KeyView view, REGSAM access) {
  ULONG_PTR value = nextHandle_;
  // The counter moves up and a closed value is not handed out again, so a stale handle is reported
  // as invalid instead of reaching another key.
  nextHandle_ += 4;
  handles_.emplace(value, Handle{std::make_shared<const KeyView>(std::move(view)), access});
  return reinterpret_cast<HKEY>(value);
}

// Call it after the tree has been altered and with the exclusive lock held: when the append fails
// or the log has grown past the limit, the whole tree is written instead, and the change must
// already be in it.
void Registry::Changed(const HiveChangeRef& change) {
  if (!file_.Append(change) || file_.LogSize() > kLogSizeToSaveAt) SaveWhole();
}

void Registry::SaveWhole() {
  StoredPieces stored;
  stored.pieces.push_back(stored.keyLines.emplace_back(RegFile::StoredHeader()));
  for (auto root : kStoredRoots) stored.AddTree(std::u16string(root), *roots_.find(root)->second);
  // The pieces point into stored and into the tree's keys, so both must stay unchanged until Save
  // returns.
  file_.Save(stored.pieces);
}

// An empty path gives the stored roots in full, and a malformed one gives no sections. For
// HKEY_CLASSES_ROOT the sections carry the stored paths of the layers, so the user's and the
// machine's keys appear one after the other, unmerged.
std::vector<RegFileSection> Registry::Sections(std::u16string_view fromPath) const {
  std::vector<RegFileSection> sections;
  if (fromPath.empty()) {
    for (auto root : kStoredRoots) AppendTree(std::u16string(root), *roots_.find(root)->second, sections);
    return sections;
  }
  if (auto view = ViewOfPath(fromPath))
    for (const auto& layer : view->Layers())
      if (layer.Live()) AppendTree(layer.path, *layer.node, sections);
  return sections;
}

LONG Registry::OpenKey(HKEY parent, std::u16string_view subKey, OpenMode mode, REGSAM access, HKEY* result,
                       DWORD* disposition) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  Handle parentHandle;
  KeyView target;
  if (LONG error = Target(parent, subKey, parentHandle, target)) return error;
  std::optional<HiveFile::Lock> change;
  // The exclusive lock is taken just when a key seems to need creating; opening an existing one
  // does without it.
  if (!target.Live() && mode == OpenMode::Create) {
    if (LONG error = BeginChangeTo(*parentHandle.view, change)) return error;
    // Looked up afresh because catching up may have brought in the same key from another process,
    // in which case it is opened and not created.
    target = *ViewOfPath(target.Path());
  }
  if (!target.Live() && mode != OpenMode::Create) return ERROR_FILE_NOT_FOUND;
  const REGSAM allowed = Allowed(target);
  REGSAM wanted = MapAccess(access);
  if (mode == OpenMode::MostAllowed) {
    wanted = allowed;
    // With reads and writes both denied, allowed is still 0x20000 (READ_CONTROL), so a test
    // against zero would let the open through.
    if ((allowed & (kReadRights | kWriteRights)) == 0) return ERROR_ACCESS_DENIED;
  }
  // One missing right refuses the whole request. This comes before the creation below, so a
  // refused call leaves no new key behind.
  if ((wanted & ~allowed) != 0) return ERROR_ACCESS_DENIED;
  const bool create = !target.Live();
  if (create) {
    // Creation needs the right twice: in the access the parent was opened with, and in what is
    // allowed on the new key now.
    if ((parentHandle.access & KEY_CREATE_SUB_KEY) == 0 || (allowed & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    target.CreationLayer().node = CreatePath(target.CreationLayer().path);
    Changed(HiveChangeRef(HiveChange::Kind::CreateKey, target.CreationLayer().path));
  }
  *result = AddHandle(std::move(target), wanted);
  if (disposition != nullptr) *disposition = create ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Takes a full path and skips the checks in Allowed, handing out full access; injected failures
// still apply.
LONG Registry::OpenSystemKey(std::u16string_view path, bool create, HKEY* result) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  auto view = ViewOfPath(path);
  if (!view) return ERROR_BAD_PATHNAME;
  if (LONG error = TakeInjectedFailure(*view)) return error;
  std::optional<HiveFile::Lock> change;
  if (!view->Live()) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    change.emplace(BeginChange());
    view = ViewOfPath(path);  // another process may have made it meanwhile
  }
  if (!view->Live()) {
    view->CreationLayer().node = CreatePath(view->CreationLayer().path);
    Changed(HiveChangeRef(HiveChange::Kind::CreateKey, view->CreationLayer().path));
  }
  *result = AddHandle(std::move(*view), KEY_ALL_ACCESS);
  return ERROR_SUCCESS;
}

LONG Registry::CloseKey(HKEY key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Predefined roots have no entry in handles_, so closing one succeeds and changes nothing. A
  // handle to a deleted key can still be closed, as liveness is not asked.
  if (PredefinedRoot(key)) return ERROR_SUCCESS;
  return handles_.erase(reinterpret_cast<ULONG_PTR>(key)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG Registry::QueryValue(HKEY key, std::u16string_view name, RegistryValue& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  std::shared_ptr<const KeyView> view;
  if (LONG error = Use(key, KEY_QUERY_VALUE, view)) return error;
  const RegistryValue* value = view->FindValue(name);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  // Copied out while the mutex is held, because a later call may change or free the stored value.
  out = *value;
  return ERROR_SUCCESS;
}

LONG Registry::SetValue(HKEY key, std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  std::shared_ptr<const KeyView> view;
  if (LONG error = Use(key, KEY_SET_VALUE, view)) return error;
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  // Writing what is already there returns early, without the exclusive lock or a log record.
  if (view->LiveLayer()->node->Holds(name, type, data)) return ERROR_SUCCESS;
  std::optional<HiveFile::Lock> change;
  if (LONG error = BeginChangeTo(*view, change)) return error;
  // The live layer is asked for again, since catching up may have changed which layer is live.
  SetValueIn(*view->LiveLayer(), name, type, data);
  return ERROR_SUCCESS;
}

LONG Registry::DeleteValue(HKEY key, std::u16string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  std::shared_ptr<const KeyView> view;
  if (LONG error = Use(key, KEY_SET_VALUE, view)) return error;
  // Looks in the live layer alone, not the merged view, so a value that exists just in the other
  // layer is reported as not found. The check is repeated by the delete below, as another process
  // may have removed the value before the lock was gained.
  if (view->LiveLayer()->node->FindValue(name) == nullptr) return ERROR_FILE_NOT_FOUND;
  std::optional<HiveFile::Lock> change;
  if (LONG error = BeginChangeTo(*view, change)) return error;
  if (!view->LiveLayer()->node->DeleteValue(name)) return ERROR_FILE_NOT_FOUND;
  Changed(HiveChangeRef(HiveChange::Kind::DeleteValue, view->LiveLayer()->path, name));
  return ERROR_SUCCESS;
}

LONG Registry::DeleteKey(HKEY key, std::u16string_view subKey) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The lock is taken before anything is looked up, so the checks and the removal see the same
  // state and need no second look.
  auto change = BeginChange();
  Handle handle;
  KeyView target;
  if (LONG error = Target(key, subKey, handle, target)) return error;
  const KeyLayer* layer = target.LiveLayer();
  if (layer == nullptr) return ERROR_FILE_NOT_FOUND;
  std::u16string_view root;
  std::vector<std::u16string_view> targetNames;
  ParseFullPath(target.Path(), root, targetNames);
  // Refused for a root itself, for a key without the delete right, and for one whose live layer
  // still has subkeys. The right comes from Allowed and not from the access of the handle passed
  // in.
  if (targetNames.empty() || (Allowed(target) & kDelete) == 0 || !layer->node->SubkeyMap().empty())
    return ERROR_ACCESS_DENIED;
  const std::u16string& path = layer->path;
  // For HKEY_CURRENT_USER\A\B the parent is HKEY_CURRENT_USER\A. path belongs to the target's
  // layer and not to the tree, so it can still be used for the record after the removal.
  ViewOfPath(std::u16string_view(path).substr(0, path.rfind(u'\\')))->LiveLayer()->node->RemoveSubkey(layer->node->Name());
  Changed(HiveChangeRef(HiveChange::Kind::DeleteKey, path));
  return ERROR_SUCCESS;
}

LONG Registry::EnumKey(HKEY key, DWORD index, std::u16string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  std::shared_ptr<const KeyView> view;
  if (LONG error = Use(key, KEY_ENUMERATE_SUB_KEYS, view)) return error;
  // The list is built anew for each call, so an index is good only while the keys stay the same:
  // after deleting the key at index 0, the former index 1 is found at 0.
  auto names = view->SubkeyNames();
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  name = std::move(names[index]);
  return ERROR_SUCCESS;
}

LONG Registry::EnumValue(HKEY key, DWORD index, RegistryValue& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  std::shared_ptr<const KeyView> view;
  if (LONG error = Use(key, KEY_QUERY_VALUE, view)) return error;
  auto values = view->Values();
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  out = *values[index];
  return ERROR_SUCCESS;
}

// Counts and lengths come from the merged view. Name lengths are in UTF-16 units without a
// terminator, and value sizes in bytes.
LONG Registry::QueryInfo(HKEY key, KeyInfo& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  std::shared_ptr<const KeyView> view;
  if (LONG error = Use(key, KEY_QUERY_VALUE, view)) return error;
  out = KeyInfo{};
  for (const auto& name : view->SubkeyNames()) {
    ++out.subkeys;
    out.maxSubkeyLength = std::max(out.maxSubkeyLength, static_cast<DWORD>(name.size()));
  }
  for (const RegistryValue* value : view->Values()) {
    ++out.values;
    out.maxValueNameLength = std::max(out.maxValueNameLength, static_cast<DWORD>(value->name.size()));
    out.maxValueSize = std::max(out.maxValueSize, static_cast<DWORD>(value->data.size()));
  }
  return ERROR_SUCCESS;
}

void Registry::SetUserIsAdministrator(bool administrator) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Handles already open keep their access; the new setting shows in later opens and in uses of
  // the predefined roots.
  administrator_ = administrator;
}

bool Registry::UserIsAdministrator() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return administrator_;
}

// Works by path with no handle, so neither access rights nor injected failures apply.
void Registry::SetValueAt(std::u16string_view keyPath, std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto change = BeginChange();
  auto view = ViewOfPath(keyPath);
  if (!view) throw std::invalid_argument("not a registry key path");
  if (!view->Live()) view->CreationLayer().node = CreatePath(view->CreationLayer().path);
  SetValueIn(*view->LiveLayer(), name, type, data);
}

void Registry::SetValueIn(const KeyLayer& layer, std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  // No record is written when the key reports no change. The caller must hold the lock from
  // BeginChange.
  if (layer.node->SetValue(name, type, data))
    Changed(HiveChangeRef(HiveChange::Kind::SetValue, layer.path, name, type, data));
}

std::optional<RegistryValue> Registry::ValueAt(std::u16string_view keyPath, std::u16string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  auto view = ViewOfPath(keyPath);
  const RegistryValue* value = view ? view->FindValue(name) : nullptr;
  if (value == nullptr) return std::nullopt;
  return *value;
}

bool Registry::KeyExists(std::u16string_view keyPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  auto view = ViewOfPath(keyPath);
  return view && view->Live();
}

std::u16string Registry::Dump(std::u16string_view keyPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  Refresh();
  return RegFile::Format(Sections(keyPath));
}

void Registry::DenyAccess(std::u16string_view keyPath, bool read, bool write) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Denials add up; a later one does not lift an earlier one. Handles opened before keep the
  // rights they had.
  denials_.push_back(Denial{CanonicalPath(keyPath), read, write});
}

void Registry::FailNextOperations(std::u16string_view keyPath, int count, LONG error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A count of zero or less has no effect, because TakeInjectedFailure skips such entries.
  injections_.push_back(Injection{CanonicalPath(keyPath), count, error});
}

LONG Registry::Flush(HKEY key) {
  std::lock_guard<std::mutex> lock(mutex_);
  Handle handle;
  // The key is used just to check the handle; what follows writes out the whole registry,
  // whichever key was given.
  if (LONG error = Resolve(key, handle)) return error;
  auto change = BeginChange();
  if (file_.LogSize() > 0 || file_.WantsSave()) SaveWhole();
  file_.Flush();
  return ERROR_SUCCESS;
}

std::optional<std::filesystem::path> Registry::RejectedHivePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return file_.RejectedPath();
}

}  // namespace platform
