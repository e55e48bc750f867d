// The test log: while a tester's program has the test mode on, each pod command the panel handles
// adds one line with its name to "C:\QuenbyTestResults.txt", for comparison with the keys pressed.
#pragma once

#include <cstdio>

#include "win/types.h"

struct TestButtonName {
  DWORD id;
  const char* name;
};

// The names by message id, searched from the first row; the row 0x402 "None" ends the table and
// names every id the table lacks.
extern const TestButtonName TestButtonNames[];

// The open log, null while the test mode is off.
extern FILE* g_pTestLog;

inline constexpr char16_t kTestLogPath[] = u"C:\\QuenbyTestResults.txt";

// Opens the log, created or truncated (closing one already open), and keeps it; on failure tells the user with a box that
// names the path. The open log or null.
FILE* OpenTestLog();
// Appends the line for `id` while the log is open; false only for a row without a name.
bool WriteTestLog(DWORD id);
// Closes the log if it is open: the test mode is off.
void CloseTestLog();
