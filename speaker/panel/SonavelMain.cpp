// The control program: the application object and the framework's entry.
#include "afx/CWinApp.h"
#include "speaker/panel/CQuenbyApp.h"
#include "win/process.h"
#include "win/resources.h"
#include "win/user.h"

namespace {
CQuenbyApp theApp;
}  // namespace

int main(int argc, char** argv) {
  platform::StartFromHostArguments(argc, argv);
  return AfxWinMain(platform::MainModule(), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
}
