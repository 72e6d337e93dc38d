// A stand-in for the test server on loopback: it passes the conversation between the
// program and the server through unchanged and, when asked, breaks it at a transaction's
// COMMIT (or at another statement named) as a server that stops or a network that fails does. It also stands for a server
// that is away (new connections are refused) while the real one goes on serving.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/Types.h"

namespace dbtest {

class TFaultProxy {
public:
  enum TCommitFault {
    // The server commits, and its answer reaches the program in one read with the
    // server's farewell ("terminating connection", 57P01), as when it stops; then the
    // connection ends.
    cfAnswerThenEnd,
    // The server commits; the connection ends before any of its answer reaches the program.
    cfEndAfterCommit,
    // The connection ends before the COMMIT reaches the server.
    cfEndBeforeCommit,
  };

  // Listens on a free loopback port for connections to the server at Host, Port.
  TFaultProxy(const String& Host, int Port);
  ~TFaultProxy();
  TFaultProxy(const TFaultProxy&) = delete;
  TFaultProxy& operator=(const TFaultProxy&) = delete;

  int Port() const { return FPort; }
  // The connection string with its Data Source turned to the proxy.
  String Route(const String& ConnectionString) const;
  // The next COMMIT that passes meets the fault (once).
  void StrikeNextCommit(TCommitFault Fault) { StrikeNext("COMMIT", Fault); }
  // The same for the next statement whose text begins with Statement (case ignored): the
  // fault meets it as it would meet a COMMIT (cfEndBeforeCommit: the connection ends before
  // the statement reaches the server).
  void StrikeNext(const String& Statement, TCommitFault Fault);
  // COMMITs the armed fault has struck so far.
  int Struck() const { return FStruck; }
  // While refusing, every new connection is closed at once (the server is away); the
  // connections made before stay as they are.
  void SetRefusing(bool Refusing) { FRefusing = Refusing; }

private:
  void Accept();
  void Relay(int Client);

  String FHost;
  int FServerPort = 0;
  int FListener = -1;
  int FPort = 0;
  int FWake[2] = {-1, -1};
  std::atomic<bool> FStop{false};
  std::atomic<bool> FRefusing{false};
  std::atomic<int> FArmed{-1};
  std::mutex FArmedLock;
  String FArmedStatement;  // under FArmedLock
  std::atomic<int> FStruck{0};
  std::mutex FLock;
  std::vector<std::thread> FRelays;
  std::thread FAcceptor;
};

}  // namespace dbtest
