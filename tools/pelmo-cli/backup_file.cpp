/*
 * Builds and checks backup files: a 32-byte header whose numbers are stored byte by byte in
 * little-endian order, followed by the memory image. EncodeBackup fills the header, copies only
 * the cells inside kBackupRanges and computes the CRC with the checksum field still zero. It then
 * writes the header a second time, now with the CRC in it. DecodeBackup runs its checks in a fixed
 * order and stops at the first failure, then checks every macro block of the image. It writes
 * `out` only when every check passes, and BackupCheckText turns the verdict into the message the
 * user sees.
 */
#include "backup_file.h"

#include <algorithm>
#include <cstring>

#include "app/profile_files.h"
#include "device/device_ids.h"
#include "macros/macro_block.h"
#include "macros/macro_file.h"

namespace pelmo::cli {

namespace {

void Put16(uint8_t (&field)[2], uint16_t value) {
  field[0] = static_cast<uint8_t>(value & 0xFF);
  field[1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t (&field)[4], uint32_t value) {
  for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(value >> (8 * i));
}
// Byte 0 is the low byte, so {0x01, 0x00} reads as 1.
uint16_t Get16(const uint8_t (&field)[2]) { return static_cast<uint16_t>(field[0] | (field[1] << 8)); }
uint32_t Get32(const uint8_t (&field)[4]) {
  uint32_t value = 0;
  // Builds the value from the highest byte down, so {0x00, 0x40, 0x00, 0x00} gives 0x4000.
  for (int i = 3; i >= 0; --i) value = (value << 8) | field[i];
  return value;
}

// The checksum covers the whole file with its own four bytes counted as zero. It feeds the bytes
// before the field, four zero bytes, then the rest. This lets the stored value be checked without
// first copying the file and clearing the field.
uint32_t FileChecksum(std::span<const uint8_t> bytes) {
  constexpr size_t kAt = offsetof(BackupHeader, checksum);
  constexpr uint8_t kZero[4] = {};
  uint32_t crc = Crc32(bytes.first(kAt));
  crc = Crc32(kZero, crc);
  return Crc32(bytes.subspan(kAt + 4), crc);
}

}  // namespace

bool IsBackupCell(int address) {
  // The ranges are half-open. For {first, size} = {0x00EE, 2}, addresses 0x00EE and 0x00EF pass
  // and 0x00F0 does not.
  return std::any_of(kBackupRanges.begin(), kBackupRanges.end(),
                     [&](const AddressRange& r) { return address >= r.first && address < r.first + r.size; });
}

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  // Inverting the running value on entry and again on exit means Crc32(b, Crc32(a)) equals the CRC
  // of a followed by b. That is how FileChecksum chains its three pieces; the default crc of 0
  // starts a new CRC.
  crc = ~crc;
  for (uint8_t b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only on a set bit.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<uint8_t> EncodeBackup(const Backup& backup) {
  // Zero-initialised, so both reserved fields and the checksum are zero when the first CRC is
  // taken.
  BackupHeader header{};
  std::copy(BackupHeader::kSignature.begin(), BackupHeader::kSignature.end(), header.signature);
  Put16(header.version, BackupHeader::kVersion);
  Put16(header.headerSize, sizeof(BackupHeader));
  Put16(header.vendorId, backup.vendorId);
  Put16(header.productId, backup.productId);
  Put16(header.deviceKind, backup.deviceKind);
  Put32(header.imageSize, kMemorySize);
  std::vector<uint8_t> bytes(kBackupFileSize, 0);
  std::memcpy(bytes.data(), &header, sizeof header);
  for (int a = 0; a < kMemorySize; ++a) {
    if (IsBackupCell(a)) bytes[sizeof header + static_cast<size_t>(a)] = backup.image[static_cast<size_t>(a)];
  }
  // Taken over the buffer that still holds the zero checksum; the header is copied in again below
  // with the CRC filled in.
  const uint32_t crc = FileChecksum(bytes);
  Put32(header.checksum, crc);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

BackupVerdict DecodeBackup(std::span<const uint8_t> bytes, Backup& out) {
  BackupVerdict verdict;
  BackupHeader header{};
  // Without this check, the memcpy below would read past a buffer shorter than the header.
  if (bytes.size() < sizeof header) {
    verdict.check = BackupCheck::kNotABackup;
    return verdict;
  }
  std::memcpy(&header, bytes.data(), sizeof header);
  if (!std::equal(BackupHeader::kSignature.begin(), BackupHeader::kSignature.end(), header.signature)) {
    verdict.check = BackupCheck::kNotABackup;
  } else if (Get16(header.version) != BackupHeader::kVersion) {
    verdict.check = BackupCheck::kOtherVersion;
  } else if (Get16(header.headerSize) != sizeof header || Get32(header.imageSize) != kMemorySize ||
             bytes.size() != kBackupFileSize) {
    verdict.check = BackupCheck::kOtherSize;
  } else if (FileChecksum(bytes) != Get32(header.checksum)) {
    verdict.check = BackupCheck::kBadChecksum;
  } else if (SupportedIdIndex(Get16(header.vendorId), Get16(header.productId)) < 0) {
    verdict.check = BackupCheck::kOtherMouse;
  }
  // Any refusal leaves `out` as the caller passed it.
  if (verdict.check != BackupCheck::kOk) return verdict;

  Backup backup;
  backup.vendorId = Get16(header.vendorId);
  backup.productId = Get16(header.productId);
  backup.deviceKind = Get16(header.deviceKind);
  std::copy_n(bytes.begin() + sizeof header, kMemorySize, backup.image.begin());
  // The rule a profile file's blocks pass: each is what a macro file may
  // hold, or erased (every byte 0xFF, as a block never written reads).
  for (int n = 0; n < kMacroBlockCount; ++n) {
    MacroBlock block;
    std::memcpy(&block, backup.image.data() + MacroBlockAddress(n), MacroBlock::kSize);
    // A block passes if it is entirely erased or if it is a block a macro file may hold. The first
    // block that is neither stops the decode, and its number goes into the verdict.
    if (!IsErasedMacroBlock(block) && !IsStorableMacroBlock(block)) {
      verdict.check = BackupCheck::kBadMacroBlock;
      verdict.macroBlock = n;
      return verdict;
    }
  }
  out = backup;
  return verdict;
}

std::string BackupCheckText(const BackupVerdict& verdict) {
  switch (verdict.check) {
    case BackupCheck::kOk:
      return {};
    case BackupCheck::kNotABackup:
      return "not a backup file (it does not start with PELMOBAK)";
    case BackupCheck::kOtherVersion:
      return "a backup format this program does not know";
    case BackupCheck::kOtherSize:
      return "the file's length or size fields are not those of a backup";
    case BackupCheck::kBadChecksum:
      return "the checksum does not match: the file was changed or damaged";
    case BackupCheck::kOtherMouse:
      return "made from a device this program does not support";
    case BackupCheck::kBadMacroBlock: {
      const int n = verdict.macroBlock;
      // Profiles are counted from 1 and button slots from 0, both derived from the block number
      // and kMacroSlotsPerProfile.
      return "macro block " + std::to_string(n) + " (profile " + std::to_string(n / kMacroSlotsPerProfile + 1) +
             ", button slot " + std::to_string(n % kMacroSlotsPerProfile) +
             ") fails the checks of a macro file (script or name longer than a block holds)";
    }
  }
  // Reached only for a value that is none of the listed enumerators.
  return "refused";
}

}  // namespace pelmo::cli
