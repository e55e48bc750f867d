/*
 * Drives winsock's startup count on a test machine: version negotiation, refused calls, balanced
 * cleanups, then a failure forced through SocketLibrary.
 */
#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "platform/net/SocketLibrary.h"
#include "win/winsock.h"

namespace {

TEST(SocketLibrary, StartsAndEndsInPairsAndFailsOnDemand) {
  platform::TestMachine machine;
  WSADATA data{};
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  EXPECT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
  // Of the four startups above two succeeded, and those alone are counted, so the third cleanup
  // fails.
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

  auto& library = machine->Get<platform::SocketLibrary>();
  library.FailStartup(WSASYSNOTREADY);
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), WSASYSNOTREADY);
  EXPECT_EQ(library.Starts(), 0);
  // Zero lifts the forced failure, and the next startup succeeds again.
  library.FailStartup(0);
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
}

}  // namespace
