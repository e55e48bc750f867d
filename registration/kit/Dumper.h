// Hex dumps of the bytes a device sends and receives, written to a displayer: a header, then rows
// of ten bytes in two groups of five with their characters after them.
#pragma once

#include <vector>

#include "win/types.h"

class Displayer;

class Dumper {
 public:
  // The displayer is not owned; null: dumps are dropped.
  explicit Dumper(Displayer* displayer) : displayer_(displayer) {}
  virtual ~Dumper() = default;

  // The header "\r\n<title> <count>  @ <mark>" when a title is given, then the rows.
  virtual void Dump(const WCHAR* title, const BYTE* bytes, LONG count, LONG mark);
  // The same, showing the bytes whose flag in `hidden` is set as masked bytes are shown.
  void DumpHiding(const WCHAR* title, const BYTE* bytes, LONG count, LONG mark, const std::vector<bool>& hidden);
  virtual void SetDisplayer(Displayer* displayer) { displayer_ = displayer; }
  // While set, the rows keep their layout but show every byte as " **" and '*', so secrets
  // sent over a dumped line stay out of the dump. Returns the previous state.
  bool SetMasked(bool masked);

 private:
  void DumpRows(const WCHAR* title, const BYTE* bytes, LONG count, LONG mark, const std::vector<bool>* hidden);

  Displayer* displayer_;
  bool masked_ = false;
};
