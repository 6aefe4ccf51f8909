#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/timing/clock.h"
#include "platform/timing/frame_pacer.h"

namespace {

using platform::FramePacer;

// A clock that only moves when the paced code sleeps: the targets come out as
// the clock readings at each present.
std::vector<std::int32_t> PresentTimes(FramePacer& pacer, std::int32_t& now, int frames) {
  std::vector<std::int32_t> times;
  for (int i = 0; i < frames; ++i) {
    now += pacer.NextWait(now);
    times.push_back(now);
  }
  return times;
}

TEST(FramePacer, SixtyHertzStepsSixteenSeventeenSeventeen) {
  std::int32_t now = 5000;
  FramePacer pacer(60, now);
  const std::vector<std::int32_t> times = PresentTimes(pacer, now, 6);
  EXPECT_EQ(times, (std::vector<std::int32_t>{5016, 5033, 5050, 5066, 5083, 5100}));
}

TEST(FramePacer, SixtyFramesTakeOneSecond) {
  std::int32_t now = 0;
  FramePacer pacer(60, now);
  EXPECT_EQ(PresentTimes(pacer, now, 60).back(), 1000);
  EXPECT_EQ(PresentTimes(pacer, now, 60).back(), 2000);
}

TEST(FramePacer, ALateFrameMovesTheTargetToTheClockInsteadOfCatchingUp) {
  std::int32_t now = 0;
  FramePacer pacer(60, now);
  EXPECT_EQ(pacer.NextWait(10), 6);  // early: wait out the rest of 16 ms
  EXPECT_EQ(pacer.NextWait(200), 0);  // late: no wait
  EXPECT_EQ(pacer.NextWait(350), 0);  // 150 ms later, still past target + 17
  EXPECT_EQ(pacer.NextWait(355), 11);  // target was moved to 350, now 366
}

TEST(FramePacer, WorksAcrossTheClockWrapping) {
  const std::int32_t now = INT32_MAX - 5;
  FramePacer pacer(60, now);
  EXPECT_EQ(pacer.NextWait(now), 16);
  EXPECT_EQ(pacer.NextWait(INT32_MIN + 20), 7);  // target INT32_MIN + 27
}

TEST(SleepMillis, NegativeAndZeroReturnWithoutAskingTheSleeper) {
  int sleeps = 0;
  platform::SetTimeSource({[] { return 0; }, [&](std::int32_t) { ++sleeps; }});
  platform::SleepMillis(-5);
  platform::SleepMillis(0);
  platform::SleepMillis(3);
  platform::UseSystemTime();
  EXPECT_EQ(sleeps, 1);
}

}  // namespace
