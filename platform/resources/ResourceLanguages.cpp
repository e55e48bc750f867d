/*
 * Holds the user's language and abbreviation behind a mutex and each thread's own choice in a
 * thread-local slot, and builds from them the order in which resource languages are tried. The
 * slot needs no lock, as only its own thread touches it.
 */
#include "platform/resources/ResourceLanguages.h"

#include <algorithm>
#include <atomic>

#include "win/rcdefs.h"

namespace platform {
namespace {

// The choice lives and dies with its thread, as a thread locale does.
struct ThreadChoice {
  // Serials start at 1, so the initial 0 matches no ResourceLanguages object.
  std::uint64_t owner = 0;
  LANGID language = 0;
};
thread_local ThreadChoice t_choice;
std::atomic<std::uint64_t> g_nextSerial{1};

// A repeated language keeps its earlier, more preferred place.
void AddLanguage(std::vector<LANGID>& order, LANGID language) {
  if (std::find(order.begin(), order.end(), language) == order.end()) order.push_back(language);
}

// A language and its primary language without sublanguage.
void AddWithPrimary(std::vector<LANGID>& order, LANGID language) {
  AddLanguage(order, language);
  AddLanguage(order, static_cast<LANGID>(MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL)));
}

}  // namespace

ResourceLanguages::ResourceLanguages() : serial_(g_nextSerial.fetch_add(1)) {}

void ResourceLanguages::SetUserLanguage(LANGID language) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_ = language;
}

LANGID ResourceLanguages::UserLanguage() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_;
}

void ResourceLanguages::SetUserAbbreviation(std::optional<std::u16string> text) {
  std::lock_guard<std::mutex> lock(mutex_);
  userAbbreviation_ = std::move(text);
}

std::optional<std::u16string> ResourceLanguages::UserAbbreviation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return userAbbreviation_;
}

void ResourceLanguages::SetThreadLanguage(LANGID language) { t_choice = {serial_, language}; }

LANGID ResourceLanguages::ThreadLanguage() const {
  // A choice made under another object's serial counts as none, as does a chosen language of 0.
  if (t_choice.owner == serial_ && t_choice.language != 0) return t_choice.language;
  return UserLanguage();
}

// With thread language 0x0407 and user language 0x0409, a neutral request gives 0x0407, 0x0007, 0,
// 0x0409, 0x0009; US English is already there and is not added again. No lock is held here,
// because UserLanguage takes the non-recursive mutex itself.
std::vector<LANGID> ResourceLanguages::SearchOrder(LANGID requested) const {
  std::vector<LANGID> order;
  AddWithPrimary(order, requested == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) ? ThreadLanguage() : requested);
  AddLanguage(order, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  AddWithPrimary(order, UserLanguage());
  AddLanguage(order, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  return order;
}

}  // namespace platform
