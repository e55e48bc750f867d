// The C runtime's file streams opened by a Windows path on the machine's drives. A stream is the
// host C library's FILE, so fputs, fprintf, fflush and fclose are the runtime's own; it is
// buffered, and its data reaches the file when it is flushed or closed.
#pragma once

#include <cstdio>

#include "win/types.h"

// Modes "w" (created or truncated) and "a" (created, or written at its end), each optionally
// followed by "t" (text, the default: each "\n" is written as CR LF) or "b" (binary). Null with
// errno EINVAL for any other mode, and with EACCES or ENOENT when the file cannot be opened.
FILE* _wfopen(LPCWSTR filename, LPCWSTR mode);
