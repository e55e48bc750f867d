// An open file: what a HANDLE from CreateFileW names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/files/ShareTable.h"
#include "platform/kernel/KernelObject.h"
#include "win/types.h"

namespace platform {

class FileObject : public KernelObject {
 public:
  struct Opened {
    int fd;
    FileId id;
    std::uint64_t shareToken;
    DWORD access;  // FILE_SHARE_* bits of the access held (read, write, delete)
    bool deleteOnClose;
    std::filesystem::path host;
  };
  FileObject(Kernel& kernel, ShareTable& shares, Opened opened);
  ~FileObject() override;

  // Transfers at the file pointer, or at `at` (which then also moves the pointer). Return
  // ERROR_SUCCESS or the Windows error; a read at or past the end reads 0 bytes.
  DWORD Read(BYTE* buffer, DWORD length, std::optional<ULONGLONG> at, DWORD& done);
  DWORD Write(const BYTE* buffer, DWORD length, std::optional<ULONGLONG> at, DWORD& done);
  // FILE_BEGIN, FILE_CURRENT or FILE_END; a position before the start is ERROR_NEGATIVE_SEEK.
  DWORD Seek(LONGLONG distance, DWORD method, ULONGLONG& position);
  DWORD Size(ULONGLONG& size);
  DWORD SetEnd();
  DWORD Flush();

  // Gives up the file's sharing claim and, for delete-on-close, its name.
  void OnLastHandleClosed() override;

 private:
  DWORD NeedAccess(DWORD shareBit) const;
  void ReleaseName();
  DWORD Transfer(bool write, BYTE* buffer, DWORD length, std::optional<ULONGLONG> at, DWORD& done);

  ShareTable& shares_;
  Opened opened_;
  std::mutex mutex_;
  ULONGLONG position_ = 0;
  bool released_ = false;
};

}  // namespace platform
