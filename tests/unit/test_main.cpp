#include <gtest/gtest.h>

#include "platform/core/startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The same modules the program has; tests swap in a recording driver where
  // they open windows.
  platform::InitialiseModules();
  return RUN_ALL_TESTS();
}
