// The files a page script names: INCLUDE files, the external-fields file, ini files. Scripts
// can be downloaded, so what they name is checked before it is opened, and files are read only
// up to a size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

constexpr std::size_t kMaxScriptFileBytes = std::size_t{1} << 20;

// A file name without any folder: no '\', '/' or ':', no "..", not empty.
bool IsPlainFileName(std::u16string_view name);
// A path with a ".." part (between separators or at either end).
bool HasParentPart(std::u16string_view path);

enum class ScriptFileResult { Read, Missing, TooLarge };
// The whole file as 8-bit text (each byte one character), when it opens and is no larger than
// kMaxScriptFileBytes.
ScriptFileResult ReadScriptFile(std::u16string_view path, std::u16string& text);
// The whole file's bytes, when it opens and is no larger than max.
ScriptFileResult ReadFileBytes(std::u16string_view path, std::size_t max, std::string& bytes);
// The size of the file, when it exists.
std::optional<unsigned long long> ScriptFileSize(std::u16string_view path);

// The running program's folder and the user's temporary folder, each with a trailing backslash.
std::u16string ExecutableFolder();
std::u16string TemporaryFolder();
