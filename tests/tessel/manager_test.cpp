/*
 * Checks the Manager's default device name, theme, select colour and font width, and that the
 * device name can be changed and read back.
 */
#include <gtest/gtest.h>

#include "tessel/core/manager.h"

TEST(Manager, DefaultsAndTheme) {
  EXPECT_EQ(Manager::GetDeviceName(), L"Vantor");
  // The device name is global state, so it is set back straight after the check for later tests.
  Manager::SetDeviceName(L"Клавиатура");
  EXPECT_EQ(Manager::GetDeviceName(), L"Клавиатура");
  Manager::SetDeviceName(L"Vantor");
  EXPECT_EQ(Manager::GetTheme(), L"theme1/");
  EXPECT_EQ(Manager::GetSelectColor(), 0xFF10A8FDu);
  EXPECT_EQ(Manager::GetFontWidth(), 14);
  EXPECT_TRUE(Manager::PreTranslateKeyState(true, true));
  EXPECT_FALSE(Manager::PreTranslateKeyState(true, false));
}
