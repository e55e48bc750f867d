/*
 * Translates the host's errno values into Windows error codes, so that file operations can report
 * a failed system call in the terms their callers expect.
 */
#include "platform/files/HostError.h"

#include <cerrno>

#include "win/errors.h"

namespace platform {

DWORD WindowsErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EFAULT:
      return ERROR_NOACCESS;
    case EBUSY:
      return ERROR_SHARING_VIOLATION;
    // Any value not listed, such as EIO, still becomes an error, so a failure is never taken for
    // success.
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace platform
