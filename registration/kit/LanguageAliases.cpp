/*
 * Keeps the aliases in one map, created on first use, which both functions share.
 */
#include "registration/kit/LanguageAliases.h"

#include <unordered_map>

namespace {
struct LangCodeHash {
  size_t operator()(const LangCode& code) const { return code.Hash(); }
};

std::unordered_map<LangCode, LangCode, LangCodeHash>& Aliases() {
  static std::unordered_map<LangCode, LangCode, LangCodeHash> aliases;
  return aliases;
}
}  // namespace

void SetLanguageAlias(const LangCode& code, const LangCode& alias) { Aliases().insert_or_assign(code, alias); }

// Only one step is followed: with A aliased to B and B to C, looking up A gives B.
LangCode LookupLanguageAlias(const LangCode& code) {
  auto it = Aliases().find(code);
  return it != Aliases().end() ? it->second : code;
}
