/*
 * Maps a modem's reply to a table row by substring search, so text around the result code does not
 * matter.
 */
#include "registration/delivery/HayesResultTable.h"

#include <iterator>

// The order matters: the bare "CONNECT" must stay ahead of the longer forms so that the backward
// search reaches it after them. "CONNECT 1200" gives 5, while an unlisted "CONNECT 9600" falls
// through to 99.
const HayesResult HayesResultTable[14] = {
    {"\r\nOK\r\n", "\r0\r", 0},
    {"CONNECT", "\r99\r", 99},
    {"\r\nCONNECT\r\n", "\r1\r", 1},
    {"\r\nRING\r\n", "\r2\r", 2},
    {"\r\nNO CARRIER\r\n", "\r3\r", 3},
    {"\r\nERROR\r\n", "\r4\r", 4},
    {"\r\nCONNECT 1200\r\n", "\r5\r", 5},
    {"\r\nNO DIAL TONE\r\n", "\r6\r", 6},
    {"\r\nNO DIALTONE\r\n", "\r6\r", 6},
    {"\r\nBUSY\r\n", "\r7\r", 7},
    {"\r\nNO ANSWER\r\n", "\r8\r", 8},
    {"\r\nCONNECT 2400\r\n", "\r10\r", 10},
    {"\r\nCONNECT FAST\r\n", "\r50\r", 50},
    {"\r\nRRING\r\n", "\r52\r", 52},
};

const HayesResult* FindHayesResult(std::string_view reply) {
  for (auto row = std::rbegin(HayesResultTable); row != std::rend(HayesResultTable); ++row) {
    if (reply.find(row->verbal) != std::string_view::npos) return &*row;
  }
  for (auto row = std::rbegin(HayesResultTable); row != std::rend(HayesResultTable); ++row) {
    if (reply.find(row->numeric) != std::string_view::npos) return &*row;
  }
  return nullptr;
}
