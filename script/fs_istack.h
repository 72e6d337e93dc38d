// How much of the running thread's stack is left. The interpreter, the parser, the
// program builder and the XML reader recurse over what a script holds (calls, nested
// statements and expressions, nested elements); each asks here before going deeper and
// turns a shortage into a script error, so that a runaway script never exhausts the
// stack and takes the program down.
#pragma once

#include <cstddef>
#include <cstdint>

// The lowest address the engine's recursion may reach on this thread; 0 until first asked.
extern constinit thread_local std::uintptr_t fsStackFloorAddress;
// Finds the bounds of the running thread's stack and sets the floor above its lowest
// address, keeping room for the host's own calls (dialogs, drawing) made from a script.
std::uintptr_t fsFindStackFloor();
// The room kept free below the floor on a thread whose stack has the given size.
std::size_t fsStackReserve(std::size_t StackSize);

// True when the caller's frame lies below the floor.
inline bool fsStackLow() {
  std::uintptr_t floor = fsStackFloorAddress;
  if (floor == 0) floor = fsFindStackFloor();
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < floor;
}

// The run-time error of a call that would go deeper than the stack allows.
extern const char* const SStackOverflow;  // "Stack overflow"
// Raises EfsScriptError with the text above.
[[noreturn]] void fsRaiseStackOverflow();
// The compile error of source nested deeper than the stack allows.
extern const char* const SNestedTooDeep;  // "Program too deeply nested"
