// What the page-script reader noticed and let pass: the script goes on regardless, and callers
// and tests read these. Nothing is shown to the user.
#pragma once

#include <string>

struct PageScriptDiagnostic {
  enum class Kind {
    UnknownKeyword,    // detail: the keyword
    MissingReference,  // a list, font, constraint, window, attachment or file; detail: its name
    Ignored,           // a directive without its controller, page or parent, a second WIND...
    Refused,           // arguments that do not read or are out of range, unsafe names, limits
    Unclosed,          // a SKIP or a group still open at the end
  };

  // The script's name ("" for the text handed to Parse, an INCLUDE file's name).
  std::u16string source;
  // Counted from 1.
  int line = 0;
  Kind kind = Kind::Ignored;
  // The directive's keyword.
  std::u16string keyword;
  std::u16string detail;
};
