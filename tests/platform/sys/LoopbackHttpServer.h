// A small HTTP server on the loopback interface for tests: it answers every request with
// the scripted status and body and keeps what it received (method, target, body).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The constructor opens a listening socket and starts a thread that runs Serve, which takes
// connections one after another: Handle reads a request, records it and sends the scripted reply,
// and the connection is closed. The script and the recorded requests are shared with the test's
// thread, so FMutex guards them. A script stays in force until the next call of Reply, which must
// therefore come before the request it is meant for.
class TLoopbackHttpServer {
public:
  struct TRequest {
    std::string Method, Target, Body;
  };

  TLoopbackHttpServer() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len);
    FPort = ntohs(addr.sin_port);
    ::listen(FSocket, 8);
    FThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackHttpServer() {
    // Between connections Serve sees the flag at its next 50 ms poll at the latest. The socket is
    // closed only after the join, because the thread polls it until then.
    FStop = true;
    FThread.join();
    ::close(FSocket);
  }

  // The address of a path on this server ("/back.asp" -> "http://127.0.0.1:port/back.asp").
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(FPort) + Path; }
  void Reply(int Status, const std::string& Body) {
    std::lock_guard<std::mutex> lock(FMutex);
    FStatus = Status;
    FBody = Body;
  }
  std::vector<TRequest> Requests() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
  }

private:
  void Serve() {
    while (!FStop) {
      pollfd p{FSocket, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(FSocket, nullptr, nullptr);
      if (c < 0) continue;
      Handle(c);
      ::close(c);
    }
  }
  void Handle(int c) {
    std::string data;
    char buf[4096];
    std::size_t headerEnd = std::string::npos, length = 0;
    for (;;) {
      // The 4 is the length of the blank line's \r\n\r\n: with headerEnd at 60 and a
      // Content-Length of 5, reading stops once 69 bytes are there.
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      data.append(buf, static_cast<std::size_t>(n));
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        std::string head = data.substr(0, headerEnd);
        for (auto& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        auto pos = head.find("content-length:");
        if (pos != std::string::npos) length = std::stoul(head.substr(pos + 15));
      }
    }
    TRequest r;
    auto sp1 = data.find(' '), sp2 = data.find(' ', sp1 + 1);
    r.Method = data.substr(0, sp1);
    r.Target = data.substr(sp1 + 1, sp2 - sp1 - 1);
    r.Body = data.substr(headerEnd + 4, length);
    int status;
    std::string body;
    {
      // Recorded before the reply goes out, so a client that has its answer finds its request in
      // Requests().
      std::lock_guard<std::mutex> lock(FMutex);
      FRequests.push_back(r);
      status = FStatus;
      body = FBody;
    }
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body;
    ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
  }

  int FSocket = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  mutable std::mutex FMutex;
  int FStatus = 200;
  std::string FBody;
  std::vector<TRequest> FRequests;
};
