// The kernel-mode services a driver library uses: status codes, pool, mutexes, lists,
// counted strings, registry values on a key the host opened, IRPs and the Kernel
// Streaming property dispatcher. Backed by platform_ntkernel and the machine.
#pragma once

#include <atomic>
#include <cstring>
#include <optional>

#include "win/ks.h"
#include "win/types.h"

// NTSTATUS values.
using NTSTATUS = LONG;
constexpr bool NT_SUCCESS(NTSTATUS status) { return status >= 0; }

constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_TIMEOUT = 0x00000102;
constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = static_cast<NTSTATUS>(0x80000005u);
constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001u);
constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = static_cast<NTSTATUS>(0xC0000002u);
constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008u);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000Du);
constexpr NTSTATUS STATUS_INVALID_DEVICE_REQUEST = static_cast<NTSTATUS>(0xC0000010u);
constexpr NTSTATUS STATUS_NO_MEMORY = static_cast<NTSTATUS>(0xC0000017u);
constexpr NTSTATUS STATUS_ACCESS_DENIED = static_cast<NTSTATUS>(0xC0000022u);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023u);
constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034u);
constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = static_cast<NTSTATUS>(0xC000009Au);
constexpr NTSTATUS STATUS_DEVICE_NOT_CONNECTED = static_cast<NTSTATUS>(0xC000009Du);
constexpr NTSTATUS STATUS_INVALID_BUFFER_SIZE = static_cast<NTSTATUS>(0xC0000206u);
constexpr NTSTATUS STATUS_NOT_FOUND = static_cast<NTSTATUS>(0xC0000225u);
constexpr NTSTATUS STATUS_PROPSET_NOT_FOUND = static_cast<NTSTATUS>(0xC0000230u);

using CCHAR = char;
using PUCHAR = UCHAR*;
using PSHORT = SHORT*;

namespace platform {
// A stop error: the machine cannot go on (pool misuse, list corruption, mutex misuse).
[[noreturn]] void BugCheck(const char* reason);

// The value of a four-character literal such as 'AMBR', without relying on multi-character
// constants.
constexpr ULONG PoolTag(const char (&text)[5]) {
  return (static_cast<ULONG>(static_cast<BYTE>(text[0])) << 24) | (static_cast<ULONG>(static_cast<BYTE>(text[1])) << 16) |
         (static_cast<ULONG>(static_cast<BYTE>(text[2])) << 8) | static_cast<ULONG>(static_cast<BYTE>(text[3]));
}
}  // namespace platform

inline void RtlZeroMemory(PVOID destination, SIZE_T length) { std::memset(destination, 0, length); }

// Pool. Memory is not zeroed; the tag given to the free must be the allocation's.
enum POOL_TYPE { NonPagedPool = 0, PagedPool = 1 };
PVOID ExAllocatePoolWithTag(POOL_TYPE poolType, SIZE_T numberOfBytes, ULONG tag);
void ExFreePoolWithTag(PVOID p, ULONG tag);

// Kernel mutex: recursive for its owner. Waits are without a time-out.
enum KWAIT_REASON { Executive = 0 };
enum MODE { KernelMode = 0, UserMode = 1 };
using KPROCESSOR_MODE = CCHAR;

struct KMUTEX {
  UCHAR Type;
  std::atomic<ULONG_PTR> OwnerThread;
  LONG OwnerCount;  // touched by the owner only
  ULONG Level;
};
using PKMUTEX = KMUTEX*;
using PRKMUTEX = KMUTEX*;

void KeInitializeMutex(PRKMUTEX mutex, ULONG level);
NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON waitReason, KPROCESSOR_MODE waitMode, BOOLEAN alertable,
                               PLARGE_INTEGER timeout);
// Returns the state before the release (0 when this release frees it).
LONG KeReleaseMutex(PRKMUTEX mutex, BOOLEAN wait);
// 1 while free, 0 while owned.
LONG KeReadStateMutex(PRKMUTEX mutex);

// Doubly linked lists with a head entry. Unlinking checks both neighbours first.
struct LIST_ENTRY {
  LIST_ENTRY* Flink;
  LIST_ENTRY* Blink;
};
using PLIST_ENTRY = LIST_ENTRY*;

inline void InitializeListHead(PLIST_ENTRY head) { head->Flink = head->Blink = head; }
inline BOOLEAN IsListEmpty(const LIST_ENTRY* head) { return head->Flink == head; }
inline void InsertTailList(PLIST_ENTRY head, PLIST_ENTRY entry) {
  PLIST_ENTRY last = head->Blink;
  if (last->Flink != head) platform::BugCheck("list corrupted");
  entry->Flink = head;
  entry->Blink = last;
  last->Flink = entry;
  head->Blink = entry;
}
// Returns TRUE when the list is empty afterwards.
inline BOOLEAN RemoveEntryList(PLIST_ENTRY entry) {
  PLIST_ENTRY next = entry->Flink;
  PLIST_ENTRY previous = entry->Blink;
  if (next->Blink != entry || previous->Flink != entry) platform::BugCheck("list corrupted");
  previous->Flink = next;
  next->Blink = previous;
  return next == previous;
}

// Counted UTF-16 strings; lengths in bytes.
struct UNICODE_STRING {
  USHORT Length;
  USHORT MaximumLength;
  PWSTR Buffer;
};
using PUNICODE_STRING = UNICODE_STRING*;
using PCUNICODE_STRING = const UNICODE_STRING*;

void RtlInitUnicodeString(PUNICODE_STRING destination, PCWSTR source);

// Registry values on a key handle. The handle is a key the host opened with the registry API
// (an HKEY passed as a HANDLE).
enum KEY_VALUE_INFORMATION_CLASS {
  KeyValueBasicInformation = 0,
  KeyValueFullInformation = 1,
  KeyValuePartialInformation = 2,
};
// KeyValuePartialInformation: TitleIndex, Type and DataLength as 32-bit little-endian words at
// offsets 0, 4 and 8, then the data. A buffer shorter than the header gets
// STATUS_BUFFER_TOO_SMALL, one shorter than the whole gets the header, what fits of the data
// and STATUS_BUFFER_OVERFLOW; both report the whole size.
constexpr ULONG KEY_VALUE_PARTIAL_INFORMATION_HEADER = 12;

namespace platform {
struct KeyValuePartial {
  ULONG type;
  ULONG dataLength;
  const BYTE* data;
};
// Reads KeyValuePartialInformation from the bytes a query returned; nullopt when they do not
// hold the header and all the data it announces.
std::optional<KeyValuePartial> ReadKeyValuePartial(const BYTE* bytes, ULONG length);
}  // namespace platform

NTSTATUS ZwSetValueKey(HANDLE keyHandle, PUNICODE_STRING valueName, ULONG titleIndex, ULONG type, PVOID data,
                       ULONG dataSize);
NTSTATUS ZwQueryValueKey(HANDLE keyHandle, PUNICODE_STRING valueName, KEY_VALUE_INFORMATION_CLASS keyValueInformationClass,
                         PVOID keyValueInformation, ULONG length, PULONG resultLength);

// I/O request packets: the fields a device-control dispatcher reads.
constexpr UCHAR IRP_MJ_CREATE = 0x00;
constexpr UCHAR IRP_MJ_DEVICE_CONTROL = 0x0E;

struct IO_STATUS_BLOCK {
  NTSTATUS Status;
  ULONG_PTR Information;
};

struct IO_STACK_LOCATION {
  UCHAR MajorFunction;
  UCHAR MinorFunction;
  UCHAR Flags;
  UCHAR Control;
  struct {
    struct {
      ULONG OutputBufferLength;
      ULONG InputBufferLength;
      ULONG IoControlCode;
      PVOID Type3InputBuffer;
    } DeviceIoControl;
  } Parameters;
};
using PIO_STACK_LOCATION = IO_STACK_LOCATION*;

struct IRP {
  IO_STATUS_BLOCK IoStatus;
  PVOID UserBuffer;
  struct {
    struct {
      PVOID DriverContext[4];
      PIO_STACK_LOCATION CurrentStackLocation;
    } Overlay;
  } Tail;
};
using PIRP = IRP*;

inline PIO_STACK_LOCATION IoGetCurrentIrpStackLocation(PIRP irp) { return irp->Tail.Overlay.CurrentStackLocation; }

// Kernel Streaming property dispatch: sets looked up by GUID, items by id, GET and SET
// requests only (no value ranges, relations or support handlers). The property comes from
// Type3InputBuffer, the data is UserBuffer. Leaves Tail.Overlay.DriverContext alone.
using PFNKSHANDLER = NTSTATUS (*)(PIRP irp, PKSIDENTIFIER request, PVOID data);

struct KSPROPERTY_ITEM {
  ULONG PropertyId;
  PFNKSHANDLER GetPropertyHandler;
  ULONG MinProperty;
  ULONG MinData;
  PFNKSHANDLER SetPropertyHandler;
};

struct KSPROPERTY_SET {
  const GUID* Set;
  ULONG PropertiesCount;
  const KSPROPERTY_ITEM* PropertyItem;
};

NTSTATUS KsPropertyHandler(PIRP irp, ULONG propertySetsCount, const KSPROPERTY_SET* propertySet);
