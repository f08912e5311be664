// The simulated keyboard's decoders on reports no host should send: they count them as
// unrecognised and keep what they hold.
#include <gtest/gtest.h>

#include "emulator/simulated_keyboard.h"

namespace {

// An empty report (no buffer at all) once reached a copy from a null pointer.
TEST(SimulatedKeyboardBadReports, EmptyReportsAreUnrecognisedInEveryFamily) {
  for (int deviceType : {101, 201, 301, 450}) {
    SimulatedKeyboard keyboard(deviceType);
    EXPECT_FALSE(keyboard.HandleOutput(nullptr, 0, false).has_value()) << deviceType;
    EXPECT_FALSE(keyboard.HandleOutput(nullptr, 0, true).has_value()) << deviceType;
    keyboard.HandleFeatureSet(nullptr, 0);
    EXPECT_EQ(keyboard.State().unrecognised, 3) << deviceType;
  }
}

}  // namespace
