/*
 * Turns a status id into text by using the id less 2 to pick an English default, which goes to
 * GetTableString with the unshifted id and the CMGR section.
 */
#include "registration/delivery/ComMgrTexts.h"

#include <iterator>
#include <string_view>

#include "registration/kit/StringTableMgr.h"

namespace {
constexpr LONG kFirstComMgrText = 2;
// The English defaults, from entry 2 on.
constexpr std::u16string_view kComMgrDefaults[] = {
    u"Dial tone.",
    u"Dialing call.",
    u"Call is proceeding.",
    u"Line is busy.",
    u"Line is idle.",
    u"Special Info, probably couldn't dial number.",
    u"Remote party disconnected.",
    u"Disconnected: Unknown reason.",
    u"Remote party rejected call.",
    u"Disconnected: Local phone picked up.",
    u"Disconnected: Forwarded.",
    u"Disconnected: Busy.",
    u"Disconnected: No answer.",
    u"Disconnected: Bad address.",
    u"Disconnected: Unreachable.",
    u"Disconnected: Congestion.",
    u"Disconnected: Incompatible.",
    u"Disconnected: Unavailable.",
    u"Disconnected: No dial tone.",
    u"Already Connected",
    u"Connected.",
    u"The line is unavailable or in use.  Check Control Panels if necessary.",
    u"The line is blocked and can't be used",
    u"There is no line resource available. Check Control Panels if necessary.",
    u"An unknown line error has occurred %X",
    u"RingBack.",
    u"Disconnected: LINECALLSTATE; Bad Reason.",
    u"There is no line available. Make sure it is not in use or check modem settings.",
    u"No Modem Available^-1",
};
// With NoModem at 30 this demands 30 - 2 + 1 = 29 defaults, so a text added or dropped without its
// enumerator stops the build. It checks the number only; swapped texts would still compile.
static_assert(std::size(kComMgrDefaults) == static_cast<std::size_t>(ComMgrText::NoModem) - kFirstComMgrText + 1);
}  // namespace

std::u16string GetComMgrText(ComMgrText id) {
  const LONG index = static_cast<LONG>(id) - kFirstComMgrText;
  // An id outside 2 to 30 gets an empty default instead of an index past the array; DialTone gives
  // index 0 and NoModem index 28.
  const bool known = index >= 0 && index < static_cast<LONG>(std::size(kComMgrDefaults));
  return GetTableString(known ? kComMgrDefaults[index] : std::u16string_view(), static_cast<LONG>(id),
                        kComMgrSection);
}
