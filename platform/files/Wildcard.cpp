/*
 * Decides whether a name fits a search pattern by trying the choices recursively and remembering
 * the answers. Match returns the stored answer for a pair of positions, or has Decide work it out;
 * Decide handles one pattern character and asks Match about the rest.
 */
#include "platform/files/Wildcard.h"

#include <vector>

#include "platform/text/NoCase.h"

namespace platform {
namespace {

// Matching with a memo of (pattern position, name position), so that patterns of many "*"
// stay quadratic.
class Matcher {
 public:
  Matcher(std::u16string_view pattern, std::u16string_view name)
      : p_(pattern), n_(name), lastDot_(name.rfind(u'.')), memo_((pattern.size() + 1) * (name.size() + 1), kUnknown) {}

  bool Match(size_t i, size_t j) {
    // The reference stays valid through the recursion because the memo is never resized.
    signed char& known = memo_[i * (n_.size() + 1) + j];
    if (known == kUnknown) known = Decide(i, j) ? 1 : 0;
    return known == 1;
  }

 private:
  static constexpr signed char kUnknown = -1;

  bool Decide(size_t i, size_t j) {
    const bool nameLeft = j < n_.size();
    if (i == p_.size()) return !nameLeft;
    switch (p_[i]) {
      case u'*': {
        const bool keepsLastDot = i + 1 < p_.size() && p_[i + 1] == u'.';
        for (size_t k = j; k <= n_.size(); ++k) {
          // In "*.c" against "a.b.c" the star may take at most "a.b", which leaves the last dot to
          // the pattern's own.
          if (keepsLastDot && lastDot_ != std::u16string_view::npos && k > lastDot_) break;
          if (Match(i + 1, k)) return true;
        }
        return false;
      }
      case u'?':
        if (nameLeft && Match(i + 1, j + 1)) return true;
        return (!nameLeft || n_[j] == u'.') && Match(i + 1, j);
      case u'.':
        if (nameLeft && n_[j] == u'.') return Match(i + 1, j + 1);
        return !nameLeft && Match(i + 1, j);
      default:
        return nameLeft && UpcaseUnit(p_[i]) == UpcaseUnit(n_[j]) && Match(i + 1, j + 1);
    }
  }

  std::u16string_view p_;
  std::u16string_view n_;
  size_t lastDot_;
  std::vector<signed char> memo_;
};

}  // namespace

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name) {
  return Matcher(pattern, name).Match(0, 0);
}

}  // namespace platform
