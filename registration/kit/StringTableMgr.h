// Every string table of the page script, and the look-ups of their texts. Code texts are
// always looked up under the language tag ENGL: each language's script tags its tables so.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "registration/kit/FourCharCode.h"
#include "registration/kit/HgList.h"
#include "registration/kit/HgStringTable.h"
#include "win/types.h"

class StringTableMgr : public HgList<std::unique_ptr<HgStringTable>> {
 public:
  // The program's one instance.
  static StringTableMgr& Instance();

  HgStringTable* Add(std::unique_ptr<HgStringTable> table);
  // The first table with both tags, or null.
  HgStringTable* FindTable(const FourCharCode& section, const FourCharCode& language) const;
  void DeleteAll() { RemoveAll(); }
};

// The language tag of every code look-up.
inline constexpr FourCharCode kEnglishTables("ENGL");

// Entry id of the table (section, language); the default text when the table or entry is
// missing.
std::u16string GetTableString(std::u16string_view defaultText, LONG id, const FourCharCode& section,
                              const FourCharCode& language = kEnglishTables);
// The entry at position n (from 1) of the table (section, ENGL); empty when missing.
std::u16string GetTableStringAt(const FourCharCode& section, LONG n);
