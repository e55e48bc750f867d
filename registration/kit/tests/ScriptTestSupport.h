// What page-script tests and the page_script fuzz target share: files planted on the machine and
// the process-wide registries a script fills, emptied between runs.
#pragma once

#include <fstream>
#include <string_view>

#include "platform/files/FileSystem.h"
#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/AttachmentRegistry.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/HgFontMgr.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/StringTableMgr.h"

namespace kittest {

// Writes the bytes as a file of the machine, making its folder.
inline void PlantFile(std::u16string_view path, std::string_view bytes) {
  auto& files = platform::FileSystem::Current();
  files.MakeFolders(path.substr(0, path.rfind(u'\\')));
  std::ofstream(files.HostPath(path), std::ios::binary) << bytes;
}

inline void ResetScriptRegistries() {
  DeleteAllAttachments();
  Constraint::DeleteAll();
  StringTableMgr::Instance().DeleteAll();
  HgFontMgr::Get().DeleteAll();
  PageScriptSettings::Get().ResetAll();
  AccessibilitySettings::Get().ModifyFlags(0, 0xFFFFFFFF);
}

}  // namespace kittest
