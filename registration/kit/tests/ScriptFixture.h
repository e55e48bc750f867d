// A page-script reader over a recording builder and controller on a fresh machine, with the
// process-wide registries emptied before and after.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/machine/TestMachine.h"
#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/AttachmentRegistry.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/tests/RecordingBuilder.h"
#include "registration/kit/tests/RecordingController.h"

namespace kittest {

using Log = std::vector<std::string>;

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
  PageScriptSettings::Get().ResetAll();
  AccessibilitySettings::Get().ModifyFlags(0, 0xFFFFFFFF);
}

class ScriptFixture : public ::testing::Test {
 protected:
  ScriptFixture() { ResetScriptRegistries(); }
  ~ScriptFixture() override { ResetScriptRegistries(); }

  // Parses the text; the calls it made since the last run.
  Log Run(std::u16string script) {
    HgStrStream stream(std::move(script));
    reader_.Parse(&stream);
    return controller_.Take();
  }
  // The diagnostics as "[source:]line kind keyword[: detail]".
  std::vector<std::string> Notes() const {
    static const char* const kinds[] = {"unknown", "missing", "ignored", "refused", "unclosed"};
    std::vector<std::string> notes;
    for (const auto& d : reader_.Diagnostics())
      notes.push_back((d.source.empty() ? "" : Narrow(d.source) + ":") + std::to_string(d.line) + " " +
                      kinds[static_cast<int>(d.kind)] + (d.keyword.empty() ? "" : " " + Narrow(d.keyword)) +
                      (d.detail.empty() ? "" : ": " + Narrow(d.detail)));
    return notes;
  }

  platform::TestMachine machine_;
  RecordingController controller_;
  RecordingBuilder builder_{controller_};
  PageScriptReader reader_{builder_, nullptr, u"FLAGS=X", LangCode("EN")};
};

}  // namespace kittest
