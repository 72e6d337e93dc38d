// Our script engine beside Lua 5.4 on three programs: a recursive Fibonacci of 25, a
// loop of 1,000,000 turns of arithmetic and string appends, and 100,000 calls of a host
// method. Compiling is outside the measured part.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "platform/rtl/StringList.h"
#include "script/fs_iinterpreter.h"

namespace {

// The main block is empty, so running the program does no work and the benchmark calls Fib by
// name. Fib(25) is 75,025 and takes 242,785 calls, which makes this a measure of calling script
// functions.
const char* const kFibPascal =
    "function Fib(n: Integer): Integer;\n"
    "begin\n"
    "  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);\n"
    "end;\n"
    "begin end.";

// The sum of the first n odd numbers plus what is left of the string. Emptying s every 100 turns
// keeps the appends short. For n = 250, x is 62,500 and s holds 50 letters, so the result is
// 62,550.
const char* const kLoopPascal =
    "function Loop(n: Integer): Integer;\n"
    "var i, x: Integer; s: String;\n"
    "begin\n"
    "  x := 0; s := '';\n"
    "  for i := 1 to n do\n"
    "  begin\n"
    "    x := x + i * 2 - 1;\n"
    "    s := s + 'x';\n"
    "    if i mod 100 = 0 then s := '';\n"
    "  end;\n"
    "  Result := x + Length(s);\n"
    "end;\n"
    "begin end.";

// The addition happens in the host, so each turn is one call out of the script; the result equals
// n.
const char* const kCallsPascal =
    "function Calls(n: Integer): Integer;\n"
    "var i, x: Integer;\n"
    "begin\n"
    "  x := 0;\n"
    "  for i := 1 to n do x := HostAdd(x, 1);\n"
    "  Result := x;\n"
    "end;\n"
    "begin end.";

// The same three algorithms in one chunk, which each TBenchLua loads whole. Keep them in step with
// the Pascal texts above, or the pairs no longer compare the same work.
const char* const kLua =
    "function Fib(n) if n < 2 then return n else return Fib(n - 1) + Fib(n - 2) end end\n"
    "function Loop(n)\n"
    "  local x, s = 0, ''\n"
    "  for i = 1, n do\n"
    "    x = x + i * 2 - 1\n"
    "    s = s .. 'x'\n"
    "    if i % 100 == 0 then s = '' end\n"
    "  end\n"
    "  return x + #s\n"
    "end\n"
    "function Calls(n) local x = 0 for i = 1, n do x = HostAdd(x, 1) end return x end\n";

// Compiles a program in its constructor and then calls its functions by name, so a benchmark that
// creates it before its loop measures only the calls.
class TBenchScript {
public:
  explicit TBenchScript(const char* Text) {
    FScript.Parent = GlobalScriptUnit();
    // HostAdd is declared before Compile because kCallsPascal uses the name.
    FScript.DeclareMethod("function HostAdd(a, b: Integer): Integer",
                          [](TObject*, TClass, const String&, std::vector<Variant>& P) {
                            return Variant(P[0].AsInteger() + P[1].AsInteger());
                          });
    FScript.Lines()->SetText(Text);
    // A program that does not compile stops the benchmark here, with the position and the message
    // of the error.
    if (!FScript.Compile()) throw Exception(FScript.ErrorPos + " " + FScript.ErrorMsg);
    FScript.Execute();
  }
  Variant Call(const char* Name, int Arg) { return FScript.RunFunction(Name, VarArrayOf({Arg})); }

private:
  TfsScript FScript;
};

// Lua passes the arguments at stack positions 1 and 2, and the returned 1 tells it how many
// results were pushed. An argument that is no integer raises a Lua error.
int LuaHostAdd(lua_State* L) {
  lua_pushinteger(L, luaL_checkinteger(L, 1) + luaL_checkinteger(L, 2));
  return 1;
}

// Owns one Lua state with the standard libraries, HostAdd and the functions of kLua loaded, the
// counterpart of TBenchScript.
class TBenchLua {
public:
  TBenchLua() : L(luaL_newstate()) {
    luaL_openlibs(L);
    lua_register(L, "HostAdd", LuaHostAdd);
    // After a failure the message lies on top of the stack.
    if (luaL_dostring(L, kLua) != 0) throw Exception(lua_tostring(L, -1));
  }
  ~TBenchLua() { lua_close(L); }
  lua_Integer Call(const char* Name, int Arg) {
    // The function goes on the stack before its argument. lua_call removes both and leaves one
    // result, and the pop removes that as well, so repeated calls do not make the stack grow.
    lua_getglobal(L, Name);
    lua_pushinteger(L, Arg);
    lua_call(L, 1, 1);
    lua_Integer r = lua_tointeger(L, -1);
    lua_pop(L, 1);
    return r;
  }

private:
  lua_State* L;
};

void BM_Script_Fib25(benchmark::State& State) {
  TBenchScript s(kFibPascal);
  for (auto _ : State) benchmark::DoNotOptimize(s.Call("Fib", 25));
}
void BM_Lua_Fib25(benchmark::State& State) {
  TBenchLua l;
  for (auto _ : State) benchmark::DoNotOptimize(l.Call("Fib", 25));
}
void BM_Script_Loop1M(benchmark::State& State) {
  TBenchScript s(kLoopPascal);
  for (auto _ : State) benchmark::DoNotOptimize(s.Call("Loop", 1000000));
}
void BM_Lua_Loop1M(benchmark::State& State) {
  TBenchLua l;
  for (auto _ : State) benchmark::DoNotOptimize(l.Call("Loop", 1000000));
}
void BM_Script_HostCalls100k(benchmark::State& State) {
  TBenchScript s(kCallsPascal);
  for (auto _ : State) benchmark::DoNotOptimize(s.Call("Calls", 100000));
}
void BM_Lua_HostCalls100k(benchmark::State& State) {
  TBenchLua l;
  for (auto _ : State) benchmark::DoNotOptimize(l.Call("Calls", 100000));
}

}  // namespace

// Each script benchmark is followed by its Lua counterpart, so the two times to compare stand next
// to each other in the output.
BENCHMARK(BM_Script_Fib25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_Fib25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Script_Loop1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_Loop1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Script_HostCalls100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_HostCalls100k)->Unit(benchmark::kMillisecond);
