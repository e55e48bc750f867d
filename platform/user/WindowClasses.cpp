/*
 * Keeps the registered window classes and finds them by name or atom. AddSystemClass fills a
 * process-wide list that the WindowClasses constructor copies in, so a system class added later
 * reaches only objects built afterwards. The constructor and Register both go through Add, which
 * checks the description, refuses clashes and assigns the atom.
 */
#include "platform/user/WindowClasses.h"

#include <algorithm>

#include "win/errors.h"
#include "win/kernel.h"
#include "win/text.h"

namespace platform {

namespace {
// Room enough for every caller's per-class and per-window data, and a bound on what a
// description can make the machine allocate.
constexpr int kMaxExtraBytes = 4096;

bool IsAtom(LPCWSTR nameOrAtom) { return IS_INTRESOURCE(nameOrAtom); }

// Process-wide, like the libraries that add to it; filled while they load.
struct SystemClass {
  WNDCLASSEXW description;
  bool (*transparentToMouse)(DWORD style);
};

// A function-local static is built on first use, so classes can be added during static
// initialisation whatever the order of the source files.
std::vector<SystemClass>& SystemClasses() {
  static std::vector<SystemClass> classes;
  return classes;
}
}  // namespace

void WindowClasses::AddSystemClass(const WNDCLASSEXW& description, bool (*transparentToMouse)(DWORD style)) {
  SystemClasses().push_back(SystemClass{description, transparentToMouse});
}

WindowClasses::WindowClasses() {
  // Taken by value, so that setting CS_GLOBALCLASS does not alter the shared list. The flag lets
  // Find return these classes, owned by process 0, to other processes.
  for (SystemClass system : SystemClasses()) {
    system.description.style |= CS_GLOBALCLASS;
    Add(system.description, 0, system.transparentToMouse);
  }
}

bool WindowClasses::Names(const WindowClass& windowClass, LPCWSTR nameOrAtom) {
  if (nameOrAtom == nullptr) return false;
  // An atom is a small number in place of a pointer, so it must be handled before the string
  // comparison reads through it.
  if (IsAtom(nameOrAtom)) return windowClass.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
  return lstrcmpiW(windowClass.name.c_str(), nameOrAtom) == 0;
}

std::shared_ptr<const WindowClass> WindowClasses::Find(LPCWSTR nameOrAtom, DWORD processId) const {
  std::shared_ptr<const WindowClass> global;
  for (const auto& c : classes_) {
    if (!Names(*c, nameOrAtom)) continue;
    // A process's own class wins at once; the first global match is kept as the fallback.
    if (c->processId == processId) return c;
    if ((c->style & CS_GLOBALCLASS) != 0 && !global) global = c;
  }
  return global;
}

ATOM WindowClasses::Register(const WNDCLASSEXW& description, DWORD processId) {
  return Add(description, processId, nullptr);
}

ATOM WindowClasses::Add(const WNDCLASSEXW& description, DWORD processId, bool (*transparentToMouse)(DWORD style)) {
  const LPCWSTR name = description.lpszClassName;
  if (description.cbSize != sizeof(WNDCLASSEXW) || name == nullptr || IsAtom(name) || name[0] == 0 ||
      description.cbClsExtra < 0 || description.cbWndExtra < 0 || description.cbClsExtra > kMaxExtraBytes ||
      description.cbWndExtra > kMaxExtraBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A process may register a non-global class under the name of another process's global class,
  // and Find then prefers its own. A new global class is refused if Find already returns one of
  // that name.
  if (auto existing = Find(name, processId);
      existing && (existing->processId == processId || (description.style & CS_GLOBALCLASS) != 0)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  if (nextAtom_ == 0) {  // every atom from 0xC000 up has been given out
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto made = std::make_shared<WindowClass>();
  // Atoms are 16 bits wide, so the increment after 0xFFFF wraps to 0, which the check above treats
  // as used up.
  made->atom = nextAtom_++;
  made->name = name;
  made->processId = processId;
  made->style = description.style;
  made->proc = description.lpfnWndProc;
  made->classExtra = description.cbClsExtra;
  made->windowExtra = description.cbWndExtra;
  made->instance = description.hInstance;
  made->icon = description.hIcon;
  made->smallIcon = description.hIconSm;
  made->cursor = description.hCursor;
  made->background = description.hbrBackground;
  made->transparentToMouse = transparentToMouse;
  if (description.lpszMenuName != nullptr && !IsAtom(description.lpszMenuName))
    made->menuName = description.lpszMenuName;
  classes_.push_back(made);
  return made->atom;
}

// Windows share ownership of their class, so one still in use outlives its removal here.
void WindowClasses::Remove(const std::shared_ptr<const WindowClass>& windowClass) {
  classes_.erase(std::remove(classes_.begin(), classes_.end(), windowClass), classes_.end());
}

}  // namespace platform
