// What the environment asks of a run (VANTOR_EMULATE, VANTOR_TEST_COMMANDS) and which web
// addresses the website button may open.
#include <gtest/gtest.h>

#include "app/main_window/program_session.h"
#include "app/settings/website.h"
#include "support/temp_env.h"

namespace {

// Each case sets VANTOR_EMULATE and reads a fresh request. A listed type may have surrounding
// spaces and a second field: "receiver" sets the receiver flag, "cable" leaves it off, and any
// other word is refused. Also refused are an unlisted type (999), text that is not a number, a
// sign ("-301") and a number too large for the listed set.
TEST(SessionRequest, EmulateTakesAListedModelWithOptionalReceiverAndNamesTheAcceptedOnes) {
  ScopedEnv env;
  env.Set("VANTOR_PROGRAM_DIR", VANTOR_PROGRAM_DIR);
  // VANTOR_TEST_COMMANDS is cleared so that every case can check that emulation alone never turns
  // test commands on.
  env.Unset("VANTOR_TEST_COMMANDS");
  struct Case {
    const char* value;
    bool accepted;
    int type;
    bool receiver;
  } cases[] = {{"301", true, 301, false},       {" 201 , receiver ", true, 201, true},
               {"101,cable", true, 101, false}, {"999", false, 0, false},
               {"abc", false, 0, false},        {"301,bluetooth", false, 0, false},
               {"-301", false, 0, false},       {"3010000000", false, 0, false}};
  for (const Case& c : cases) {
    env.Set("VANTOR_EMULATE", c.value);
    const SessionRequest request = ReadSessionRequest();
    EXPECT_EQ(request.options.emulate.has_value(), c.accepted) << c.value;
    if (c.accepted) {
      EXPECT_EQ(request.options.emulate->deviceType, c.type) << c.value;
      EXPECT_EQ(request.options.emulate->receiver, c.receiver) << c.value;
      EXPECT_EQ(request.error, "");
    } else {
      // A refused value leaves emulate empty and puts the usage line in error, built from the same
      // value and the types 301, 201 and 101 in that order.
      EXPECT_EQ(request.error, EmulateUsageLine(c.value, {301, 201, 101})) << c.value;
    }
    EXPECT_FALSE(request.options.test_commands);
  }
  // The usage line quotes the value exactly as it was given and lists the accepted types in the
  // order they are passed.
  EXPECT_EQ(EmulateUsageLine("x", {301, 201}),
            "vantor: VANTOR_EMULATE=\"x\" is not understood; accepted: 301, 201, each optionally "
            "followed by \",receiver\" (for example VANTOR_EMULATE=301).\n");

  env.Unset("VANTOR_EMULATE");
  env.Set("VANTOR_TEST_COMMANDS", "1");
  const SessionRequest plain = ReadSessionRequest();
  EXPECT_FALSE(plain.options.emulate.has_value());
  EXPECT_TRUE(plain.options.test_commands);
  EXPECT_EQ(plain.error, "");
  // Only "1" turns test commands on; another non-empty value such as "yes" leaves them off.
  env.Set("VANTOR_TEST_COMMANDS", "yes");
  EXPECT_FALSE(ReadSessionRequest().options.test_commands);
}

// The website button's addresses go through the settings' web-address check.
TEST(WebsiteButton, OnlyHttpAndHttpsAddressesAreOpened) {
  // The opener always reports success, so each false result comes from the address check itself. A
  // leading space and a missing colon are enough to refuse an address.
  for (const wchar_t* url :
       {L"", L"file:///etc/passwd", L"javascript:alert(1)", L"ftp://example.invalid/", L"-h",
        L" https://x.invalid/", L"HTTPS//missing-colon"})
    EXPECT_FALSE(OpenWebsite(url, [](const std::string&) { return true; }));
}

}  // namespace
