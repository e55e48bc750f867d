// The arguments of a directive that builds an object (the controller, a page, a control, a
// font), read in their directive's order into one record. Values stay as read: splitting at
// '^', "_" for an empty text, scaling and the default flags are the built object's business.
#pragma once

#include <string>

#include "registration/kit/FourCharCode.h"
#include "registration/kit/LangCode.h"
#include "win/types.h"

class HgStrStream;
class HgStringList;

struct PageScriptArguments {
  // Options.
  static constexpr DWORD kFirstEditAfterPage = 0x4000;

  int directive = -1;
  FourCharCode code;
  // With relative coordinates applied, unscaled. Directives with plain decimals give
  // (x, y, x + width, y + height); GRAPHIC only its corner.
  RECT rect{};
  LONG controlId = 0;
  LONG userValue = 0;
  DWORD flags = 0;
  std::u16string text;
  // A bitmap or picture; a font's name.
  std::u16string name;
  // Fonts.
  std::u16string face;
  LONG size = 0;
  std::u16string alignment;
  std::u16string title;
  bool hasTitle = false;
  DWORD minimum = 0;
  DWORD maximum = 0;
  DWORD options = 0;
  // COMBO and POPUP: their list; DATEFIELD: the month and the year list (both or neither).
  HgStringList* list = nullptr;
  HgStringList* secondList = nullptr;
  LangCode language;
};

// The rest of a building directive's arguments, after any list names the reader looked up:
// false, with the stream failed where it could, when they do not read or a value is out of range.
bool ReadBuildArguments(HgStrStream& stream, PageScriptArguments& arguments);
