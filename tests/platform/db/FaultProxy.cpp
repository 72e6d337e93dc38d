/*
 * Relays PostgreSQL connections through a loopback port and cuts one at a chosen statement. One
 * thread accepts, and each accepted connection gets a relay thread with its own socket to the
 * server. A relay gathers bytes until a whole message is there, since only at message borders can
 * it recognise a statement or its completion. The armed fault is shared by the relays through
 * FArmed and its text under FArmedLock, and the first relay to see a matching statement uses it
 * up. The threads use the object's members, so destruction waits for all of them.
 */
#include "FaultProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "platform/db/ADODB.h"

namespace dbtest {

namespace {

std::uint32_t Be32(const char* p) {
  // Read as unsigned bytes, since a plain char of 0x80 or more could be sign-extended and spoil
  // the higher bits.
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
}

void PutBe32(String& Out, std::uint32_t V) {
  for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(static_cast<char>((V >> shift) & 0xFF));
}

// A send may take only part of the data, so it loops until the rest has gone. MSG_NOSIGNAL turns a
// closed peer into an error return instead of a SIGPIPE that would end the test process.
bool SendAll(int Fd, const char* Data, std::size_t Size) {
  while (Size > 0) {
    ssize_t n = ::send(Fd, Data, Size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    Data += n;
    Size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The farewell of a server that stops: an ErrorResponse of severity FATAL, 57P01.
String Farewell() {
  String fields;
  for (const auto& [code, text] : {std::pair<char, const char*>{'S', "FATAL"},
                                   {'V', "FATAL"},
                                   {'C', "57P01"},
                                   {'M', "terminating connection due to administrator command"}}) {
    fields.push_back(code);
    fields += text;
    fields.push_back('\0');
  }
  fields.push_back('\0');
  String message(1, 'E');
  // The length counts its own four bytes but not the type byte 'E'. Here the fields take 7 + 7 + 7
  // + 53 bytes and the closing zero makes 75, so the length is 79 and the message 80 bytes.
  PutBe32(message, static_cast<std::uint32_t>(fields.size() + 4));
  return message + fields;
}

// Whether a statement's text begins with Start (a COMMIT: "COMMIT").
bool Begins(const char* Text, std::size_t Size, const String& Start) {
  std::size_t at = 0;
  while (at < Size && (Text[at] == ' ' || Text[at] == '\n' || Text[at] == '\t')) ++at;
  // The size is compared first, so a text shorter than Start is never read past its end. This is a
  // prefix test: "commit work" matches "COMMIT" too.
  return Size - at >= Start.size() && ::strncasecmp(Text + at, Start.c_str(), Start.size()) == 0;
}

}  // namespace

TFaultProxy::TFaultProxy(const String& Host, int Port) : FHost(Host), FServerPort(Port) {
  FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(FListener, 16) != 0 || ::pipe2(FWake, O_CLOEXEC) != 0)
    throw std::runtime_error("the proxy cannot listen");
  // The address was bound with port 0, which lets the system choose a free port; only now can it
  // be read back.
  socklen_t len = sizeof addr;
  ::getsockname(FListener, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  // Started last, when the listener, the pipe and the port are ready for the thread to use.
  FAcceptor = std::thread([this] { Accept(); });
}

TFaultProxy::~TFaultProxy() {
  // The flag is set before the wake byte, so the acceptor finds it when poll returns. The acceptor
  // is joined first, after which no relay can be added; the relays then notice the flag within
  // their 100 ms poll. The descriptors are closed only once no thread uses them.
  FStop = true;
  if (::write(FWake[1], "x", 1) < 0) {
  }
  FAcceptor.join();
  std::vector<std::thread> relays;
  {
    std::lock_guard<std::mutex> lock(FLock);
    relays.swap(FRelays);
  }
  for (auto& t : relays) t.join();
  ::close(FListener);
  ::close(FWake[0]);
  ::close(FWake[1]);
}

String TFaultProxy::Route(const String& ConnectionString) const {
  return WithConnectionValue(ConnectionString, "Data Source", "127.0.0.1," + std::to_string(FPort));
}

void TFaultProxy::StrikeNext(const String& Statement, TCommitFault Fault) {
  std::lock_guard<std::mutex> lock(FArmedLock);
  // The text is stored before the fault is armed: a relay that sees FArmed set then takes the lock
  // and finds the matching text.
  FArmedStatement = Statement;
  FArmed = Fault;
}

void TFaultProxy::Accept() {
  while (!FStop) {
    pollfd p[2] = {{FListener, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    if (::poll(p, 2, 200) <= 0 || (p[1].revents & POLLIN)) continue;
    int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // The connection is accepted before it is closed, so the program's connect itself can succeed
    // and the loss shows on first use.
    if (FRefusing) {
      ::close(client);
      continue;
    }
    std::lock_guard<std::mutex> lock(FLock);
    FRelays.emplace_back([this, client] { Relay(client); });
  }
}

// Passes whole protocol messages each way. From the program: untyped messages (the
// encryption requests and the startup message) until the startup, typed ones after it.
// From the server: one byte answers each encryption request, typed messages otherwise.
// While an armed statement (a COMMIT) is on its way, the server's messages are held back
// until its CommandComplete (the statement done) or ErrorResponse.
void TFaultProxy::Relay(int Client) {
  int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(FServerPort));
  ::inet_pton(AF_INET, FHost == "localhost" ? "127.0.0.1" : FHost.c_str(), &addr.sin_addr);
  if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (server >= 0) ::close(server);
    ::close(Client);
    return;
  }
  // Small messages go out at once, as the program and the server send them.
  const int on = 1;
  ::setsockopt(Client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  String fromClient, fromServer, held, toServer, toClient;
  bool started = false;
  // Encryption requests passed on whose one-byte answer is still to come.
  int oneByteAnswers = 0;
  int inFlight = -1;  // the fault of the COMMIT on its way
  bool open = true;
  auto end = [&] { open = false; };

  auto takeFromClient = [&] {
    for (;;) {
      if (!started) {
        // An untyped message starts with a four-byte length, which includes itself, and a
        // four-byte code. Incomplete messages stay in fromClient until a later read brings the
        // rest.
        if (fromClient.size() < 8) return;
        std::uint32_t len = Be32(fromClient.data());
        if (fromClient.size() < len) return;
        std::uint32_t code = Be32(fromClient.data() + 4);
        if (code == 80877103u || code == 80877104u) ++oneByteAnswers;  // SSL, GSS encryption
        if (code == 196608u) started = true;                            // protocol 3.0
        toServer.append(fromClient, 0, len);
        fromClient.erase(0, len);
        continue;
      }
      if (fromClient.size() < 5) return;
      // The length leaves out the type byte, hence the 1 added: a simple query "COMMIT" has length
      // 4 + 7 = 11 and takes 12 bytes.
      std::size_t len = Be32(fromClient.data() + 1) + 1;
      if (fromClient.size() < len) return;
      const char type = fromClient[0];
      const int armed = FArmed;
      bool struck = false;
      if (armed >= 0 && (type == 'P' || type == 'Q')) {
        String statement;
        {
          std::lock_guard<std::mutex> lock(FArmedLock);
          statement = FArmedStatement;
        }
        if (type == 'P') {
          // Parse: the statement's name, then its text.
          const char* body = fromClient.data() + 5;
          std::size_t name = ::strnlen(body, len - 5);
          // With an unnamed statement name is 0 and the text starts at byte 6 of the message. If
          // no zero byte ends the name, name equals len - 5 and nothing is struck.
          if (name < len - 5) struck = Begins(body + name + 1, ::strnlen(body + name + 1, len - 6 - name), statement);
        } else {
          struck = Begins(fromClient.data() + 5, ::strnlen(fromClient.data() + 5, len - 5), statement);
        }
      }
      // Taking and clearing the fault is one atomic step, so of two relays that match at once only
      // one strikes.
      if (struck && FArmed.exchange(-1) == armed) {
        ++FStruck;
        if (armed == cfEndBeforeCommit) {
          // The loop below still sends what toServer holds after end(), so it must be emptied.
          // Messages ahead of the statement in the same batch are dropped with it.
          toServer.clear();
          return end();
        }
        inFlight = armed;
      }
      toServer.append(fromClient, 0, len);
      fromClient.erase(0, len);
    }
  };

  auto takeFromServer = [&] {
    for (;;) {
      // This answer has no type or length, so it must be taken off before the rest can be read as
      // typed messages.
      if (oneByteAnswers > 0) {
        if (fromServer.empty()) return;
        toClient.append(fromServer, 0, 1);
        fromServer.erase(0, 1);
        --oneByteAnswers;
        continue;
      }
      if (fromServer.size() < 5) return;
      std::size_t len = Be32(fromServer.data() + 1) + 1;
      if (fromServer.size() < len) return;
      const String message = fromServer.substr(0, len);
      fromServer.erase(0, len);
      if (inFlight < 0) {
        toClient += message;
        continue;
      }
      // Replies such as ParseComplete come before the outcome is known, so they wait here to be
      // passed on in order or dropped.
      held += message;
      if (message[0] == 'E') {  // the server refused the commit: no fault to make
        inFlight = -1;
        toClient += held;
        held.clear();
      } else if (message[0] == 'C') {
        // For cfEndAfterCommit nothing is sent and the held messages are lost with the connection,
        // though the server has finished the statement.
        if (inFlight == cfAnswerThenEnd) toClient += held + Farewell();
        return end();
      }
    }
  };

  char buf[16384];
  while (open && !FStop) {
    pollfd p[2] = {{Client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0) continue;
    for (int side = 0; side < 2 && open; ++side) {
      if (!(p[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::recv(p[side].fd, buf, sizeof buf, 0);
      if (n <= 0) {
        end();
        break;
      }
      if (side == 0) {
        fromClient.append(buf, static_cast<std::size_t>(n));
        takeFromClient();
      } else {
        fromServer.append(buf, static_cast<std::size_t>(n));
        takeFromServer();
      }
      // What a read brought goes on in one piece (a fault's answer with its farewell too).
      if (!toServer.empty() && !SendAll(server, toServer.data(), toServer.size())) end();
      // Runs even after end(), which is how the answer and farewell of cfAnswerThenEnd still get
      // out before the sockets are shut.
      if (!toClient.empty() && !SendAll(Client, toClient.data(), toClient.size())) end();
      toServer.clear();
      toClient.clear();
    }
  }
  ::shutdown(Client, SHUT_RDWR);
  ::shutdown(server, SHUT_RDWR);
  ::close(Client);
  ::close(server);
}

}  // namespace dbtest
