// The family table: which record a device_type and link find, and what each record answers.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <utility>

#include "protocol/family_table.h"

namespace {

using Expected = CommandFamilyRecord;

// Family, name, wireless, form, key upload, factory reset, macro events, live colours,
// status poll, status input, sleep command, slot table, command collection.
constexpr Expected kOpcode{CommandFamily::Opcode,
                           "OpcodeProtocol",
                           false,
                           CommandForm::OpcodeReports,
                           KeyUploadKind::OpcodeTable,
                           FactoryResetShape::UploadKeysThenOpcode,
                           80,
                           true,
                           true,
                           false,
                           true,
                           false,
                           0xFF01,
                           0x01};
constexpr Expected kReport7{CommandFamily::Report7,
                            "Report7Protocol",
                            false,
                            CommandForm::Report7Features,
                            KeyUploadKind::Report7Slots,
                            FactoryResetShape::Report7Feature,
                            80,
                            false,
                            true,
                            false,
                            true,
                            true,
                            0xFF02,
                            0x02};
// Same family, name, key upload, macro count and collection as kReport7. Only wireless, the
// command form and the factory-reset shape differ, so the link changes how report-7 commands are
// framed but not which family is chosen.
constexpr Expected kWireless7{CommandFamily::Report7,
                              "Report7Protocol",
                              true,
                              CommandForm::Wireless7Frames,
                              KeyUploadKind::Report7Slots,
                              FactoryResetShape::Wireless7TwoFrames,
                              80,
                              false,
                              true,
                              false,
                              true,
                              true,
                              0xFF02,
                              0x02};
// The only record here with 60 macro events and with reads_status_input set. It shares the
// 0xFF02/0x02 collection with the report-7 and none records.
constexpr Expected kFramed{CommandFamily::Framed,
                           "FramedProtocol",
                           false,
                           CommandForm::Frames,
                           KeyUploadKind::BothLayers,
                           FactoryResetShape::FramedCommand,
                           60,
                           true,
                           true,
                           true,
                           true,
                           false,
                           0xFF02,
                           0x02};
// Every capability is off, yet the record still carries 80 macro events and the 0xFF02/0x02
// collection, and those fields are compared like any other.
constexpr Expected kNone{CommandFamily::None,
                         "None",
                         false,
                         CommandForm::None,
                         KeyUploadKind::None,
                         FactoryResetShape::None,
                         80,
                         false,
                         false,
                         false,
                         false,
                         false,
                         0xFF02,
                         0x02};

// Every field, the name by its text.
auto Fields(const CommandFamilyRecord& r) {
  // The name goes through std::string so the tuples compare it by its text; the other fields
  // compare as they are.
  return std::tuple(r.family, std::string(r.name), r.wireless, r.command_form, r.key_upload,
                    r.factory_reset, r.max_macro_events, r.streams_live_colours, r.polls_status,
                    r.reads_status_input, r.has_sleep_command, r.reads_slot_table,
                    r.command_usage_page, r.command_usage);
}

void ExpectRecord(const CommandFamilyRecord& actual, const Expected& expected) {
  // One EXPECT_EQ over the whole tuple, so a mismatch prints every field of both records side by
  // side.
  EXPECT_EQ(Fields(actual), Fields(expected));
}

TEST(FamilyTable, DeviceTypeAndLinkFindTheRecord) {
  struct Case {
    int device_type;
    const Expected& cable;
    const Expected& receiver;
  };
  // These are the edges of each range: up to 200 (down to INT_MIN) gives opcode, 201 to 299
  // report-7, 300 to 399 framed, and 400 and above none. Only the report-7 range changes with the
  // link: 201 is kReport7 by cable and kWireless7 on any other mode.
  const Case cases[] = {
      {INT_MIN, kOpcode, kOpcode}, {0, kOpcode, kOpcode},       {101, kOpcode, kOpcode},
      {200, kOpcode, kOpcode},     {201, kReport7, kWireless7}, {299, kReport7, kWireless7},
      {300, kFramed, kFramed},     {301, kFramed, kFramed},     {399, kFramed, kFramed},
      {400, kNone, kNone},         {INT_MAX, kNone, kNone},
  };
  for (const Case& c : cases) {
    // Tags every failure in this iteration with the device_type under test.
    SCOPED_TRACE(c.device_type);
    // With no link given, FamilyOf must answer as it does for the cable.
    ExpectRecord(FamilyOf(c.device_type), c.cable);
    ExpectRecord(FamilyOf(c.device_type, CONNECTION_CABLE), c.cable);
    // Every mode but the cable is the receiver: 2, the older 1, and -1 for none.
    for (int mode : {CONNECTION_RECEIVER, 1, -1})
      ExpectRecord(FamilyOf(c.device_type, mode), c.receiver);
  }
}

TEST(FamilyTable, CommandCollectionsAreThoseOfTheFamilies) {
  // These are the opcode record's collection, then the one shared by the report-7, framed and none
  // records.
  EXPECT_TRUE(IsCommandCollection(0xFF01, 0x01));
  EXPECT_TRUE(IsCommandCollection(0xFF02, 0x02));
  // Page and usage must match as a pair: each family's page with the other family's usage is
  // rejected, as are pages no record uses.
  for (auto [page, usage] :
       {std::pair{0xFF01, 0x02}, {0xFF02, 0x01}, {0x0001, 0x06}, {0x000C, 0x01}, {0xFF00, 0x01}})
    EXPECT_FALSE(IsCommandCollection(page, usage)) << page << "/" << usage;
}

}  // namespace
