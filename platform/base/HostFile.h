// Reading and writing files of the host whole, for the machine's own files (the hive, profiles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "win/types.h"

namespace platform {

// The file's bytes; none (errno set) when it cannot be opened or read.
std::optional<std::vector<BYTE>> ReadHostFile(const std::filesystem::path& path);
// Up to bytes.size() bytes from offset, interruptions retried: how many were read, fewer at the
// end of the file or when the host fails.
std::size_t ReadAt(int fd, std::span<BYTE> bytes, std::uint64_t offset);

// Every byte, short writes and interruptions retried; false (errno set) when the host refuses.
bool WriteAll(int fd, std::span<const BYTE> bytes);
// The same at an offset, leaving the file's position alone.
bool WriteAllAt(int fd, std::span<const BYTE> bytes, std::uint64_t offset);
// The same for bytes held in pieces, written in order without joining them first.
bool WriteAll(int fd, std::span<const std::span<const BYTE>> pieces);

// Replaces the file at path with what fill writes to an open descriptor: fill writes into a new
// file beside it, which is then renamed over it, so the path holds the old contents or the new
// ones, never part. The new file keeps the old one's permissions. Nothing is synced; false, and
// the old file untouched, when fill or the host fails.
bool ReplaceHostFile(const std::filesystem::path& path, const std::function<bool(int fd)>& fill);

// Syncs a file's data, then the folder holding it, so a rename into that folder is on the disk.
bool SyncToDisk(const std::filesystem::path& path);

}  // namespace platform
