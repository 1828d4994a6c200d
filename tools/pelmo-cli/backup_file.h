// The backup file of `pelmo-cli device backup`: everything the mouse keeps,
// as one image of its memory behind a header that names the mouse it came
// from. All numbers little-endian.
//
//      0  "PELMOBAK"       signature
//      8  uint16 1         format version
//     10  uint16 32        header size
//     12  uint16           vendor id of the mouse read
//     14  uint16           product id
//     16  uint16           HID version (device kind: 0x2600, 0x2601, 0xD001)
//     18  uint16 0         reserved
//     20  uint32 0x4000    image size
//     24  uint32           CRC-32 (IEEE) of the whole file, these 4 bytes as zero
//     28  uint32 0         reserved
//     32  0x4000 bytes     memory image, index = device address
//
// The image holds the cells the connect sequence reads and Apply writes
// (kBackupRanges): the options cell 0x0001, the active-profile cell 0x0019,
// the controller id 0x00EE..0x00EF, the five profile blocks and the sixty
// macro blocks. Every other byte is zero; the mouse's own cells there are
// neither read nor written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "device/memory_map.h"

namespace pelmo::cli {

using MemoryImage = std::array<uint8_t, kMemorySize>;

struct AddressRange {
  int first;
  int size;
};
// Cells a backup carries. The controller id is carried (it is read to
// connect) but never written back: the controller's own bytes.
inline constexpr std::array<AddressRange, 5> kBackupRanges{{
    {kCellOptions, 1},
    {kCellActiveProfile, 1},
    {kCellChipIdLow, 2},
    {kProfileAreaBase, kProfileCount * kProfileBlockSize},
    {kMacroAreaBase, kMacroBlockCount * kMacroBlockSize},
}};
bool IsBackupCell(int address);

#pragma pack(push, 1)
struct BackupHeader {
  static constexpr std::array<uint8_t, 8> kSignature = {'P', 'E', 'L', 'M', 'O', 'B', 'A', 'K'};
  static constexpr uint16_t kVersion = 1;

  uint8_t signature[8];
  uint8_t version[2];
  uint8_t headerSize[2];
  uint8_t vendorId[2];
  uint8_t productId[2];
  uint8_t deviceKind[2];
  uint8_t reserved1[2];
  uint8_t imageSize[4];
  uint8_t checksum[4];
  uint8_t reserved2[4];
};
#pragma pack(pop)
static_assert(sizeof(BackupHeader) == 32);
static_assert(offsetof(BackupHeader, version) == 8);
static_assert(offsetof(BackupHeader, vendorId) == 12);
static_assert(offsetof(BackupHeader, deviceKind) == 16);
static_assert(offsetof(BackupHeader, imageSize) == 20);
static_assert(offsetof(BackupHeader, checksum) == 24);

constexpr size_t kBackupFileSize = sizeof(BackupHeader) + kMemorySize;

struct Backup {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t deviceKind = 0;
  MemoryImage image{};
};

// CRC-32 with the polynomial 0xEDB88320, as zip and PNG use it.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

// The file's bytes: header, checksum and image (cells outside kBackupRanges
// written as zero).
std::vector<uint8_t> EncodeBackup(const Backup& backup);

// Why a backup file is refused; each is checked before the mouse is touched.
enum class BackupCheck {
  kOk,
  kNotABackup,     // shorter than the header, or another signature
  kOtherVersion,   // a format version this program does not know
  kOtherSize,      // header or image size, or the file's length, not the format's
  kBadChecksum,    // the bytes changed since the backup was written
  kOtherMouse,     // ids of no mouse this program supports
  kBadMacroBlock,  // a macro block fails the macro-file reader's checks
};
struct BackupVerdict {
  BackupCheck check = BackupCheck::kOk;
  int macroBlock = -1;  // kBadMacroBlock: the block number 0..59
};
BackupVerdict DecodeBackup(std::span<const uint8_t> bytes, Backup& out);
// What the user is told for a refused file (without the file name).
std::string BackupCheckText(const BackupVerdict& verdict);

}  // namespace pelmo::cli
