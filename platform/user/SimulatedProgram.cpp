/*
 * Runs a second program as a thread with its own message loop. Begin starts the thread and waits
 * until its queue exists; from then on Run posts tasks to the loop, and CreateWindow goes through
 * Run so that its windows belong to that thread. WM_QUIT ends the loop, after which the thread
 * destroys its windows, answers pending senders with zero, marks the process ended and calls the
 * ended callback. The flags done and finished_ pass between threads under the window manager's
 * lock.
 */
#include "platform/user/SimulatedProgram.h"

#include <algorithm>
#include <future>

#include "platform/user/Messaging.h"
#include "platform/user/WindowManager.h"
#include "win/kernel.h"

namespace platform {

namespace {

// A thread message that carries a task for the program's thread.
constexpr UINT kRunTask = WM_APP + 0x3A1;

struct Task {
  const std::function<void()>* work;
  bool done = false;  // under the window manager's lock
};
}  // namespace

SimulatedProgram::SimulatedProgram(std::u16string imageName)
    : processId_(WindowManager::Current().GetProcesses().Start(std::move(imageName))) {
  Begin();
}

SimulatedProgram::SimulatedProgram(DWORD processId, std::function<void(DWORD exitCode)> ended)
    : processId_(processId), ended_(std::move(ended)) {
  Begin();
}

void SimulatedProgram::Begin() {
  std::promise<DWORD> started;
  auto startedId = started.get_future();
  thread_ = std::thread([this, &started] {
    WindowManager::Current().GetProcesses().BindCurrentThread(processId_);
    MSG ignored{};
    // PostThreadMessageW fails for a thread without a queue, so this must come before the thread
    // id is handed to Begin.
    PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    started.set_value(GetCurrentThreadId());
    Loop();
  });
  threadId_ = startedId.get();
}

SimulatedProgram::~SimulatedProgram() { Stop(); }

void SimulatedProgram::Loop() {
  auto& manager = WindowManager::Current();
  MSG message{};
  // GetMessageW returns 0 for WM_QUIT and -1 on an error, and both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == nullptr && message.message == kRunTask) {
      auto* task = reinterpret_cast<Task*>(message.lParam);
      (*task->work)();
      {
        const auto locked = manager.Lock();
        task->done = true;
      }
      manager.GetKernel().WakeWaiters();
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  const DWORD exitCode = message.message == WM_QUIT ? static_cast<DWORD>(message.wParam) : 0;
  std::vector<HWND> windows;
  {
    // Handles are collected under the lock and destroyed after it is released, because
    // DestroyWindow calls window procedures.
    const auto locked = manager.Lock();
    for (HWND top : manager.TopLevel(locked))
      if (auto w = manager.Find(locked, top); w && w->threadId == threadId_) windows.push_back(top);
  }
  for (HWND hwnd : windows) DestroyWindow(hwnd);
  std::vector<std::shared_ptr<SentMessage>> unanswered;
  {
    const auto locked = manager.Lock();
    unanswered = manager.DropQueue(locked, threadId_);
    // Set in the same locked step that drops the queue, so a Run whose task was still queued stops
    // waiting although the task never ran.
    finished_ = true;
  }
  AnswerWithZero(manager, unanswered);
  manager.GetProcesses().End(processId_);
  manager.GetKernel().WakeWaiters();
  if (ended_) ended_(exitCode);
}

void SimulatedProgram::Run(const std::function<void()>& task) {
  auto& manager = WindowManager::Current();
  // The task's record lives on this stack while the loop holds a pointer to it, which is why the
  // wait has no time limit.
  Task pending{&task};
  if (!PostThreadMessageW(threadId_, kRunTask, 0, reinterpret_cast<LPARAM>(&pending))) return;
  WaitAnswering(manager, [&](const WindowManager::Locked&) { return pending.done || finished_; }, INFINITE);
}

LRESULT SimulatedProgram::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Messages that arrive before WM_NCCREATE find no handler and get the default handling.
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (handler != nullptr && *handler) {
    if (auto result = (*handler)(hwnd, message, wParam, lParam)) return *result;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND SimulatedProgram::CreateWindow(const std::u16string& className, const std::u16string& title, Handler handler,
                                    DWORD style, DWORD exStyle) {
  HWND created = nullptr;
  Run([&] {
    if (std::find(classes_.begin(), classes_.end(), className) == classes_.end()) {
      WNDCLASSEXW description{};
      description.cbSize = sizeof(description);
      description.lpfnWndProc = &SimulatedProgram::Procedure;
      description.lpszClassName = className.c_str();
      if (RegisterClassExW(&description) == 0) return;
      classes_.push_back(className);
    }
    // The window keeps a raw pointer to the handler, so the handler lives on the heap, where
    // growth of the vector cannot move it.
    handlers_.push_back(std::make_unique<Handler>(std::move(handler)));
    created = CreateWindowExW(exStyle, className.c_str(), title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, handlers_.back().get());
  });
  return created;
}

void SimulatedProgram::Crash(DWORD exitCode) {
  WindowManager::Current().GetProcesses().End(processId_);
  // A thread cannot join itself, so here the quit is just posted.
  if (GetCurrentThreadId() == threadId_) {
    PostThreadMessageW(threadId_, WM_QUIT, exitCode, 0);  // its loop ends once the running call returns
    return;
  }
  Stop(exitCode);
}

void SimulatedProgram::Stop(DWORD exitCode) {
  if (!thread_.joinable()) return;
  PostThreadMessageW(threadId_, WM_QUIT, exitCode, 0);
  WaitUntilEnded(INFINITE);
}

bool SimulatedProgram::WaitUntilEnded(DWORD timeoutMs) {
  if (!thread_.joinable()) return true;
  // Joining first could hang: the ending thread may send this one a message while it destroys
  // windows, and a thread blocked in join would not answer.
  if (!WaitAnswering(WindowManager::Current(), [&](const WindowManager::Locked&) { return finished_; }, timeoutMs))
    return false;
  thread_.join();  // the rest of its ending does not wait for anyone
  return true;
}

}  // namespace platform
