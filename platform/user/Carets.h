// The threads' carets: one per thread, with its window, size, place and hide count. Nothing
// draws them, so pictures of the screen stay exact; tests read them here.
#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

struct CaretRecord {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT position{};
  bool visible = false;
};

class Carets : public Machine::Component {
 public:
  // Test control: the caret a window owns, if any.
  std::optional<CaretRecord> Of(HWND owner) const;

  BOOL Create(HWND window, int width, int height);
  BOOL Destroy();
  // Destroys the caret of a window that is going away.
  void Forget(HWND window);
  BOOL Show(HWND window, bool show);
  BOOL SetPosition(int x, int y);
  BOOL GetPosition(POINT* point) const;

 private:
  struct Caret {
    CaretRecord record;
    int hidden = 1;  // made hidden
  };

  mutable std::mutex mutex_;
  std::map<DWORD, Caret> byThread_;
};

}  // namespace platform
