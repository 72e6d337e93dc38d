/*
 * Checks how several TApplicationEvents objects share the application's exceptions, and how one of
 * them sees posted messages and activation changes. Handlers write to the fixture's Log, so its
 * order shows who was called and when. The exception test clears Log between steps, so that each
 * dispatch is judged alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/AppEvnts.h"
#include "platform/ui/Harness.h"

namespace {

class AppEventsTest : public ::testing::Test {
protected:
  THarness H;
  std::vector<String> Log;
};

TEST_F(AppEventsTest, LatestActivatedHearsFirstAndMayCancelTheRest) {
  auto a = std::make_unique<TApplicationEvents>(nullptr);
  auto b = std::make_unique<TApplicationEvents>(nullptr);
  a->OnException = [&](TObject*, const Exception& E) { Log.push_back("a " + E.Message()); };
  b->OnException = [&](TObject*, const Exception& E) {
    Log.push_back("b " + E.Message());
    b->CancelDispatch();
  };
  HandleException(nullptr, EConvertError("x"));
  EXPECT_EQ(Log, (std::vector<String>{"a x", "b x"}));
  Log.clear();
  // So far a, made first, was called before b, so b's CancelDispatch had nobody left to stop.
  // Activate puts b in front, and the same call now keeps "y" from a.
  b->Activate();
  HandleException(nullptr, EConvertError("y"));
  EXPECT_EQ(Log, (std::vector<String>{"b y"}));
  Log.clear();
  b.reset();
  HandleException(nullptr, EConvertError("z"));
  EXPECT_EQ(Log, (std::vector<String>{"a z"}));
  // The silent abort reaches nobody.
  Log.clear();
  HandleException(nullptr, EAbort());
  EXPECT_TRUE(Log.empty());
}

TEST_F(AppEventsTest, MessagesIdleAndActivation) {
  auto e = std::make_unique<TApplicationEvents>(nullptr);
  HWND w = CreateWindowEx(0, "T", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, nullptr);
  int seen = 0;
  e->OnMessage = [&](MSG& M, bool& Handled) {
    if (M.message == WM_APP) {
      ++seen;
      Handled = true;
    }
  };
  PostMessage(w, WM_APP);
  H.RunUntilIdle();
  EXPECT_EQ(seen, 1);
  e->OnActivate = [&](TObject*) { Log.push_back("activate"); };
  e->OnDeactivate = [&](TObject*) { Log.push_back("deactivate"); };
  Application->ApplicationActivated(false);
  // A repeated false is no change: three calls leave two log entries.
  Application->ApplicationActivated(false);
  Application->ApplicationActivated(true);
  EXPECT_EQ(Log, (std::vector<String>{"deactivate", "activate"}));
}

}  // namespace
