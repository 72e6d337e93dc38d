#include "script/fs_istack.h"

#include <pthread.h>

#include <algorithm>

#include "script/fs_iinterpreter.h"

const char* const SStackOverflow = "Stack overflow";
const char* const SNestedTooDeep = "Program too deeply nested";

[[gnu::noinline]] void fsRaiseStackOverflow() { throw EfsScriptError(SStackOverflow); }

constinit thread_local std::uintptr_t fsStackFloorAddress = 0;

std::size_t fsStackReserve(std::size_t StackSize) {
  // A quarter of a small stack, 256 KiB of a large one: enough for a host call at the
  // deepest point and for unwinding, also in a sanitizer build.
  return std::min<std::size_t>(StackSize / 4, 256 * 1024);
}

std::uintptr_t fsFindStackFloor() {
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  std::uintptr_t low = 0;
  std::size_t size = 0;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = reinterpret_cast<std::uintptr_t>(addr);
    pthread_attr_destroy(&attr);
  }
  // Bounds that do not hold the running frame (or that could not be had) are not trusted:
  // then only a modest stack below this frame is assumed. A stack without a limit is
  // taken as the usual 8 MiB.
  std::size_t assumed = 0;
  if (low == 0 || here <= low) assumed = 512 * 1024;
  else if (here - low > (std::size_t{1} << 30)) assumed = 8 * 1024 * 1024;
  if (assumed != 0) {
    low = here > assumed ? here - assumed : 0;
    size = assumed;
  }
  std::uintptr_t floor = low + fsStackReserve(size);
  fsStackFloorAddress = floor;
  return floor;
}
