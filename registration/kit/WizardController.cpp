/*
 * Finds a field's display name by scanning the FLDN string table.
 */
#include "registration/kit/WizardController.h"

#include "registration/kit/StringTableMgr.h"

std::u16string WizardController::GetFieldDisplayName(const FourCharCode& code) {
  const HgStringTable* table = StringTableMgr::Instance().FindTable(FourCharCode("FLDN"), kEnglishTables);
  if (table == nullptr) return {};
  std::u16string name;
  for (int i = 0; i < table->GetCount(); ++i) {
    const std::u16string* entry = table->GetAt(i);
    // The length test comes first, so index 4 exists. "CMAL:E-mail" gives "E-mail", and a later
    // "CMAL:" would replace it by an empty name.
    if (entry->size() >= 5 && (*entry)[4] == u':' && FourCharCode(std::u16string_view(*entry).substr(0, 4)) == code)
      name = entry->substr(5);
  }
  return name;
}
