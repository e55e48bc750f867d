/*
 * Translates between keys and characters for one fixed layout, with the same tables serving both
 * directions. CharacterOf settles letters first, then Control, and only then digits, keypad and
 * symbols. StrokeFor searches the main keys before the plain ones, so a character found on several
 * keys gets its main key. Both functions keep no state, so the caller supplies the modifiers.
 */
#include "platform/user/KeyLayout.h"

#include <array>
#include <string_view>

namespace platform {

namespace {
struct SymbolKey {
  int vk;
  WCHAR plain;
  WCHAR shifted;
};

constexpr std::array<SymbolKey, 11> kSymbols{{
    {VK_OEM_1, u';', u':'},
    {VK_OEM_PLUS, u'=', u'+'},
    {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'},
    {VK_OEM_PERIOD, u'.', u'>'},
    {VK_OEM_2, u'/', u'?'},
    {VK_OEM_3, u'`', u'~'},
    {VK_OEM_4, u'[', u'{'},
    {VK_OEM_5, u'\\', u'|'},
    {VK_OEM_6, u']', u'}'},
    {VK_OEM_7, u'\'', u'"'},
}};

// Indexed by the digit: Shift+8 reads index 8, which is '*', and StrokeFor turns that index back
// into the key '8'.
constexpr std::u16string_view kShiftedDigits = u")!@#$%^&*(";

struct PlainKey {
  int vk;
  WCHAR character;
};

// Keys that give the same character whatever the modifiers (Control changes some of them).
constexpr std::array<PlainKey, 10> kPlain{{
    {VK_SPACE, u' '},
    {VK_RETURN, u'\r'},
    {VK_TAB, u'\t'},
    {VK_BACK, u'\b'},
    {VK_ESCAPE, 0x1B},
    {VK_MULTIPLY, u'*'},
    {VK_ADD, u'+'},
    {VK_SUBTRACT, u'-'},
    {VK_DECIMAL, u'.'},
    {VK_DIVIDE, u'/'},
}};
}  // namespace

WCHAR KeyLayout::CharacterOf(int vk, Modifiers modifiers) {
  if (vk >= 'A' && vk <= 'Z') {
    // Control wins over Shift and Caps Lock here: Control+C gives 'C' - 'A' + 1 = 3.
    if (modifiers.control) return static_cast<WCHAR>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other, so both together give a lower-case letter.
    const bool upper = modifiers.shift != modifiers.capsLock;
    return static_cast<WCHAR>(upper ? vk : vk - 'A' + 'a');
  }
  // This must stand before the digit and symbol lookups, or Control+1 would give '1' instead of no
  // character.
  if (modifiers.control) {
    if (vk == VK_RETURN) return u'\n';
    if (vk == VK_BACK) return 0x7F;
    // The codes of these two keys equal their characters, 0x20 and 0x1B.
    if (vk == VK_SPACE || vk == VK_ESCAPE) return static_cast<WCHAR>(vk);
    return 0;
  }
  if (vk >= '0' && vk <= '9') return modifiers.shift ? kShiftedDigits[static_cast<std::size_t>(vk - '0')] : static_cast<WCHAR>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<WCHAR>(u'0' + (vk - VK_NUMPAD0));
  for (const auto& key : kSymbols)
    if (key.vk == vk) return modifiers.shift ? key.shifted : key.plain;
  for (const auto& key : kPlain)
    if (key.vk == vk) return key.character;
  return 0;
}

std::optional<KeyLayout::Stroke> KeyLayout::StrokeFor(WCHAR character) {
  if (character >= u'a' && character <= u'z') return Stroke{character - u'a' + 'A', false};
  if (character >= u'A' && character <= u'Z') return Stroke{static_cast<int>(character), true};
  if (character >= u'0' && character <= u'9') return Stroke{static_cast<int>(character), false};
  if (auto at = kShiftedDigits.find(character); at != std::u16string_view::npos)
    return Stroke{static_cast<int>('0' + at), true};
  for (const auto& key : kSymbols) {
    if (key.plain == character) return Stroke{key.vk, false};
    if (key.shifted == character) return Stroke{key.vk, true};
  }
  // A line feed is typed with Enter, which CharacterOf without Control reads back as a carriage
  // return.
  if (character == u'\n') return Stroke{VK_RETURN, false};
  for (const auto& key : kPlain)
    if (key.character == character && key.vk < VK_MULTIPLY) return Stroke{key.vk, false};
  return std::nullopt;
}

}  // namespace platform
