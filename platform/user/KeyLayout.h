// The keyboard layout of the machine (United States): which character a key gives and which
// key gives a character.
#pragma once

#include <optional>

#include "win/user.h"

namespace platform {

class KeyLayout {
 public:
  struct Modifiers {
    bool shift = false;
    bool control = false;
    bool capsLock = false;
  };
  struct Stroke {
    int vk = 0;
    bool shift = false;
  };

  // The character TranslateMessage makes of a key; 0 when the key gives none.
  static WCHAR CharacterOf(int vk, Modifiers modifiers);
  // The key (and Shift) that types a character; none for characters without a key.
  static std::optional<Stroke> StrokeFor(WCHAR character);
};

}  // namespace platform
