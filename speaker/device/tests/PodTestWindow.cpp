/*
 * Runs a real message loop on a second thread so that tests can drive the manager from the thread
 * that owns the window. Control goes in through Run, which sends the work to the window procedure.
 * Results come back through received_, which the procedure fills and the test thread reads, both
 * under mutex_. Each addition signals changed_, which wakes WaitFor.
 */
#include "speaker/device/tests/PodTestWindow.h"

#include <algorithm>

namespace {

constexpr UINT kRunWork = WM_APP + 1;
constexpr UINT kFirstPodMessage = 0x403;
constexpr UINT kLastPodMessage = 0x450;

}  // namespace

// Blocks until the new thread has published window_, because Run and the destructor need the
// handle at once.
PodTestWindow::PodTestWindow(HidDeviceManager& manager) : manager_(manager) {
  thread_ = std::thread([this] { ThreadMain(); });
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return ready_; });
}

// The link is stopped first, while the loop can still run the work. WM_CLOSE then leads through
// WM_DESTROY to PostQuitMessage, which makes GetMessageW return 0 and lets join finish.
PodTestWindow::~PodTestWindow() {
  StopLink();
  PostMessageW(window_, WM_CLOSE, 0, 0);
  thread_.join();
}

void PodTestWindow::ThreadMain() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &PodTestWindow::Procedure;
  windowClass.lpszClassName = u"PodTestWindow";
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, u"PodTestWindow", u"Pod test", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // Messages sent during creation arrive before this pointer is set; Procedure sees null for them
  // and leaves them to DefWindowProcW.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
    ready_ = true;
  }
  changed_.notify_all();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

LRESULT CALLBACK PodTestWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<PodTestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case kRunWork:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return 0;
    case WM_DEVICECHANGE:
      return self->manager_.HandleDeviceChange(wParam, lParam) ? TRUE : FALSE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  if (message >= kFirstPodMessage && message <= kLastPodMessage) {
    // The input is sampled first, on arrival, and the payload is taken before mutex_ is locked, so
    // no manager call runs under the lock.
    Received received{message, wParam, lParam, false, {}, self->manager_.CurrentInput()};
    if (auto payload = self->manager_.TakePayload(lParam)) {
      received.hadPayload = true;
      received.payload.assign(payload->Bytes().begin(), payload->Bytes().end());
    }
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->received_.push_back(std::move(received));
    }
    self->changed_.notify_all();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// SendMessageW returns after the procedure has handled the message, so passing the address of the
// caller's `work` is enough.
void PodTestWindow::Run(const std::function<void()>& work) {
  SendMessageW(window_, kRunWork, 0, reinterpret_cast<LPARAM>(&work));
}

// The target window is set before Start so that messages posted during the start have somewhere to
// go.
int PodTestWindow::StartLink() {
  int result = -1;
  Run([&] {
    manager_.SetTargetWindow(window_);
    result = manager_.Start();
    manager_.RegisterForNotifications(window_);
  });
  return result;
}

void PodTestWindow::StopLink() {
  Run([&] { manager_.Stop(); });
}

std::vector<PodTestWindow::Received> PodTestWindow::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<UINT> PodTestWindow::MessageIds() const {
  std::vector<UINT> ids;
  for (const auto& r : Messages()) ids.push_back(r.message);
  return ids;
}

std::size_t PodTestWindow::Count(UINT message) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(received_.begin(), received_.end(), [message](const Received& r) { return r.message == message; }));
}

// Counts all messages since construction, including those that came before the call, so a second
// wait for the same id needs a higher `count`.
bool PodTestWindow::WaitFor(UINT message, std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    return static_cast<std::size_t>(std::count_if(received_.begin(), received_.end(),
                                                  [message](const Received& r) { return r.message == message; })) >= count;
  });
}
