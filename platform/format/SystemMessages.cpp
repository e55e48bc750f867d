/*
 * Maps Windows error codes to fixed English message texts. The rows form a constant table ordered
 * by code; a check run by the compiler proves that order, and the one lookup relies on it for a
 * binary search. Nothing is built at startup, allocated or changed later, so lookups need no setup
 * and can run on several threads at once. A code without a row gives an empty optional, which
 * leaves the choice of a substitute text to the caller.
 */
#include "platform/format/SystemMessages.h"

#include <algorithm>
#include <array>
#include <utility>

#include "win/errors.h"

namespace platform {

namespace {

using SystemMessage = std::pair<DWORD, std::u16string_view>;

// Sorted by code.
constexpr std::array kSystemMessages = {
    SystemMessage{ERROR_SUCCESS, u"The operation completed successfully."},
    SystemMessage{ERROR_INVALID_FUNCTION, u"Incorrect function."},
    SystemMessage{ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    SystemMessage{ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    SystemMessage{ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file."},
    SystemMessage{ERROR_ACCESS_DENIED, u"Access is denied."},
    SystemMessage{ERROR_INVALID_HANDLE, u"The handle is invalid."},
    SystemMessage{ERROR_NOT_ENOUGH_MEMORY, u"Not enough storage is available to process this command."},
    SystemMessage{ERROR_BAD_FORMAT, u"An attempt was made to load a program with an incorrect format."},
    SystemMessage{ERROR_INVALID_ACCESS, u"The access code is invalid."},
    SystemMessage{ERROR_INVALID_DATA, u"The data is invalid."},
    SystemMessage{ERROR_OUTOFMEMORY, u"Not enough storage is available to complete this operation."},
    SystemMessage{ERROR_INVALID_DRIVE, u"The system cannot find the drive specified."},
    SystemMessage{ERROR_NO_MORE_FILES, u"There are no more files."},
    SystemMessage{ERROR_WRITE_PROTECT, u"The media is write protected."},
    SystemMessage{ERROR_NOT_READY, u"The device is not ready."},
    SystemMessage{ERROR_BAD_LENGTH, u"The program issued a command but the command length is incorrect."},
    SystemMessage{ERROR_WRITE_FAULT, u"The system cannot write to the specified device."},
    SystemMessage{ERROR_READ_FAULT, u"The system cannot read from the specified device."},
    SystemMessage{ERROR_GEN_FAILURE, u"A device attached to the system is not functioning."},
    SystemMessage{ERROR_SHARING_VIOLATION,
                  u"The process cannot access the file because it is being used by another process."},
    SystemMessage{ERROR_LOCK_VIOLATION,
                  u"The process cannot access the file because another process has locked a portion of the file."},
    SystemMessage{ERROR_HANDLE_EOF, u"Reached the end of the file."},
    SystemMessage{ERROR_NOT_SUPPORTED, u"The request is not supported."},
    SystemMessage{ERROR_FILE_EXISTS, u"The file exists."},
    SystemMessage{ERROR_CANNOT_MAKE, u"The directory or file cannot be created."},
    SystemMessage{ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    SystemMessage{ERROR_BROKEN_PIPE, u"The pipe has been ended."},
    SystemMessage{ERROR_OPEN_FAILED, u"The system cannot open the device or file specified."},
    SystemMessage{ERROR_BUFFER_OVERFLOW, u"The file name is too long."},
    SystemMessage{ERROR_DISK_FULL, u"There is not enough space on the disk."},
    SystemMessage{ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system."},
    SystemMessage{ERROR_SEM_TIMEOUT, u"The semaphore timeout period has expired."},
    SystemMessage{ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    SystemMessage{ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    SystemMessage{ERROR_MOD_NOT_FOUND, u"The specified module could not be found."},
    SystemMessage{ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found."},
    SystemMessage{ERROR_NEGATIVE_SEEK,
                  u"An attempt was made to move the file pointer before the beginning of the file."},
    SystemMessage{ERROR_DIR_NOT_EMPTY, u"The directory is not empty."},
    SystemMessage{ERROR_NOT_LOCKED, u"The segment is already unlocked."},
    SystemMessage{ERROR_BAD_PATHNAME, u"The specified path is invalid."},
    SystemMessage{ERROR_BUSY, u"The requested resource is in use."},
    SystemMessage{ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    SystemMessage{ERROR_BAD_EXE_FORMAT, u"%1 is not a valid Win32 application."},
    SystemMessage{ERROR_ENVVAR_NOT_FOUND, u"The system could not find the environment option that was entered."},
    SystemMessage{ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long."},
    SystemMessage{ERROR_MORE_DATA, u"More data is available."},
    SystemMessage{ERROR_NO_MORE_ITEMS, u"No more data is available."},
    SystemMessage{ERROR_DIRECTORY, u"The directory name is invalid."},
    SystemMessage{ERROR_NOT_OWNER, u"Attempt to release mutex not owned by caller."},
    SystemMessage{ERROR_PARTIAL_COPY, u"Only part of a ReadProcessMemory or WriteProcessMemory request was completed."},
    SystemMessage{ERROR_MR_MID_NOT_FOUND,
                  u"The system cannot find message text for message number 0x%1 in the message file for %2."},
    SystemMessage{ERROR_INVALID_ADDRESS, u"Attempt to access invalid address."},
    SystemMessage{ERROR_ARITHMETIC_OVERFLOW, u"Arithmetic result exceeded 32 bits."},
    SystemMessage{ERROR_OPERATION_ABORTED,
                  u"The I/O operation has been aborted because of either a thread exit or an application request."},
    SystemMessage{ERROR_IO_INCOMPLETE, u"Overlapped I/O event is not in a signaled state."},
    SystemMessage{ERROR_IO_PENDING, u"Overlapped I/O operation is in progress."},
    SystemMessage{ERROR_NOACCESS, u"Invalid access to memory location."},
    SystemMessage{ERROR_INVALID_FLAGS, u"Invalid flags."},
    SystemMessage{ERROR_CANTOPEN, u"The configuration registry key could not be opened."},
    SystemMessage{ERROR_CANTREAD, u"The configuration registry key could not be read."},
    SystemMessage{ERROR_CANTWRITE, u"The configuration registry key could not be written."},
    SystemMessage{ERROR_REGISTRY_CORRUPT,
                  u"The registry is corrupted. The structure of one of the files containing registry data is "
                  u"corrupted, or the system's memory image of the file is corrupted, or the file could not be "
                  u"recovered because the alternate copy or log was absent or corrupted."},
    SystemMessage{ERROR_KEY_DELETED, u"Illegal operation attempted on a registry key that has been marked for deletion."},
    SystemMessage{ERROR_CHILD_MUST_BE_VOLATILE, u"Cannot create a stable subkey under a volatile parent key."},
    SystemMessage{ERROR_SERVICE_NOT_ACTIVE, u"The service has not been started."},
    SystemMessage{ERROR_NO_UNICODE_TRANSLATION,
                  u"No mapping for the Unicode character exists in the target multi-byte code page."},
    SystemMessage{ERROR_NO_ASSOCIATION, u"No application is associated with the specified file for this operation."},
    SystemMessage{ERROR_INVALID_MSGBOX_STYLE, u"Invalid message box style."},
    SystemMessage{ERROR_DEVICE_NOT_CONNECTED, u"The device is not connected."},
    SystemMessage{ERROR_NOT_FOUND, u"Element not found."},
    SystemMessage{ERROR_CANCELLED, u"The operation was canceled by the user."},
    SystemMessage{ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle."},
    SystemMessage{ERROR_INVALID_MENU_HANDLE, u"Invalid menu handle."},
    SystemMessage{ERROR_INVALID_CURSOR_HANDLE, u"Invalid cursor handle."},
    SystemMessage{ERROR_INVALID_HOOK_HANDLE, u"Invalid hook handle."},
    SystemMessage{ERROR_TLW_WITH_WSCHILD, u"Cannot create a top-level child window."},
    SystemMessage{ERROR_CANNOT_FIND_WND_CLASS, u"Cannot find window class."},
    SystemMessage{ERROR_WINDOW_OF_OTHER_THREAD, u"Invalid window; it belongs to other thread."},
    SystemMessage{ERROR_CLASS_ALREADY_EXISTS, u"Class already exists."},
    SystemMessage{ERROR_CLASS_DOES_NOT_EXIST, u"Class does not exist."},
    SystemMessage{ERROR_CLASS_HAS_WINDOWS, u"Class still has open windows."},
    SystemMessage{ERROR_INVALID_INDEX, u"Invalid index."},
    SystemMessage{ERROR_CONTROL_ID_NOT_FOUND, u"Control ID not found."},
    SystemMessage{ERROR_INVALID_THREAD_ID, u"Invalid thread identifier."},
    SystemMessage{ERROR_MENU_ITEM_NOT_FOUND, u"Menu item not found."},
    SystemMessage{ERROR_TIMEOUT, u"This operation returned because the timeout period expired."},
    SystemMessage{ERROR_INVALID_DATATYPE, u"The specified datatype is invalid."},
    SystemMessage{ERROR_RESOURCE_DATA_NOT_FOUND, u"The specified image file did not contain a resource section."},
    SystemMessage{ERROR_RESOURCE_TYPE_NOT_FOUND, u"The specified resource type cannot be found in the image file."},
    SystemMessage{ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file."},
    SystemMessage{ERROR_RESOURCE_LANG_NOT_FOUND,
                  u"The specified resource language ID cannot be found in the image file."},
    SystemMessage{ERROR_NOT_ENOUGH_QUOTA, u"Not enough quota is available to process this command."},
};

// Being constexpr, this can run inside the static_assert below, so the order costs nothing at run
// time. It compares the numeric values of the codes, not their names: a new row belongs where its
// number falls, for instance ERROR_INVALID_HANDLE (6) between ERROR_ACCESS_DENIED (5) and
// ERROR_NOT_ENOUGH_MEMORY (8).
constexpr bool SystemMessagesSorted() {
  // Starts at 1 because each row is compared with the one before it. Checking neighbours is
  // enough, since the order carries over from pair to pair. The comparison is >= and not >, so two
  // rows with the same code are refused as well; the search would only ever find the first of them
  // and the second text would be lost without notice.
  for (std::size_t i = 1; i < kSystemMessages.size(); ++i)
    if (kSystemMessages[i - 1].first >= kSystemMessages[i].first) return false;
  return true;
}
// A misplaced or repeated row stops the build here. Without this check the search could step past
// a row that is in the table and report its code as unknown, and only for some codes, which is
// hard to notice in use.
static_assert(SystemMessagesSorted(), "the system message table is looked up by binary search");

}  // namespace

// The view points at a string literal, so it stays valid for the life of the program and the
// caller has nothing to free. The text is returned just as it stands in the table: inserts such as
// %1 are not filled in, and no line break is added at the end. Code 0 has a row too, so success
// also yields a text and an empty result means only that the code is not listed.
std::optional<std::u16string_view> SystemMessageText(DWORD code) {
  // Finds the first row whose code is not below the one asked for, halving the range at each step.
  // The comparison takes a row on the left and a bare code on the right, the order in which
  // lower_bound passes them, so no dummy row has to be built for the search.
  const auto found = std::lower_bound(kSystemMessages.begin(), kSystemMessages.end(), code,
                                      [](const SystemMessage& row, DWORD value) { return row.first < value; });
  // lower_bound gives a position even when the code is missing, so the row has to be compared.
  // Code 5 lands on its own row and matches; code 7 has none, lands on the row for 8 and gives
  // nullopt. A code above the last row, such as the HRESULT 0x80070005, gives end(), which must be
  // tested first because it cannot be dereferenced.
  if (found == kSystemMessages.end() || found->first != code) return std::nullopt;
  // Only the view is copied into the optional, not the characters.
  return found->second;
}

}  // namespace platform
