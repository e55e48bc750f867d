// A channel that writes a log file: UTF-16 little-endian code units without a byte-order mark,
// flushed after each write.
#pragma once

#include "registration/kit/Displayer.h"

class FileDisplayer : public Displayer {
 public:
  FileDisplayer() = default;
  ~FileDisplayer() override;

  void Clear() override {}
  // Closes an open file, then creates or truncates the file at the path (narrow text in the ANSI
  // code page; a relative path is taken from the current directory). Returns the open file, or
  // null when it could not be opened; later writes then go nowhere.
  virtual HANDLE Open(const char* path);

 protected:
  void WriteRaw(const WCHAR* text, int length) override;

 private:
  void Close();

  HANDLE file_ = nullptr;
};
