// A network peer for tests: testing/xmlrpc/peers.py run by the system's Python 3 as a child process, on
// 127.0.0.1 at a port the system chose. It ends when this object does (its input closes), or
// at its own deadline.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace nettest {

// Bytes in lower-case hexadecimal, as the peers take raw replies and log parameters.
std::string Hex(const std::string& bytes);

class PeerServer {
 public:
  // The arguments after "peers.py", where "{folder}" stands for a temporary folder of the
  // peer's own, removed with it; throws std::runtime_error when the peer does not start listening
  // within a few seconds.
  explicit PeerServer(std::vector<std::string> arguments);
  ~PeerServer();
  PeerServer(const PeerServer&) = delete;
  PeerServer& operator=(const PeerServer&) = delete;

  int Port() const { return port_; }
  // The certificate authority of a --tls peer, in PEM; empty otherwise.
  const std::string& CaPem() const { return caPem_; }

  const std::string& Folder() const { return folder_; }
  // A file in the peer's folder, such as the call log of an XML-RPC peer.
  std::string ReadFile(const std::string& name) const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int port_ = 0;
  std::string caPem_;
  std::string folder_;
};

}  // namespace nettest
