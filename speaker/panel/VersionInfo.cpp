/*
 * Reads a file's whole version resource into data_ and answers queries from it. The fixed_ and
 * translations_ pointers point into that buffer, so it must not be resized or freed while they are
 * in use. The constructor throws an int when the resource cannot be read.
 */
#include "speaker/panel/VersionInfo.h"

#include "win/byteorder.h"

VersionInfo::VersionInfo(LPCWSTR path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) throw -1;
  data_.resize(size);
  if (!GetFileVersionInfoW(path, handle, size, data_.data())) throw -1;
  void* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data_.data(), u"\\", &fixed, &length) && length >= sizeof(VS_FIXEDFILEINFO))
    fixed_ = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  void* translations = nullptr;
  if (VerQueryValueW(data_.data(), u"\\VarFileInfo\\Translation", &translations, &length)) {
    translations_ = static_cast<const BYTE*>(translations);
    // Each entry takes 4 bytes, a language word and a code page word, so a length of 8 means two.
    translationCount_ = length / 4;
  }
}

CString VersionInfo::GetProductVersion(const Translation& translation) const {
  CString query;
  // Language 0x0409 with code page 0x04B0 names the table 040904b0.
  query.Format(u"\\StringFileInfo\\%04x%04x\\%s", static_cast<unsigned>(translation.language),
               static_cast<unsigned>(translation.codePage), u"ProductVersion");
  void* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data_.data(), query, &text, &length) || text == nullptr) return CString();
  // The length counts the terminator when the resource stores one.
  const auto* chars = static_cast<const WCHAR*>(text);
  int count = 0;
  while (static_cast<UINT>(count) < length && chars[count] != 0) ++count;
  return CString(chars, count);
}

CString VersionInfo::GetProductVersion() const {
  // Without a translation there is no table name to query; otherwise the first entry is used.
  if (translationCount_ == 0) return CString();
  return GetProductVersion(Translation{platform::GetLittleEndian<WORD>(translations_, 2),
                                       platform::GetLittleEndian<WORD>(translations_ + 2, 2)});
}
