/*
 * Checks ReadSoftwareName against the config.xml placed in a fresh program folder: a name comes
 * back only when the config root holds a non-empty software name, and nothing comes back for every
 * other case listed.
 */
#include "app/software_name.h"

#include <gtest/gtest.h>

#include "support/temp_env.h"

namespace {

TEST(SoftwareName, ReadsConfigSoftwareNameOrNothing) {
  const struct {
    const char* config;       // nullptr: no config.xml at all
    const wchar_t* expected;  // nullptr: no name
  } cases[] = {
      {nullptr, nullptr},
      {"", nullptr},
      {"<config><software name=\"Broken\"></config", nullptr},
      {"<config><copyright info=\"x\"/></config>", nullptr},
      {"<config><software version=\"1\"/></config>", nullptr},
      {"<config><software name=\"\"/></config>", nullptr},
      {"<other><software name=\"Elsewhere\"/></other>", nullptr},
      {"<config><software name=\"Test Board\"/></config>", L"Test Board"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n <devices/>\n"
       " <software name=\"Клавиатура 字\" version=\"2\"/>\n</config>\n",
       L"Клавиатура 字"},
  };
  for (const auto& c : cases) {
    // A new folder and environment for each case, so no file from an earlier case is read.
    TempFolder program;
    ScopedEnv env;
    env.Set("VANTOR_PROGRAM_DIR", program.path());
    // A null config leaves the folder without config.xml, unlike "", which writes an empty file.
    if (c.config) WriteTextFile(program / "config.xml", c.config);
    const auto expected = c.expected ? std::optional<std::wstring>(c.expected) : std::nullopt;
    // The config text names the failing case.
    EXPECT_EQ(ReadSoftwareName(), expected) << (c.config ? c.config : "none");
  }
}

}  // namespace
