/*
 * Serves the kernel's value calls from the machine's Registry, turning its errors into NTSTATUS
 * codes. Queries first pass through KernelRegistry, which counts them and runs a hook. Results are
 * laid out as little-endian partial information, which ReadKeyValuePartial takes apart again.
 */
#include "platform/ntkernel/KernelRegistry.h"

#include <algorithm>
#include <span>
#include <string>

#include "platform/registry/Registry.h"
#include "win/byteorder.h"
#include "win/errors.h"

namespace platform {
namespace {

NTSTATUS StatusFromError(LONG error) {
  switch (error) {
    case ERROR_SUCCESS:
      return STATUS_SUCCESS;
    case ERROR_FILE_NOT_FOUND:
      return STATUS_OBJECT_NAME_NOT_FOUND;
    case ERROR_INVALID_HANDLE:
      return STATUS_INVALID_HANDLE;
    case ERROR_ACCESS_DENIED:
      return STATUS_ACCESS_DENIED;
    case ERROR_INVALID_PARAMETER:
      return STATUS_INVALID_PARAMETER;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return STATUS_INSUFFICIENT_RESOURCES;
    default:
      return STATUS_UNSUCCESSFUL;
  }
}

// Counted names need not be terminated.
std::optional<std::u16string> NameOf(PUNICODE_STRING name) {
  // A null name gives the empty name. Length counts bytes, so 6 means three characters and an odd
  // length is refused.
  if (name == nullptr) return std::u16string();
  if (name->Length % sizeof(WCHAR) != 0 || (name->Length != 0 && name->Buffer == nullptr)) return std::nullopt;
  return std::u16string(name->Buffer, name->Length / sizeof(WCHAR));
}

}  // namespace

void KernelRegistry::OnQuery(std::function<void(size_t)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  hook_ = std::move(hook);
}

size_t KernelRegistry::QueryCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queries_;
}

// The hook is copied under the lock but called after it is released, so it may itself call
// QueryCount or OnQuery without deadlock. It gets the number of earlier queries, 0 for the first.
void KernelRegistry::BeginQuery() {
  std::function<void(size_t)> hook;
  size_t call;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    call = queries_++;
    hook = hook_;
  }
  if (hook) hook(call);
}

std::optional<KeyValuePartial> ReadKeyValuePartial(const BYTE* bytes, ULONG length) {
  if (bytes == nullptr || length < KEY_VALUE_PARTIAL_INFORMATION_HEADER) return std::nullopt;
  KeyValuePartial value{GetLittleEndian<ULONG>(bytes + 4), GetLittleEndian<ULONG>(bytes + 8),
                        bytes + KEY_VALUE_PARTIAL_INFORMATION_HEADER};
  // Subtracting the header cannot wrap after the check above. The result points into the caller's
  // bytes and is valid only as long as they are.
  if (value.dataLength > length - KEY_VALUE_PARTIAL_INFORMATION_HEADER) return std::nullopt;
  return value;
}

}  // namespace platform

NTSTATUS ZwSetValueKey(HANDLE keyHandle, PUNICODE_STRING valueName, ULONG, ULONG type, PVOID data, ULONG dataSize) {
  const auto name = platform::NameOf(valueName);
  if (!name || (data == nullptr && dataSize != 0)) return STATUS_INVALID_PARAMETER;
  const std::span<const BYTE> bytes(static_cast<const BYTE*>(data), dataSize);
  return platform::StatusFromError(
      platform::Machine::Current().Get<platform::Registry>().SetValue(static_cast<HKEY>(keyHandle), *name, type, bytes));
}

NTSTATUS ZwQueryValueKey(HANDLE keyHandle, PUNICODE_STRING valueName, KEY_VALUE_INFORMATION_CLASS informationClass,
                         PVOID keyValueInformation, ULONG length, PULONG resultLength) {
  platform::Machine& machine = platform::Machine::Current();
  // Comes before the arguments are checked, so refused queries count too, and the hook can change
  // the value before it is read.
  machine.Get<platform::KernelRegistry>().BeginQuery();
  const auto name = platform::NameOf(valueName);
  if (!name || resultLength == nullptr || informationClass != KeyValuePartialInformation) return STATUS_INVALID_PARAMETER;
  platform::RegistryValue value;
  if (LONG error = machine.Get<platform::Registry>().QueryValue(static_cast<HKEY>(keyHandle), *name, value);
      error != ERROR_SUCCESS)
    return platform::StatusFromError(error);
  const auto dataLength = static_cast<ULONG>(value.data.size());
  *resultLength = KEY_VALUE_PARTIAL_INFORMATION_HEADER + dataLength;
  // The full size is already stored by now, so a caller can ask with no buffer and retry with one
  // that fits.
  if (keyValueInformation == nullptr || length < KEY_VALUE_PARTIAL_INFORMATION_HEADER) return STATUS_BUFFER_TOO_SMALL;
  auto* out = static_cast<BYTE*>(keyValueInformation);
  platform::PutLittleEndian<ULONG>(out, 0);
  platform::PutLittleEndian<ULONG>(out + 4, value.type);
  platform::PutLittleEndian<ULONG>(out + 8, dataLength);
  // With the 12-byte header, a 5-byte value and a length of 14 copy 2 bytes and return
  // STATUS_BUFFER_OVERFLOW. The stored data length stays 5, so ReadKeyValuePartial rejects such a
  // cut result.
  const ULONG copied = std::min(length - KEY_VALUE_PARTIAL_INFORMATION_HEADER, dataLength);
  std::copy_n(value.data.begin(), copied, out + KEY_VALUE_PARTIAL_INFORMATION_HEADER);
  return copied < dataLength ? STATUS_BUFFER_OVERFLOW : STATUS_SUCCESS;
}
