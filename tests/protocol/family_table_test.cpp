// The family table: which record a device_type and link find, and what each record answers.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "protocol/family_table.h"

namespace {

struct Expected {
  CommandFamily family;
  bool wireless;
  CommandForm form;
  KeyUploadKind key_upload;
  FactoryResetShape factory_reset;
  int max_macro_events;
  bool streams_live_colours;
  bool polls_status;
  bool reads_status_input;
  bool has_sleep_command;
  bool reads_slot_table;
  uint16_t usage_page;
  uint16_t usage;
};

constexpr Expected kOpcode{CommandFamily::Opcode, false, CommandForm::OpcodeReports,
                           KeyUploadKind::OpcodeTable, FactoryResetShape::UploadKeysThenOpcode,
                           80, true, true, false, true, false, 0xFF01, 0x01};
constexpr Expected kReport7{CommandFamily::Report7, false, CommandForm::Report7Features,
                            KeyUploadKind::Report7Slots, FactoryResetShape::Report7Feature,
                            80, false, true, false, true, true, 0xFF02, 0x02};
constexpr Expected kWireless7{CommandFamily::Report7, true, CommandForm::Wireless7Frames,
                              KeyUploadKind::Report7Slots, FactoryResetShape::Wireless7TwoFrames,
                              80, false, true, false, true, true, 0xFF02, 0x02};
constexpr Expected kFramed{CommandFamily::Framed, false, CommandForm::Frames,
                           KeyUploadKind::BothLayers, FactoryResetShape::FramedCommand,
                           60, true, true, true, true, false, 0xFF02, 0x02};
constexpr Expected kNone{CommandFamily::None, false, CommandForm::None, KeyUploadKind::None,
                         FactoryResetShape::None, 80, false, false, false, false, false,
                         0xFF02, 0x02};

void ExpectRecord(const CommandFamilyRecord& r, const Expected& e) {
  EXPECT_EQ(r.family, e.family);
  EXPECT_EQ(r.wireless, e.wireless);
  EXPECT_EQ(r.command_form, e.form);
  EXPECT_EQ(r.key_upload, e.key_upload);
  EXPECT_EQ(r.factory_reset, e.factory_reset);
  EXPECT_EQ(r.max_macro_events, e.max_macro_events);
  EXPECT_EQ(r.streams_live_colours, e.streams_live_colours);
  EXPECT_EQ(r.polls_status, e.polls_status);
  EXPECT_EQ(r.reads_status_input, e.reads_status_input);
  EXPECT_EQ(r.has_sleep_command, e.has_sleep_command);
  EXPECT_EQ(r.reads_slot_table, e.reads_slot_table);
  EXPECT_EQ(r.command_usage_page, e.usage_page);
  EXPECT_EQ(r.command_usage, e.usage);
}

TEST(FamilyTable, DeviceTypeAndLinkFindTheRecord) {
  struct Case {
    int device_type;
    const Expected& cable;
    const Expected& receiver;
  };
  const Case cases[] = {
      {INT_MIN, kOpcode, kOpcode},    {0, kOpcode, kOpcode},       {101, kOpcode, kOpcode},
      {200, kOpcode, kOpcode},        {201, kReport7, kWireless7}, {299, kReport7, kWireless7},
      {300, kFramed, kFramed},        {301, kFramed, kFramed},     {399, kFramed, kFramed},
      {400, kNone, kNone},            {INT_MAX, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device_type);
    ExpectRecord(FamilyOf(c.device_type), c.cable);
    ExpectRecord(FamilyOf(c.device_type, CONNECTION_CABLE), c.cable);
    // Every mode but the cable is the receiver: 2, the older 1, and -1 for none.
    for (int mode : {CONNECTION_RECEIVER, 1, -1})
      ExpectRecord(FamilyOf(c.device_type, mode), c.receiver);
  }
}

TEST(FamilyTable, CommandCollectionsAreThoseOfTheFamilies) {
  EXPECT_TRUE(IsCommandCollection(0xFF01, 0x01));
  EXPECT_TRUE(IsCommandCollection(0xFF02, 0x02));
  for (auto [page, usage] : {std::pair{0xFF01, 0x02}, {0xFF02, 0x01}, {0x0001, 0x06},
                             {0x000C, 0x01}, {0xFF00, 0x01}})
    EXPECT_FALSE(IsCommandCollection(page, usage)) << page << "/" << usage;
}

}  // namespace
