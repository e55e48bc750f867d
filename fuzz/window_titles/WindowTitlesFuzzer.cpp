// Window titles of the players that show what they play only there: whatever a player puts in
// its title, each manager's update gives an artist and a title made of the title's own text,
// with nothing read past its end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "speaker/MediaAccess/CMusicMatchPlayerManager.h"
#include "speaker/MediaAccess/CRealPlayerManager.h"
#include "speaker/MediaAccess/CSonique2PlayerManager.h"
#include "speaker/MediaAccess/CSoniquePlayerManager.h"
#include "speaker/MediaAccess/CWinAmpManager.h"
#include "win/user.h"

namespace {

// One window for the whole run, standing for every player's main window.
HWND PlayerWindow() {
  static const HWND window = [] {
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = &DefWindowProcW;
    description.lpszClassName = u"FuzzPlayer";
    RegisterClassExW(&description);
    return CreateWindowExW(0, u"FuzzPlayer", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }();
  return window;
}

bool FromText(const CString& part, const std::u16string& text) {
  return text.find(part.Str()) != std::u16string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  fuzz::FuzzMachine();
  fuzz::FuzzInput input(data, size);
  std::u16string title = input.RestText16();
  title = title.substr(0, title.find(u'\0'));
  const HWND window = PlayerWindow();
  SetWindowTextW(window, title.c_str());

  CMusicMatchPlayerManager musicMatch;
  CRealPlayerManager realPlayer;
  CSoniquePlayerManager sonique;
  CSonique2PlayerManager sonique2;
  CWinAmpManager winamp;
  for (CMediaControl* manager : {static_cast<CMediaControl*>(&musicMatch), static_cast<CMediaControl*>(&realPlayer),
                                 static_cast<CMediaControl*>(&sonique), static_cast<CMediaControl*>(&sonique2),
                                 static_cast<CMediaControl*>(&winamp)}) {
    manager->SetPlayerWindow(window);
    TrackInfo info;
    // Winamp reads its title from the fourth update on.
    for (int i = 0; i < 4; ++i) fuzz::Check(manager->Update(&info) == 1, "an update failed");
    fuzz::Check(FromText(info.artist, title) && FromText(info.title, title), "a part is not from the title");
    fuzz::Check(info.album.IsEmpty(), "the album was kept");
  }
  return 0;
}
