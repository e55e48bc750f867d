// Running out of memory in the kit: the user is told, then the operation is abandoned with an
// exception the program can catch.
#pragma once

#include <new>

class OutOfMemoryError : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "You are out of memory"; }
};

// Shows "You are out of memory" in a message box without owner, then throws OutOfMemoryError.
[[noreturn]] void ReportOutOfMemory();
