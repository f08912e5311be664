/*
 * Picks the builder of each family-neutral command from the entry FamilyOf returns for a device
 * type, plus the connection mode for the light and reset commands. LightCommand switches on
 * command_form, FactoryResetCommand on the factory_reset shape, FullKeyUpload on key_upload and
 * StatusRequest on polls_status. A None entry, or a value no case matches, gives an empty
 * ReportSequence, so the caller simply has nothing to send.
 */
#include "protocol/command_family.h"

#include "protocol/commands_framed.h"
#include "protocol/commands_opcode.h"
#include "protocol/commands_report7.h"

const char* CommandFamilyName(CommandFamily family) {
  switch (family) {
    case CommandFamily::None: return "None";
    case CommandFamily::Opcode: return "OpcodeProtocol";
    case CommandFamily::Report7: return "Report7Protocol";
    case CommandFamily::Framed: return "FramedProtocol";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

ReportSequence LightCommand(int deviceType, int connectionMode, const LightParams& light,
                            bool opcodeModeSent, const ColourTable& storedColours,
                            bool beginColours) {
  // The connection mode goes into FamilyOf, so one device type can get different forms over the
  // cable and over the receiver.
  switch (FamilyOf(deviceType, connectionMode).command_form) {
    case CommandForm::OpcodeReports: return {OpcodeLight(light, opcodeModeSent)};
    case CommandForm::Report7Features: return {R7SetLight(light)};
    case CommandForm::Wireless7Frames: return {W7SetLight(light)};
    // The framed form alone can yield several reports; the other forms wrap one report in a
    // one-element sequence.
    case CommandForm::Frames: return FrLightSequence(light, storedColours, beginColours);
    case CommandForm::None: break;
  }
  return {};
}

ReportSequence FactoryResetCommand(int deviceType, int connectionMode,
                                   const std::vector<AssignmentToSend>& layerKeys,
                                   const MacroLookup& lookup) {
  switch (FamilyOf(deviceType, connectionMode).factory_reset) {
    case FactoryResetShape::UploadKeysThenOpcode: return OpFactoryResetSequence(layerKeys, lookup);
    case FactoryResetShape::Report7Feature: return {R7FactoryReset()};
    case FactoryResetShape::Wireless7TwoFrames: return W7FactoryReset();
    case FactoryResetShape::FramedCommand: return {FrFactoryReset()};
    case FactoryResetShape::None: break;
  }
  return {};
}

ReportSequence FullKeyUpload(int deviceType, const std::vector<AssignmentToSend>& profileKeys,
                             int currentLayer, const MacroLookup& lookup) {
  // FamilyOf is called without a connection mode here, so the upload kind depends on the device
  // type alone.
  const KeyUploadKind kind = FamilyOf(deviceType).key_upload;
  if (kind == KeyUploadKind::None) return {};
  // The whole profile is passed on, because FrFullKeyUpload walks layers 0 and 1 by itself.
  if (kind == KeyUploadKind::BothLayers) return FrFullKeyUpload(profileKeys, lookup);
  std::vector<AssignmentToSend> layerKeys;
  // With currentLayer 1, only the assignments whose fnLayer is 1 are kept.
  for (const AssignmentToSend& key : profileKeys)
    if (key.fnLayer == currentLayer) layerKeys.push_back(key);
  // Any kind other than None, BothLayers and Report7Slots takes the opcode upload.
  return kind == KeyUploadKind::Report7Slots ? R7FullKeyUpload(layerKeys, lookup)
                                             : OpKeyUpload(layerKeys, lookup);
}

ReportSequence StatusRequest(int deviceType) {
  if (!FamilyOf(deviceType).polls_status) return {};
  // Whichever family polls, the request is the framed FR_GET_STATUS frame, read back with
  // WriteFrameAndRead.
  return {FrGetStatus(TransportOp::WriteFrameAndRead)};
}
