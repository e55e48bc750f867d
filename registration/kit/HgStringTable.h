// Numbered texts of one section ("CNST", "CAPT") in one language tag, in script order.
#pragma once

#include <string>
#include <string_view>

#include "registration/kit/FourCharCode.h"
#include "registration/kit/HgList.h"
#include "registration/kit/HgStringList.h"
#include "win/types.h"

class HgStrStream;

class HgStringTable {
 public:
  HgStringTable(const FourCharCode& section, const FourCharCode& language) : section_(section), language_(language) {}

  // STRINGTABLE: the section and language words, then lines of a number and a text up to a line
  // that begins with '>' or the end of the text. The table is handed to the StringTableMgr;
  // the result points to it there.
  static HgStringTable* Read(HgStrStream& stream);

  const FourCharCode& GetSection() const { return section_; }
  const FourCharCode& GetLanguage() const { return language_; }

  // Empty texts are dropped with their id.
  void Add(LONG id, std::u16string_view text);
  // The text of the last entry with the id, or null.
  const std::u16string* Lookup(LONG id) const;
  // The text of the entry at a position counted from 0, or null.
  const std::u16string* GetAt(int position) const { return texts_.GetAt(position); }
  int GetCount() const { return texts_.GetCount(); }

 private:
  FourCharCode section_;
  FourCharCode language_;
  HgList<LONG> ids_;
  HgStringList texts_;
};
