/*
 * Finds and fills in the command that opens a document or URL. UrlScheme or FileClass yields a
 * class key, VerbCommand reads that class's command from the registry, and FillCommand puts target
 * and parameters into it. A missing key or value comes back as an empty optional.
 */
#include "platform/shell/Associations.h"

#include "platform/process/Environment.h"
#include "platform/registry/Registry.h"
#include "win/errors.h"
#include "win/text.h"

namespace platform {
namespace {

// The default value of a key under HKEY_CLASSES_ROOT, when it is a string.
std::optional<std::u16string> ClassesText(const std::u16string& path) {
  Registry& registry = Machine::Current().Get<Registry>();
  HKEY key = nullptr;
  if (registry.OpenKey(HKEY_CLASSES_ROOT, path, Registry::OpenMode::Open, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  RegistryValue value;
  const LONG read = registry.QueryValue(key, u"", value);
  // Closed before the result is judged, so no later return leaks the key.
  registry.CloseKey(key);
  if (read != ERROR_SUCCESS || (value.type != REG_SZ && value.type != REG_EXPAND_SZ)) return std::nullopt;
  std::u16string text = WideTextFromBytes(value.data);
  if (value.type == REG_EXPAND_SZ) text = Environment::Current().Expand(text);
  return text;
}

bool IsSchemeCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
         c == u'-' || c == u'.';
}

}  // namespace

std::optional<std::u16string> UrlScheme(std::u16string_view target) {
  const size_t colon = target.find(u':');
  if (colon == std::u16string_view::npos || colon < 2) return std::nullopt;
  for (size_t i = 0; i < colon; ++i)
    if (!IsSchemeCharacter(target[i])) return std::nullopt;
  return std::u16string(target.substr(0, colon));
}

std::optional<std::u16string> FileClass(std::u16string_view path) {
  const size_t dot = path.rfind(u'.');
  const size_t slash = path.find_last_of(u"\\/");
  // A dot before the last separator belongs to a folder, as in "C:\my.dir\readme", which has no
  // extension.
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return std::nullopt;
  auto name = ClassesText(std::u16string(path.substr(dot)));
  if (!name || name->empty()) return std::nullopt;
  return name;
}

std::optional<std::u16string> VerbCommand(std::u16string_view classKey, std::u16string_view verb) {
  const std::u16string shell = std::u16string(classKey) + u"\\shell";
  std::u16string chosen(verb);
  // The default value of the shell key names the default verb.
  if (chosen.empty()) chosen = ClassesText(shell).value_or(u"");
  if (chosen.empty()) chosen = u"open";
  return ClassesText(shell + u"\\" + chosen + u"\\command");
}

// Only the command is scanned, so a "%1" inside the target or parameters stays as it is. Quotes
// around "%1" come from the command; the plain command "view" with target "a b" becomes: view "a
// b".
std::u16string FillCommand(std::u16string_view command, std::u16string_view target, std::u16string_view parameters) {
  std::u16string out;
  bool placed = false;
  for (size_t i = 0; i < command.size(); ++i) {
    const char16_t next = i + 1 < command.size() ? command[i + 1] : u'\0';
    if (command[i] == u'%' && (next == u'1' || next == u'L' || next == u'l')) {
      out += target;
      placed = true;
      ++i;
    } else if (command[i] == u'%' && next == u'*') {
      out += parameters;
      ++i;
    } else {
      out += command[i];
    }
  }
  if (!placed) out += u" \"" + std::u16string(target) + u"\"";
  return out;
}

}  // namespace platform
