// An X server of the test's own (Xvfb) on a free display, for tests that need a real X
// desktop: DISPLAY names it while it runs (and WAYLAND_DISPLAY is unset), and it stops
// with the object.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

class TXServer {
public:
  TXServer() = default;
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;
  ~TXServer() { Stop(); }

  // Starts the server with one screen of Width x Height at 24 bits; with FrameBufferDir it
  // keeps the screen in the file Xvfb_screen0 there. False when Xvfb cannot be started.
  bool Start(int Width, int Height, const std::string& FrameBufferDir = std::string()) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     std::to_string(Width) + "x" + std::to_string(Height) + "x24",
                                     "-nolisten", "tcp",
                                     // gone with its last client, should this process die
                                     "-terminate"};
    if (!FrameBufferDir.empty()) args.insert(args.end(), {"-fbdir", FrameBufferDir});
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = ::posix_spawnp(&FPid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      FPid = 0;
      ::close(fds[0]);
      return false;
    }
    // The server writes its display number when it is ready.
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return false;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    return true;
  }

  void Stop() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGTERM);
    ::waitpid(FPid, nullptr, 0);
    FPid = 0;
  }

private:
  pid_t FPid = 0;
};
