/*
 * Keeps a script's text as a node's value and copies it out on request, with no window behind it.
 */
#include "registration/kit/HgDataHolder.h"

#include "registration/kit/PageScriptArguments.h"

HgDataHolder::HgDataHolder(const PageScriptArguments& arguments, HgWind& parent) : HgWind(&parent) {
  SetCode(arguments.code);
  if (arguments.text != u"_") value_ = arguments.text;
}

int HgDataHolder::GetValue(WCHAR* buffer, int max) {
  if (buffer == nullptr || max <= 0) return 0;
  // One place is kept for the terminator, and the returned length excludes it.
  const auto copied = value_.copy(buffer, static_cast<std::size_t>(max - 1));
  buffer[copied] = u'\0';
  return static_cast<int>(copied);
}
