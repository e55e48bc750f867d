// The version resource of a program file, read once and queried for its product version.
#pragma once

#include <vector>

#include "afx/CString.h"
#include "win/resources.h"

class VersionInfo {
 public:
  // A language and code page of the version's texts.
  struct Translation {
    WORD language;
    WORD codePage;
  };

  // Throws the integer -1 when the file has no version resource or it cannot be read.
  explicit VersionInfo(LPCWSTR path);

  // "ProductVersion" of the translation's texts; empty when it is not there.
  CString GetProductVersion(const Translation& translation) const;
  // The same for the first translation; empty when there is none.
  CString GetProductVersion() const;

  const VS_FIXEDFILEINFO* FixedInfo() const { return fixed_; }
  std::size_t TranslationCount() const { return translationCount_; }

 private:
  std::vector<BYTE> data_;
  const VS_FIXEDFILEINFO* fixed_ = nullptr;
  const BYTE* translations_ = nullptr;
  std::size_t translationCount_ = 0;
};
