// What the shell opens a document or URL with: the command of a verb of its file type (by the
// extension's class) or of its URL scheme, under HKEY_CLASSES_ROOT.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A URL is a scheme of two or more characters and a colon; one letter is a drive.
std::optional<std::u16string> UrlScheme(std::u16string_view target);
// The key under HKEY_CLASSES_ROOT whose verbs open a path: its extension's class; empty when the
// path has no extension or the extension no class.
std::optional<std::u16string> FileClass(std::u16string_view path);
// The command of `verb` (empty: the class's default verb, else "open") of a class, environment
// variables expanded; empty when there is none.
std::optional<std::u16string> VerbCommand(std::u16string_view classKey, std::u16string_view verb);
// The command line that opens `target`: "%1" and "%L" stand for the target, "%*" for the
// parameters; without "%1" or "%L" the target, quoted, is appended.
std::u16string FillCommand(std::u16string_view command, std::u16string_view target, std::u16string_view parameters);

}  // namespace platform
