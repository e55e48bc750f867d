/*
 * Translates message ids into names and writes one line for each to a stream held in g_pTestLog.
 * That pointer is also the switch: while it is null, writing and closing do nothing. The stream is
 * buffered, so lines may reach the disk only when CloseTestLog runs.
 */
#include "speaker/panel/TestLog.h"

#include "afx/CString.h"
#include "win/crtio.h"
#include "win/user.h"

namespace {

// Marks the table's last row. The search has no other bound, so new rows must go before it.
constexpr DWORD kTestLogEnd = 0x402;

}  // namespace

// The ids are not in order, so the search goes row by row. Several ids may share a name, as 0x40D
// to 0x40F do, and an id without a row, such as 0x424, ends at "None".
const TestButtonName TestButtonNames[] = {
    {0x403, "Mute"},          {0x43B, "MuteOn"},          {0x43C, "MuteOff"},       {0x404, "Power"},
    {0x405, "USB"},           {0x407, "AUX"},             {0x406, "USBAUX"},        {0x408, "Display"},
    {0x409, "Music"},         {0x40A, "Video"},           {0x40B, "Photos"},        {0x40C, "Surround"},
    {0x40D, "HeadPhoneToggle"}, {0x40E, "HeadPhoneToggle"}, {0x40F, "HeadPhoneToggle"}, {0x410, "Shuffle"},
    {0x411, "Repeat"},        {0x412, "Stop"},            {0x413, "NextTrack"},     {0x414, "PreviousTrack"},
    {0x415, "Play"},          {0x416, "Record"},          {0x417, "Rewind"},        {0x418, "Forward"},
    {0x419, "Pause"},         {0x41A, "VoteYes"},         {0x41B, "VoteNo"},        {0x41C, "LevelMode"},
    {0x41D, "VolumeMode"},    {0x41E, "VolumeUp"},        {0x41F, "VolumeDown"},    {0x420, "BassUp"},
    {0x421, "BassDown"},      {0x422, "TrebleUp"},        {0x423, "TrebleDown"},    {0x425, "PresetA"},
    {0x426, "PresetB"},       {0x427, "PresetC"},         {0x428, "PresetD"},       {0x42E, "HWStatus"},
    {0x42F, "SurroundUp"},    {0x430, "SurroundDown"},    {0x431, "CenterLevelUp"}, {0x432, "CenterLevelDown"},
    {0x433, "StravikToggle"}, {0x434, "MMReportToggle"},  {0x43E, "FullScreen"},    {kTestLogEnd, "None"},
};

FILE* g_pTestLog = nullptr;

FILE* OpenTestLog() {
  // A second switch-on starts the log afresh; the old stream's data goes before the truncation.
  CloseTestLog();
  g_pTestLog = _wfopen(kTestLogPath, u"w");
  if (g_pTestLog == nullptr) {
    CString text;
    text.Format(u"Quenby Application Test Software failed to open the test result log file: %s", kTestLogPath);
    ::MessageBoxW(nullptr, text, u"Test Software", MB_OK);
  }
  // After a failed open this is null, so later writes are skipped quietly.
  return g_pTestLog;
}

bool WriteTestLog(DWORD id) {
  // A closed log counts as success, so callers need not check the test mode first.
  if (g_pTestLog == nullptr) return true;
  const TestButtonName* row = TestButtonNames;
  while (row->id != id && row->id != kTestLogEnd) ++row;
  if (row->name == nullptr) return false;
  std::fputs("<test button=\"", g_pTestLog);
  std::fputs(row->name, g_pTestLog);
  std::fputs("\"", g_pTestLog);
  std::fputs(" />\n", g_pTestLog);
  return true;
}

void CloseTestLog() {
  if (g_pTestLog == nullptr) return;
  std::fclose(g_pTestLog);
  // Cleared so that a second close does nothing and no write reaches the closed stream.
  g_pTestLog = nullptr;
}
