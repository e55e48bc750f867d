// Everything the platform layer declares; areas not yet built are simply absent.
#pragma once

#include "win/types.h"
#include "win/errors.h"
#include "win/guid.h"
#include "win/debug.h"
#include "win/version.h"

#if __has_include("win/text.h")
#include "win/text.h"
#endif
#if __has_include("win/format.h")
#include "win/format.h"
#endif
#if __has_include("win/kernel.h")
#include "win/kernel.h"
#endif
#if __has_include("win/time.h")
#include "win/time.h"
#endif
#if __has_include("win/registry.h")
#include "win/registry.h"
#endif
#if __has_include("win/files.h")
#include "win/files.h"
#endif
#if __has_include("win/resources.h")
#include "win/resources.h"
#endif
#if __has_include("win/process.h")
#include "win/process.h"
#endif
#if __has_include("win/profile.h")
#include "win/profile.h"
#endif
#if __has_include("win/user.h")
#include "win/user.h"
#endif
#if __has_include("win/gdi.h")
#include "win/gdi.h"
#endif
