/*
 * Owns the loaded string tables and finds texts in them by section and language. Look-ups go
 * through the single instance and return copies, so a text stays valid after the tables are
 * deleted.
 */
#include "registration/kit/StringTableMgr.h"

StringTableMgr& StringTableMgr::Instance() {
  static StringTableMgr instance;
  return instance;
}

HgStringTable* StringTableMgr::Add(std::unique_ptr<HgStringTable> table) {
  // The pointer is taken before the move empties table. The list owns the table from then on, and
  // a null is not added but handed back.
  HgStringTable* added = table.get();
  if (added != nullptr) HgList::Add(std::move(table));
  return added;
}

// With two tables of the same tags, the one earlier in the list hides the other.
HgStringTable* StringTableMgr::FindTable(const FourCharCode& section, const FourCharCode& language) const {
  for (const auto& table : *this)
    if (table && table->GetSection() == section && table->GetLanguage() == language) return table.get();
  return nullptr;
}

std::u16string GetTableString(std::u16string_view defaultText, LONG id, const FourCharCode& section,
                              const FourCharCode& language) {
  const HgStringTable* table = StringTableMgr::Instance().FindTable(section, language);
  const std::u16string* text = table != nullptr ? table->Lookup(id) : nullptr;
  return text != nullptr ? *text : std::u16string(defaultText);
}

std::u16string GetTableStringAt(const FourCharCode& section, LONG n) {
  const HgStringTable* table = StringTableMgr::Instance().FindTable(section, kEnglishTables);
  // Positions count from 1 and GetAt from 0, so n = 1 reads entry 0; a position of 0 or less gives
  // an empty text.
  const std::u16string* text = table != nullptr && n >= 1 ? table->GetAt(n - 1) : nullptr;
  return text != nullptr ? *text : std::u16string();
}
