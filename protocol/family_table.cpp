/*
 * Holds one constant record per command family and link, picks a record from a device_type and
 * connection mode, and says whether a HID collection carries commands. FamilyOf walks kRanges in
 * rising order and takes the first range whose last_type reaches the type. It then returns that
 * range's cable or receiver pointer. The records have static storage, so the references FamilyOf
 * returns stay valid. IsCommandCollection scans kAllRecords and skips records that send nothing.
 */
#include "protocol/family_table.h"

#include <climits>

namespace {

// Each record names its family and commands, then its limits and the questions it answers
// yes; the fields it leaves out keep the defaults of CommandFamilyRecord.
constexpr CommandFamilyRecord kOpcode{.family = CommandFamily::Opcode,
                                      .name = "OpcodeProtocol",
                                      .command_form = CommandForm::OpcodeReports,
                                      .key_upload = KeyUploadKind::OpcodeTable,
                                      .factory_reset = FactoryResetShape::UploadKeysThenOpcode,
                                      .max_macro_events = 80,
                                      .streams_live_colours = true,
                                      .polls_status = true,
                                      .has_sleep_command = true,
                                      .command_usage_page = 0xFF01,
                                      .command_usage = 0x01};

// Keeps the default command collection 0xFF02/0x02 and is the only cable record that reads the
// slot table.
constexpr CommandFamilyRecord kReport7Cable{.family = CommandFamily::Report7,
                                            .name = "Report7Protocol",
                                            .command_form = CommandForm::Report7Features,
                                            .key_upload = KeyUploadKind::Report7Slots,
                                            .factory_reset = FactoryResetShape::Report7Feature,
                                            .max_macro_events = 80,
                                            .polls_status = true,
                                            .has_sleep_command = true,
                                            .reads_slot_table = true};

// Through the receiver the report-7 family sends its light and reset commands as frames;
// the rest is as on the cable.
constexpr CommandFamilyRecord ThroughReceiver(CommandFamilyRecord record, CommandForm form,
                                              FactoryResetShape reset) {
  // The record arrives by value, so kReport7Cable stays as it is; its family, name, key upload,
  // limits and other flags carry over unchanged.
  record.wireless = true;
  record.command_form = form;
  record.factory_reset = reset;
  return record;
}
constexpr CommandFamilyRecord kReport7Receiver = ThroughReceiver(
    kReport7Cable, CommandForm::Wireless7Frames, FactoryResetShape::Wireless7TwoFrames);

// The only record that reads status input reports, and its macros hold 60 events instead of 80.
constexpr CommandFamilyRecord kFramed{.family = CommandFamily::Framed,
                                      .name = "FramedProtocol",
                                      .command_form = CommandForm::Frames,
                                      .key_upload = KeyUploadKind::BothLayers,
                                      .factory_reset = FactoryResetShape::FramedCommand,
                                      .max_macro_events = 60,
                                      .streams_live_colours = true,
                                      .polls_status = true,
                                      .reads_status_input = true,
                                      .has_sleep_command = true};

// Every field keeps its default; with command form None it sends nothing, and IsCommandCollection
// skips it.
constexpr CommandFamilyRecord kNone{.family = CommandFamily::None, .name = "None"};

// device_type ranges in rising order: each reaches up to `last_type`.
struct TypeRange {
  int last_type;
  const CommandFamilyRecord* cable;
  const CommandFamilyRecord* receiver;
};
// Order matters, because FamilyOf stops at the first bound at or above the type. Example: type 250
// passes 200 and stops at 299, giving kReport7Cable on the cable or kReport7Receiver otherwise. A
// negative type lands in the first range.
constexpr TypeRange kRanges[] = {
    {200, &kOpcode, &kOpcode},
    {299, &kReport7Cable, &kReport7Receiver},
    {399, &kFramed, &kFramed},
    {INT_MAX, &kNone, &kNone},
};

// A record missing from this list is never matched by IsCommandCollection.
constexpr const CommandFamilyRecord* kAllRecords[] = {&kOpcode, &kReport7Cable, &kReport7Receiver,
                                                      &kFramed, &kNone};

}  // namespace

// Only CONNECTION_CABLE picks the cable record; 1, 2 or any other mode picks the receiver one.
const CommandFamilyRecord& FamilyOf(int device_type, int connection_mode) {
  for (const TypeRange& range : kRanges) {
    if (device_type <= range.last_type)
      return connection_mode == CONNECTION_CABLE ? *range.cable : *range.receiver;
  }
  // Reached only if kRanges lost its INT_MAX bound.
  return kNone;
}

bool IsCommandCollection(uint16_t usage_page, uint16_t usage) {
  for (const CommandFamilyRecord* record : kAllRecords) {
    if (record->command_form == CommandForm::None) continue;
    // Example: 0xFF01/0x01 matches kOpcode, and 0xFF02/0x02 matches the report-7 and framed
    // records.
    if (record->command_usage_page == usage_page && record->command_usage == usage) return true;
  }
  return false;
}
