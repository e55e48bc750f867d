/*
 * Chooses the language of the run and reads its texts straight from the string table resources.
 * ChooseLanguage stores a row of SupportedLanguages in g_nLangIndex, and LoadLangString looks that
 * row up on each call, so texts loaded before the choice come from row 0. LoadLangString asks
 * FindLangString twice, first for the length and then for the characters. A string the language
 * lacks comes back empty; no other language is tried.
 */
#include "speaker/panel/LangMFC.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "speaker/device/CvTrace.h"
#include "win/byteorder.h"
#include "win/errors.h"
#include "win/nls.h"
#include "win/registry.h"
#include "win/resources.h"

// The order matters: row 0 is the fallback, and the first row with a matching primary language
// wins.
const std::array<SupportedLanguage, 18> SupportedLanguages = {{
    {0x0409, u"English (United States)"},
    {0x0407, u"German"},
    {0x040A, u"Spanish"},
    {0x040B, u"Finnish"},
    {0x040C, u"French"},
    {0x0410, u"Italian"},
    {0x0413, u"Dutch"},
    {0x0405, u"Czech"},
    {0x0406, u"Danish"},
    {0x040E, u"Hungarian"},
    {0x0414, u"Norwegian"},
    {0x0415, u"Polish"},
    {0x0816, u"Portuguese (Portugal)"},
    {0x041D, u"Swedish"},
    {0x0419, u"Russian"},
    {0x0804, u"Chinese (Simplified)"},
    {0x0411, u"Japanese"},
    {0x0412, u"Korean"},
}};

int g_nLangIndex = 0;

namespace {

// Mask 0xFFFF asks for the exact language, 0x03FF only for the primary one: 0x0C07 and 0x0407 both
// reduce to 0x07, so Austrian German finds the German row.
std::optional<int> FindLanguage(LANGID langId, LANGID mask) {
  for (std::size_t i = 0; i < SupportedLanguages.size(); ++i)
    if ((SupportedLanguages[i].langId & mask) == (langId & mask)) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<DWORD> ReadLanguageOverride() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tellvarn\\Sonavel\\", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  BYTE data[sizeof(DWORD)] = {};
  DWORD type = 0;
  DWORD size = sizeof(data);
  const LONG result = RegQueryValueExW(key, u"Language", nullptr, &type, data, &size);
  RegCloseKey(key);
  // A value longer than four bytes already fails the query; the size check drops the shorter ones.
  if (result != ERROR_SUCCESS || size != sizeof(DWORD)) return std::nullopt;
  return platform::GetLittleEndian<DWORD>(data, sizeof(DWORD));
}

// FindResourceExW falls back to other languages; the panel wants the one it names.
bool HoldsLanguage(HINSTANCE instance, LPCWSTR block, LANGID langId) {
  struct Search {
    LANGID wanted;
    bool found;
  } search{langId, false};
  // The callback cannot capture, so the search travels through its parameter. Returning FALSE on a
  // match ends the enumeration, and a block that does not exist leaves `found` false.
  EnumResourceLanguagesW(
      instance, RT_STRING, block,
      [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        s->found = language == s->wanted;
        return !s->found;
      },
      reinterpret_cast<LONG_PTR>(&search));
  return search.found;
}

}  // namespace

int ChooseLanguage() {
  const LANGID user = GetUserDefaultLangID();
  g_nLangIndex = FindLanguage(user, 0xFFFF).value_or(FindLanguage(user, 0x03FF).value_or(0));
  if (const std::optional<DWORD> value = ReadLanguageOverride()) {
    // The cast keeps only the low 16 bits, so 0x10409 would pass for 0x0409; the range check turns
    // it away.
    if (const std::optional<int> index = FindLanguage(static_cast<LANGID>(*value), 0xFFFF); index && *value <= 0xFFFF)
      g_nLangIndex = *index;
    else
      CvTrace(u"registry override doesn't match any supported language, defaulting to user's langid (0x%04x)\n",
              static_cast<unsigned>(SupportedLanguages[g_nLangIndex].langId));
  }
  // This reaches the calling thread only.
  SetThreadLocale(MAKELCID(SupportedLanguages[g_nLangIndex].langId, SORT_DEFAULT));
  return 1;
}

int FindLangString(UINT id, LANGID langId, HINSTANCE instance, LPWSTR buffer, int bufferBytes) {
  // String tables are stored in blocks of 16, numbered from 1: id 100 is in block 7, behind 4
  // other strings.
  const LPCWSTR blockName = MAKEINTRESOURCEW(id / 16 + 1);
  if (!HoldsLanguage(instance, blockName, langId)) return 0;
  HRSRC resource = FindResourceExW(instance, RT_STRING, blockName, langId);
  if (resource == nullptr) return 0;
  const auto* block = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  const std::size_t size = SizeofResource(instance, resource);
  if (block == nullptr) return 0;
  std::size_t pos = 0;
  // Each entry is a length word followed by that many characters, without a terminator; an unused
  // id has length 0. A first string of 3 characters moves `pos` from 0 to 8. Both the length word
  // and the characters are checked against the block's size before they are read.
  for (UINT skip = id % 16;; --skip) {
    if (pos + 2 > size) return 0;
    const std::size_t length = platform::GetLittleEndian<WORD>(block + pos, 2);
    if (pos + 2 + length * 2 > size) return 0;
    if (skip == 0) {
      if (buffer != nullptr && bufferBytes >= 2) {
        const std::size_t room = static_cast<std::size_t>(bufferBytes) / 2;
        for (std::size_t i = 0; i < room; ++i) buffer[i] = 0;
        // One character is kept for the terminator: 10 bytes have room for 5 characters and
        // receive at most 4. The return value is the full length even when the copy is cut short.
        const std::size_t copied = std::min(length, (static_cast<std::size_t>(bufferBytes) - 2) / 2);
        for (std::size_t i = 0; i < copied; ++i)
          buffer[i] = platform::GetLittleEndian<WORD>(block + pos + 2 + i * 2, 2);
      }
      return static_cast<int>(length);
    }
    pos += 2 + length * 2;
  }
}

CString LoadLangString(UINT id, HINSTANCE instance) {
  const LANGID langId = SupportedLanguages[g_nLangIndex].langId;
  const int length = FindLangString(id, langId, instance, nullptr, 0);
  if (length == 0) return CString();
  // The extra element is the terminator: a length of 5 gives 12 bytes, and (12 - 2) / 2 is 5
  // again, so nothing is cut.
  std::vector<WCHAR> text(static_cast<std::size_t>(length) + 1);
  FindLangString(id, langId, instance, text.data(), static_cast<int>(text.size() * sizeof(WCHAR)));
  return CString(text.data(), length);
}
