// The profile file: one complete profile of the mouse and what the computer
// keeps for it, 12322 bytes, all numbers little-endian, texts UTF-16LE.
//
//      0  6D 26 03        magic
//      3  uint16 2432     length of the block that follows (profile area + macro blocks)
//      5  reserved        written 0, never interpreted
//      6  128 bytes       profile area: cells B+0 .. B+127 (81 settings bytes,
//                         name length at file offset 87, name at 88..133)
//    134  9 x 256         macro blocks of button slots 0..8
//   2438  9 x 1040        launch slots 1..9: 520 bytes program name, 520 bytes path
//  11798  uint16          separate X-Y sensitivity (1 on, 0 off)
//  11800  uint16          application link switch (1 on, 0 off)
//  11802  520 bytes       linked program path
//
// Launch slots 10..12 of a profile are not stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "device/memory_map.h"
#include "macros/macro_block.h"

namespace pelmo {

#pragma pack(push, 1)
struct ProfileFileImage {
  static constexpr size_t kSize = 12322;
  static constexpr uint8_t kMagic0 = 0x6D;
  static constexpr uint8_t kMagic1 = 0x26;
  static constexpr uint8_t kMagic2 = 0x03;
  static constexpr uint16_t kDeclaredLength = 2432;
  static constexpr size_t kHeaderSize = 6;
  static constexpr size_t kMacroBlocks = 9;
  static constexpr size_t kLaunchSlots = 9;
  static constexpr size_t kTextFieldBytes = 520;  // 260 UTF-16 units, zero-padded

  struct LaunchSlot {
    uint8_t name[kTextFieldBytes];  // "PF<p>T<t> AP Name"
    uint8_t path[kTextFieldBytes];  // "PF<p>T<t> AP"
  };

  uint8_t magic[3] = {kMagic0, kMagic1, kMagic2};
  uint8_t declaredLengthLo = kDeclaredLength & 0xFF;
  uint8_t declaredLengthHi = kDeclaredLength >> 8;
  uint8_t reserved = 0;
  uint8_t profileArea[kProfileBlockSize] = {};
  MacroBlock macroBlocks[kMacroBlocks] = {};
  LaunchSlot launch[kLaunchSlots] = {};
  uint8_t xySwitch[2] = {};
  uint8_t linkSwitch[2] = {};
  uint8_t linkPath[kTextFieldBytes] = {};

  bool HasMagic() const {
    return magic[0] == kMagic0 && magic[1] == kMagic1 && magic[2] == kMagic2;
  }
  uint16_t DeclaredLength() const {
    return static_cast<uint16_t>(declaredLengthLo | (declaredLengthHi << 8));
  }
  void SetDeclaredLength(uint16_t length) {
    declaredLengthLo = static_cast<uint8_t>(length & 0xFF);
    declaredLengthHi = static_cast<uint8_t>(length >> 8);
  }

  std::span<uint8_t, kSize> Bytes() {
    return std::span<uint8_t, kSize>(reinterpret_cast<uint8_t*>(this), kSize);
  }
  std::span<const uint8_t, kSize> Bytes() const {
    return std::span<const uint8_t, kSize>(reinterpret_cast<const uint8_t*>(this), kSize);
  }
};
#pragma pack(pop)

static_assert(sizeof(ProfileFileImage::LaunchSlot) == 1040);
static_assert(sizeof(ProfileFileImage) == ProfileFileImage::kSize);
static_assert(offsetof(ProfileFileImage, declaredLengthLo) == 3);
static_assert(offsetof(ProfileFileImage, reserved) == 5);
static_assert(offsetof(ProfileFileImage, profileArea) == ProfileFileImage::kHeaderSize);
static_assert(offsetof(ProfileFileImage, profileArea) + kOffNameLength == 87);
static_assert(offsetof(ProfileFileImage, profileArea) + kOffName == 88);
static_assert(offsetof(ProfileFileImage, macroBlocks) == 134);
static_assert(offsetof(ProfileFileImage, launch) == 2438);
static_assert(offsetof(ProfileFileImage, xySwitch) == 11798);
static_assert(offsetof(ProfileFileImage, linkSwitch) == 11800);
static_assert(offsetof(ProfileFileImage, linkPath) == 11802);
static_assert(ProfileFileImage::kDeclaredLength ==
              kProfileBlockSize + ProfileFileImage::kMacroBlocks * MacroBlock::kSize);
static_assert(offsetof(ProfileFileImage, macroBlocks) + ProfileFileImage::kMacroBlocks * MacroBlock::kSize ==
              ProfileFileImage::kHeaderSize + ProfileFileImage::kDeclaredLength);

// File offset of macro block k (0..8), for tests and tools.
constexpr size_t ProfileFileMacroBlockOffset(size_t k) {
  return offsetof(ProfileFileImage, macroBlocks) + k * MacroBlock::kSize;
}

// A zero-padded UTF-16LE text field: the text up to its first zero unit, or
// the whole field when no zero ends it. An odd last byte is ignored.
std::u16string TextFieldValue(std::span<const uint8_t> field);
// Stores `text` from the start of the field and zero-fills the rest. A text
// longer than the field is cut at a whole character; returns false then.
bool SetTextField(std::span<uint8_t> field, std::u16string_view text);

// The 16-bit switch words: any non-zero value reads as on.
inline bool SwitchWordOn(const uint8_t (&word)[2]) { return (word[0] | word[1]) != 0; }
inline void SetSwitchWord(uint8_t (&word)[2], bool on) {
  word[0] = on ? 1 : 0;
  word[1] = 0;
}

}  // namespace pelmo
