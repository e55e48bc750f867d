#include "platform/resources/ResourceLanguages.h"

#include <algorithm>

#include "win/rcdefs.h"

namespace platform {
namespace {

void AddLanguage(std::vector<LANGID>& order, LANGID language) {
  if (std::find(order.begin(), order.end(), language) == order.end()) order.push_back(language);
}

// A language and its primary language without sublanguage.
void AddWithPrimary(std::vector<LANGID>& order, LANGID language) {
  AddLanguage(order, language);
  AddLanguage(order, static_cast<LANGID>(MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL)));
}

}  // namespace

void ResourceLanguages::SetUserLanguage(LANGID language) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_ = language;
}

LANGID ResourceLanguages::UserLanguage() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_;
}

void ResourceLanguages::SetThreadLanguage(LANGID language) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (language == 0)
    threads_.erase(std::this_thread::get_id());
  else
    threads_[std::this_thread::get_id()] = language;
}

LANGID ResourceLanguages::ThreadLanguage() const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = threads_.find(std::this_thread::get_id());
  return it != threads_.end() ? it->second : user_;
}

std::vector<LANGID> ResourceLanguages::SearchOrder(LANGID requested) const {
  std::vector<LANGID> order;
  AddWithPrimary(order, requested == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) ? ThreadLanguage() : requested);
  AddLanguage(order, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  AddWithPrimary(order, UserLanguage());
  AddLanguage(order, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  return order;
}

}  // namespace platform
