// A page-script reader over a recording builder and controller on a fresh machine, with the
// process-wide registries emptied before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/tests/RecordingBuilder.h"
#include "registration/kit/tests/RecordingController.h"
#include "registration/kit/tests/ScriptTestSupport.h"

namespace kittest {

using Log = std::vector<std::string>;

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
