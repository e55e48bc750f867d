// The control program's settings: the application chosen for each medium, the surround and
// headphone states, the display and tool-tip switches.
#pragma once

#include <string>

#include "speaker/device/RegManager.h"

class QuenbyRegManager : public RegManager {
 public:
  // The command id of the default application choice.
  static constexpr DWORD kDefaultApp = 1055;
  // Characters a stored path may have, with its terminator.
  static constexpr std::size_t kPathBufferLength = 2048;

  bool Serialize(bool save) override;
  // Back to a new settings object's values, with no key open and no place, as at program start.
  void Reset();

  // The panel reads and changes these directly.
  DWORD musicApp = kDefaultApp;
  std::u16string musicAppName;
  DWORD videoApp = kDefaultApp;
  std::u16string videoAppName;
  DWORD photoApp = kDefaultApp;
  std::u16string photoAppName;
  DWORD surroundOn = 1;
  DWORD headPhoneOn = 0;
  DWORD displayAllowed = 1;
  DWORD toolTipsOn = 0;
};

// The one settings object of the process, made before the application starts.
extern QuenbyRegManager g_RegManager;
