/*
 * Runs small routines through RunCaptured and checks the exit code, the captured output and the
 * order in which exit handlers run. A normal return gives 0 and runs the handlers last-registered
 * first. Any uncaught exception gives one "~>Unhandled Exception:" line with its message on stderr
 * and exit code 1. g_order is shared by the handlers and the checks.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/exit_handlers.h"
#include "platform/core/null_object_exception.h"
#include "platform/core/startup.h"
#include "support/headless.h"

namespace {

using namespace platform;

// Each exit handler appends its number here, so the vector records the order they ran in.
std::vector<int> g_order;

int ReturnsNormally() {
  AddExitHandler([] { g_order.push_back(1); });
  AddExitHandler([] { g_order.push_back(2); });
  return 0;
}

int RaisesNullObject() {
  AddExitHandler([] { g_order.push_back(1); });
  throw TNullObjectException();
}

int RaisesOtherError() { throw std::runtime_error("out of cheese"); }

// Clears the shared order before each run so earlier tests leave no entries.
testing_support::ProgramOutcome RunRoutine(int (*routine)()) {
  g_order.clear();
  return testing_support::RunCaptured(routine);
}

TEST(RunProgram, NormalReturnRunsExitHandlersLastFirstAndExitsWithZero) {
  const auto outcome = RunRoutine(ReturnsNormally);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(g_order, (std::vector<int>{2, 1}));
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(RunProgram, UnhandledNullObjectIsReportedOnOneLineAndFails) {
  const auto outcome = RunRoutine(RaisesNullObject);
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "~>Unhandled Exception:Attempt to access field or method of Null object\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(g_order, std::vector<int>{1});  // the exit handlers still ran
}

TEST(RunProgram, OtherUnhandledErrorsAreReportedTheSameWay) {
  const auto outcome = RunRoutine(RaisesOtherError);
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err, "~>Unhandled Exception:out of cheese\n");
}

// The second call must not run a handler that already ran.
TEST(ExitHandlers, RunOnceEvenWhenCalledAgain) {
  int runs = 0;
  AddExitHandler([&] { ++runs; });
  RunExitHandlers();
  RunExitHandlers();
  EXPECT_EQ(runs, 1);
}

}  // namespace
