/*
 * Moves the settings between memory and the open registry key by walking one table that pairs each
 * stored value name with a member pointer. Serialize and Reset both loop over that table, so a
 * field left out of it is neither saved, loaded nor reset. The key must be open before Serialize
 * runs, which CreateAndSerialize in the base class takes care of.
 */
#include "speaker/device/QuenbyRegManager.h"

#include <variant>

QuenbyRegManager g_RegManager;

namespace {

using NumberField = DWORD QuenbyRegManager::*;
using TextField = std::u16string QuenbyRegManager::*;

// The alternative held by the variant decides whether the value is handled as a REG_DWORD or as
// text.
struct StoredField {
  const char16_t* name;  // the stored spellings, misspelled ones included
  std::variant<NumberField, TextField> field;
};

// Changing a name here cuts off values already stored under the old one: loading then finds
// nothing and the field keeps what it had.
const StoredField kFields[] = {
    {u"MusicApp", &QuenbyRegManager::musicApp},
    {u"MusicAppName", &QuenbyRegManager::musicAppName},
    {u"VideoApp", &QuenbyRegManager::videoApp},
    {u"VideoAppName", &QuenbyRegManager::videoAppName},
    {u"mPhotoApp", &QuenbyRegManager::photoApp},
    {u"mPhotoAppName", &QuenbyRegManager::photoAppName},
    {u"SurrounOn", &QuenbyRegManager::surroundOn},
    {u"HeadPhoneOn", &QuenbyRegManager::headPhoneOn},
    {u"mDisplayAllowed", &QuenbyRegManager::displayAllowed},
    {u"mToolTipsOn", &QuenbyRegManager::toolTipsOn},
};

}  // namespace

bool QuenbyRegManager::Serialize(bool save) {
  if (!IsOpen()) return false;
  for (const StoredField& stored : kFields) {
    if (const auto* number = std::get_if<NumberField>(&stored.field)) {
      if (save)
        WriteDword(stored.name, this->**number);
      else if (auto value = ReadDword(stored.name))
        this->**number = *value;
    } else {
      const TextField text = std::get<TextField>(stored.field);
      if (save)
        WriteString(stored.name, this->*text);
      else if (auto value = ReadString(stored.name, kPathBufferLength * sizeof(WCHAR)))
        this->*text = std::move(*value);
    }
  }
  // True says only that a key was open; values that were missing or could not be written do not
  // change it.
  return true;
}

void QuenbyRegManager::Reset() {
  CloseKey();
  SetRoot(nullptr);
  SetKeyPath(u"");
  // A new object supplies the defaults, so the member initialisers stay their only definition.
  const QuenbyRegManager fresh;
  for (const StoredField& stored : kFields) {
    if (const auto* number = std::get_if<NumberField>(&stored.field))
      this->**number = fresh.**number;
    else
      this->*std::get<TextField>(stored.field) = fresh.*std::get<TextField>(stored.field);
  }
}
