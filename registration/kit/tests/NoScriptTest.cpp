// A program that carries no page script at all.
#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "platform/process/ProcessLauncher.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/tests/LastMessageBox.h"
#include "win/user.h"

namespace {

// Thrown by the exit handler in place of ending the process, so control leaves OpenPageScript and
// the test can read the exit code.
struct Ended {
  UINT exitCode;
};

TEST(OpenPageScript, WithoutAnyScriptTheProgramSaysSoAndEndsWithExitCode1) {
  platform::TestMachine machine;
  platform::ProcessLauncher::Current().SetExitHandler([](UINT exitCode) { throw Ended{exitCode}; });
  // Each language must show its own box, because taking the box clears the record. The failure
  // line is reached only if OpenPageScript returns instead of exiting.
  for (const char* language : {"EN", "PTB"}) {
    try {
      PageScriptReader::OpenPageScript(LangCode(language));
      ADD_FAILURE() << "the program went on without a script";
    } catch (const Ended& ended) {
      EXPECT_EQ(ended.exitCode, 1u);
    }
    const auto box = TakeLastMessageBox(machine.machine());
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->owner, nullptr);
    EXPECT_EQ(box->text, u"Error Starting No Data File");
    EXPECT_EQ(box->caption, u"Error");
    EXPECT_NE(box->type & MB_TOPMOST, 0u);
  }
}

}  // namespace
