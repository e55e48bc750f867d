// Another program on the machine, for tests: a thread of its own, bound to a new simulated
// process, running a message loop. Tests put windows on it with procedures they supply, so that
// the code under test can find those windows and message them as it would a running player or
// a second instance of itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "win/user.h"

namespace platform {

class SimulatedProgram {
 public:
  // A window procedure; nullopt leaves the message to DefWindowProcW.
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  explicit SimulatedProgram(std::u16string imageName);
  // A program that a start of its program file made: it runs as `processId`, which Processes
  // already knows, and `ended` receives its exit code (WM_QUIT's, 0 when stopped) once its
  // windows are gone.
  SimulatedProgram(DWORD processId, std::function<void(DWORD exitCode)> ended);
  // Stops the program if it still runs.
  ~SimulatedProgram();
  SimulatedProgram(const SimulatedProgram&) = delete;
  SimulatedProgram& operator=(const SimulatedProgram&) = delete;

  DWORD ProcessId() const { return processId_; }
  DWORD ThreadId() const { return threadId_; }

  // Runs `task` on the program's thread and returns once it is done; messages sent to the
  // calling thread meanwhile are answered.
  void Run(const std::function<void()>& task);
  // Registers `className` for the program (once) and creates a top-level window of it there.
  HWND CreateWindow(const std::u16string& className, const std::u16string& title, Handler handler,
                    DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0);
  // Ends the program: its windows are destroyed on its thread and the thread ends with
  // `exitCode`.
  void Stop(DWORD exitCode = 0);
  // Waits, answering what is sent to the calling thread, until the program has ended on its own
  // (WM_QUIT after its user closed it, a crash): its thread is gone and its process counts as
  // ended. False when `timeoutMs` passed first on the machine clock. By the owning thread.
  bool WaitUntilEnded(DWORD timeoutMs);
  // Ends it as a crash does: from this moment on the program counts as ended, so that nothing
  // it served answers, then it stops with `exitCode`. On the program's own thread (a crash in
  // the middle of a call it serves) the program ends once that call returns.
  void Crash(DWORD exitCode);

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Begin();
  void Loop();

  DWORD processId_ = 0;
  DWORD threadId_ = 0;
  std::vector<std::unique_ptr<Handler>> handlers_;  // used on the program's thread only
  std::vector<std::u16string> classes_;
  bool finished_ = false;  // under the window manager's lock
  std::function<void(DWORD)> ended_;
  std::thread thread_;
};

}  // namespace platform
