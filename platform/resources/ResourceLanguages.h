// The languages resource look-ups prefer on the machine: the user's UI language (English by
// default) and, per thread, the language the thread chose (as a thread locale chooses it).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

class ResourceLanguages : public Machine::Component {
 public:
  ResourceLanguages();

  void SetUserLanguage(LANGID language);
  LANGID UserLanguage() const;
  // For the calling thread, until it ends; 0 goes back to the user's language.
  void SetThreadLanguage(LANGID language);
  LANGID ThreadLanguage() const;

  // The text LOCALE_SABBREVLANGNAME gives for the user's locale in place of the table's
  // abbreviation of the user's language; nullopt goes back to the table.
  void SetUserAbbreviation(std::optional<std::u16string> text);
  std::optional<std::u16string> UserAbbreviation() const;

  // The languages to try, in order, for a look-up in `requested`; a neutral request
  // (LANG_NEUTRAL, SUBLANG_NEUTRAL) means the thread's and the user's languages. After these
  // the look-up takes any language.
  std::vector<LANGID> SearchOrder(LANGID requested) const;

 private:
  const std::uint64_t serial_;  // tells this machine's thread choices from an earlier machine's
  mutable std::mutex mutex_;
  LANGID user_ = 0x0409;
  std::optional<std::u16string> userAbbreviation_;
};

}  // namespace platform
