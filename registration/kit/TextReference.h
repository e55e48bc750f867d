// Page-script texts that stand for a string-table entry by position: "=CAPT:1".
#pragma once

#include <string>
#include <string_view>

class HgStrStream;

// A text longer than six characters with '=' first and ':' at index 5 names a section (the
// characters 1 to 4) and a position (the number from index 6): it becomes that entry, or an
// empty text when there is none. Any other text stays as it is.
std::u16string ResolveTextReference(std::u16string_view text);

// The rest of a line as a text argument: white space skipped, at most 1023 characters, trailing
// white space removed, \x escapes decoded, a reference resolved.
std::u16string ReadTextArgument(HgStrStream& stream);
// The same from the rest of this line only: where the line holds nothing more, the text is empty
// and the next line stays unread.
std::u16string ReadLineTextArgument(HgStrStream& stream);
