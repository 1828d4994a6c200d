#pragma once
// Byte layouts of the controller's HID reports, written down once.
//
// Command interface: 9-byte feature reports with report id 0.
// Block interface: feature reports 4 (macro block), 5 (profile settings) and
// 6 (profile name), each a four-byte header followed by data.

#include <array>
#include <cstddef>
#include <cstdint>

#include "device/memory_map.h"

namespace pelmo {

// ---- Command report (report id 0) ----------------------------------------

constexpr size_t kCommandReportLength = 9;
using CommandReport = std::array<uint8_t, kCommandReportLength>;

// Byte positions of a request.
struct CommandRequest {
  static constexpr size_t kReportId = 0;
  static constexpr size_t kCommand = 1;
  static constexpr size_t kAddressLow = 2;   // memory commands
  static constexpr size_t kAddressHigh = 3;  // memory commands
  static constexpr size_t kValue = 4;        // one-byte write; first of four for 0xDC
  static constexpr size_t kSubCommand = 2;   // control commands
  static constexpr size_t kArgument1 = 3;
  static constexpr size_t kArgument2 = 4;
};

// Byte positions of an answer to a read or a one-byte write.
struct CommandAnswer {
  static constexpr size_t kStatus = 1;
  static constexpr size_t kEcho = 2;
  static constexpr size_t kAddressLow = 3;
  static constexpr size_t kAddressHigh = 4;
  static constexpr size_t kData = 5;  // one byte, or four bytes 5..8
  // The answer to a four-byte write carries the address one byte earlier.
  static constexpr size_t kDwordWriteAddressLow = 2;
  static constexpr size_t kDwordWriteAddressHigh = 3;
};
static_assert(CommandAnswer::kData + 4 == kCommandReportLength);

// Command bytes (byte 1 of a request).
constexpr uint8_t kCmdReadByte = 0xDF;
constexpr uint8_t kCmdReadDword = 0xDD;
constexpr uint8_t kCmdWriteByte = 0xDE;
constexpr uint8_t kCmdWriteDword = 0xDC;
constexpr uint8_t kCmdControl = 0xC4;
constexpr uint8_t kCmdSensorRegister = 0xC5;

// Status byte of an answer, and the echo byte after a read or a write.
constexpr uint8_t kStatusDone = 0xB0;
constexpr uint8_t kStatusBusy = 0xB1;
constexpr uint8_t kStatusNoAnswer = 0xFF;
constexpr uint8_t kEchoRead = 0xC0;
constexpr uint8_t kEchoWriteByte = 0xC1;

// Control sub-commands (byte 2 of a 0xC4 request).
constexpr uint8_t kCtlCommit = 0x00;
constexpr uint8_t kCtlPrepare = 0x02;
constexpr uint8_t kCtlLed = 0x03;
constexpr uint8_t kCtlBracket = 0x06;
constexpr uint8_t kCtlSelectProfile = 0x07;
constexpr uint8_t kCtlMacroBlock = 0x0B;
constexpr uint8_t kCtlProfileBlock = 0x0C;
constexpr uint8_t kLiveButton = 0x0E;
constexpr uint8_t kCtlLiveByte = 0x0F;
constexpr uint8_t kCtlStatus = 0x11;

// Arguments of some control sub-commands.
constexpr uint8_t kLedArgument = 0x03;       // argument 1 of kCtlLed
constexpr uint8_t kBracketBegin = 0x04;      // kCtlBracket before a bulk transfer
constexpr uint8_t kBracketEnd = 0x05;        // and after it
constexpr uint8_t kBlockRead = 0x00;         // kCtlMacroBlock argument 2
constexpr uint8_t kBlockWrite = 0x01;
constexpr uint8_t kProfilePartReadSettings = 0x00;  // kCtlProfileBlock argument 2
constexpr uint8_t kProfilePartWriteSettings = 0x01;
constexpr uint8_t kProfilePartReadName = 0x02;
constexpr uint8_t kProfilePartWriteName = 0x03;
constexpr uint8_t kLiveByteProfileByte = 0x00;  // kCtlLiveByte argument 1
constexpr uint8_t kLiveByteSelectLevel = 0x01;

// Sensor register written by the sensitivity dialog's tuning slider.
constexpr uint8_t kTuningRegister = 0x2E;

// A valid status answer (read with ReceiveRaw 50 ms after kCtlStatus):
// byte 0 = 0x00, status 0xB0, echo 0xC4; charging when bytes 3 and 6 are
// both 1; byte 5 is the battery measure (0: not reported).
struct StatusAnswer {
  static constexpr size_t kReportId = 0;     // 0x00
  static constexpr size_t kStatus = 1;       // 0xB0
  static constexpr size_t kEcho = 2;         // 0xC4
  static constexpr size_t kChargingA = 3;
  static constexpr size_t kBattery = 5;
  static constexpr size_t kChargingB = 6;
};
// The controller needs this long between the status request and its answer.
constexpr uint32_t kStatusAnswerDelayMs = 50;

// ---- Block reports (block interface) --------------------------------------

struct BlockReportLayout {
  uint8_t reportId;
  size_t length;       // whole report, header included
  size_t dataOffset;   // first data byte
  size_t dataLength;   // bytes covered by the checksum
};

// Header positions shared by all block reports.
struct BlockHeader {
  static constexpr size_t kReportId = 0;   // answer: 0xB0
  static constexpr size_t kSubId = 1;      // request: 1 for report 4; answer: report id
  static constexpr size_t kNumber = 2;     // block number or profile
  static constexpr size_t kChecksum = 3;
};

constexpr BlockReportLayout kMacroReport{4, 261, 4, kMacroBlockSize};
constexpr BlockReportLayout kSettingsReport{5, 86, 4, kProfileSettingsSize};
constexpr BlockReportLayout kNameReport{6, 52, 4, kProfileNameSize};
static_assert(kMacroReport.dataOffset + kMacroReport.dataLength <= kMacroReport.length);
static_assert(kSettingsReport.dataOffset + kSettingsReport.dataLength <= kSettingsReport.length);
static_assert(kNameReport.dataOffset + kNameReport.dataLength <= kNameReport.length);

// Report 6 data: a length byte, then 23 UTF-16LE code units.
constexpr size_t kNameReportLengthByte = 4;
constexpr size_t kNameReportText = 5;
constexpr size_t kNameReportUnits = kNameUnits;
static_assert(kNameReportText + 2 * kNameReportUnits == kNameReport.dataOffset + kNameReport.dataLength);

}  // namespace pelmo
