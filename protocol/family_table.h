#pragma once
// The command families and what each one does differently, written once as a table. A
// model's family follows from its device_type alone (and, for the report-7 family, from the
// link: the receiver speaks another form). Code outside protocol/ asks the record found by
// FamilyOf its questions and never compares a device_type with numbers.
#include <cstdint>

#include "protocol/command_codes.h"

enum class CommandFamily {
  None,     // device_type 400 and above: no device command is sent
  Opcode,   // OpcodeProtocol, device_type up to 200
  Report7,  // Report7Protocol, 201-299
  Framed,   // FramedProtocol, 300-399
};

// How the family's commands travel to the keyboard.
enum class CommandForm {
  None,             // nothing is sent
  OpcodeReports,    // output reports led by an opcode byte
  Report7Features,  // feature report 7 and 8-byte feature exchanges (report-7 on the cable)
  Wireless7Frames,  // output report 0 whose data start BB AA 99 88 (report-7, receiver)
  Frames,           // output report 0 whose data start AA 55 CC 33
};

// What a full key upload sends.
enum class KeyUploadKind {
  None,          // nothing
  BothLayers,    // FR_RESET_KEYS, then the assignments of both layers
  Report7Slots,  // the current layer into the macro and key slots, after R7_RESET_KEYS
  OpcodeTable,   // the current layer as the opcode key table and macro blocks
};

// What the factory reset of the keyboard sends.
enum class FactoryResetShape {
  None,                  // nothing
  UploadKeysThenOpcode,  // the current layer's keys, 100 ms, OP_FACTORY_RESET
  Report7Feature,        // R7_FACTORY_RESET, 100 ms after
  Wireless7TwoFrames,    // W7_FACTORY_RESET, 1600 ms, the same frame with its payload zeroed
  FramedCommand,         // FR_FACTORY_RESET, 100 ms after
};

struct CommandFamilyRecord {
  CommandFamily family = CommandFamily::None;
  const char* name = "";  // "FramedProtocol", ...
  bool wireless = false;  // the record of the link through the receiver
  CommandForm command_form = CommandForm::None;
  KeyUploadKind key_upload = KeyUploadKind::None;
  FactoryResetShape factory_reset = FactoryResetShape::None;
  int max_macro_events = 80;  // key events one macro may hold
  // The worker's idle cycle draws live music and screen colours on the lighting page.
  bool streams_live_colours = false;
  // The status poll sends FR_GET_STATUS (the framed request, whatever the family).
  bool polls_status = false;
  // The keyboard pushes status input reports; the poll reads one before it asks.
  bool reads_status_input = false;
  // Sleep time, key response time and the Fn switch are sent (as framed commands).
  bool has_sleep_command = false;
  // Loading the key page starts by reading the keyboard's key slot table.
  bool reads_slot_table = false;
  // The HID collection of the keyboard that carries the commands.
  uint16_t command_usage_page = 0xFF02;
  uint16_t command_usage = 0x02;
};

// Connection mode of the link through the receiver (1, an older value, counts as it too).
inline constexpr int CONNECTION_RECEIVER = 2;

// The record of the model's family on the given link (CONNECTION_CABLE or any other mode,
// which means the receiver).
const CommandFamilyRecord& FamilyOf(int device_type, int connection_mode = CONNECTION_CABLE);

// Whether the HID collection is the command collection of some family.
bool IsCommandCollection(uint16_t usage_page, uint16_t usage);
