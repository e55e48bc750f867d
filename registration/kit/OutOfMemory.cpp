/*
 * The message comes first because the throw leaves the function.
 */
#include "registration/kit/OutOfMemory.h"

#include "win/user.h"

void ReportOutOfMemory() {
  MessageBoxW(nullptr, u"You are out of memory", nullptr, MB_OK | MB_ICONERROR);
  throw OutOfMemoryError();
}
