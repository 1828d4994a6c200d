// Macro files: one file per macro in the data folder, named <name>.Mac, 265
// bytes: a 9-byte header that also keeps two settings of the macro editor's
// record page, then the 256-byte macro block.
//
//   0  6D 26          signature "m&"
//   2  version        A1 in files written here; 01 accepted
//   3  block length   uint16 LE, 256
//   5  record delay mode    0 automatic, 1 fixed, 2 none
//   6  record fixed delay   uint16 LE, milliseconds
//   8  reserved       0
//   9  macro block
//
// The operations below are the file side of the macro editor's commands.
// They take the data folder and names explicitly, return what the editor
// needs to update its lists, and report the number of the message to show
// (the message routine shows it with the suffix appended).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macros/file_access.h"
#include "macros/macro_block.h"
#include "macros/macro_list.h"
#include "settings/messages.h"

namespace pelmo {

#pragma pack(push, 1)
struct MacroFileHeader {
  static constexpr uint8_t kSignature0 = 0x6D;
  static constexpr uint8_t kSignature1 = 0x26;
  static constexpr uint8_t kVersion = 0xA1;
  static constexpr uint8_t kVersionOld = 0x01;

  uint8_t signature0 = kSignature0;
  uint8_t signature1 = kSignature1;
  uint8_t version = kVersion;
  uint8_t blockLengthLo = 0x00;
  uint8_t blockLengthHi = 0x01;
  uint8_t recordDelayMode = 0;
  uint8_t recordFixedDelayLo = 0;
  uint8_t recordFixedDelayHi = 0;
  uint8_t reserved = 0;

  bool IsValid() const {
    return signature0 == kSignature0 && signature1 == kSignature1 &&
           (version == kVersion || version == kVersionOld);
  }
  uint16_t BlockLength() const { return static_cast<uint16_t>(blockLengthLo | (blockLengthHi << 8)); }
  uint16_t RecordFixedDelay() const {
    return static_cast<uint16_t>(recordFixedDelayLo | (recordFixedDelayHi << 8));
  }
  void SetRecordFixedDelay(uint16_t ms) {
    recordFixedDelayLo = static_cast<uint8_t>(ms & 0xFF);
    recordFixedDelayHi = static_cast<uint8_t>(ms >> 8);
  }
};

struct MacroFileImage {
  static constexpr size_t kSize = 265;
  MacroFileHeader header;
  MacroBlock block;

  std::span<uint8_t, kSize> Bytes() {
    return std::span<uint8_t, kSize>(reinterpret_cast<uint8_t*>(this), kSize);
  }
  std::span<const uint8_t, kSize> Bytes() const {
    return std::span<const uint8_t, kSize>(reinterpret_cast<const uint8_t*>(this), kSize);
  }
};
#pragma pack(pop)
static_assert(sizeof(MacroFileHeader) == 9);
static_assert(sizeof(MacroFileImage) == MacroFileImage::kSize);
static_assert(offsetof(MacroFileImage, block) == 9);

// Record delay modes of the editor's record page.
inline constexpr uint8_t kRecordDelayAuto = 0;
inline constexpr uint8_t kRecordDelayFixed = 1;
inline constexpr uint8_t kRecordDelayNone = 2;

// Numbers of the message table (settings/messages.h) that these operations
// report, by the names the macro code uses.
inline constexpr int kNoMessage = -1;
inline constexpr int kMsgCantFindFilePath = kMsgFilePathNotFound;  // + name or path
inline constexpr int kMsgFailedToLoad = kMsgLoadFailed;
inline constexpr int kMsgFailedToSaveMacro = kMsgMacroSaveFailed;  // callers, for 0
inline constexpr int kMsgFailedToWrite = kMsgWriteFailed;
inline constexpr int kMsgMacroExist = kMsgMacroExists;

inline constexpr std::u16string_view kMacroFileSuffix = u".Mac";
inline constexpr std::u16string_view kNewMacroBase = u"NewMacro";
inline constexpr int kLastNewMacroNumber = 1023;
// The name box holds at most 42 characters; the block stores 20 of them.
inline constexpr size_t kMacroNameBoxChars = 42;
inline constexpr size_t kSavedNameChars = 39;

struct MacroFileResult {
  int result = 0;                // as each operation states
  int message = kNoMessage;      // message table number to show, kNoMessage for none
  std::u16string messageSuffix;  // text shown after the message (a name or a path)
  std::u16string name;           // the name an operation produced (new, copy, import, save)
};

// What reading a macro file gives the editor.
struct MacroFileContents {
  MacroBlock block;              // name repaired (see LoadMacroFileImage)
  uint8_t recordDelayMode = 0;
  uint16_t recordFixedDelay = 0;
  bool delaysEnabled = true;     // off in the no-delay record mode
  std::u16string shownName;      // the block's name, at most 20 characters
};

enum class MacroFileStatus {
  kOk,
  kCannotOpen,    // missing or unreadable
  kBadFormat,     // short header, wrong signature or version, or a length field
                  // the format never carries (block above 256, script above
                  // 210, name above 40 bytes)
  kShortBlock,    // fewer block bytes than the header declares
};

// The path of the macro named `name`: folder + name + ".Mac"; nothing for an
// empty folder or a name that is not a safe file name.
std::optional<std::filesystem::path> MacroFilePath(const std::filesystem::path& folder,
                                                   std::u16string_view name);

// Names of the macros in the folder: every file whose name is longer than 4
// characters and ends in "mac" in any letter case, less its last 4
// characters; sorted without regard to letter case.
std::vector<std::u16string> ListMacroNames(FileAccess& files, const std::filesystem::path& folder);

// The 265-byte image of a new macro file.
MacroFileImage NewMacroFileImage(std::u16string_view name);

// "NewMacro" when its file does not exist, else the first free of NewMacro_1 ..
// NewMacro_1023; nothing when all are taken.
std::optional<std::u16string> NextNewMacroName(FileAccess& files,
                                               const std::filesystem::path& folder);

// The checks every macro block from a file passes before it may reach the
// mouse: a script of at most 210 bytes and a name of at most 40 bytes (a
// block of 0xFF filler fails both).
bool IsStorableMacroBlock(const MacroBlock& block);

// Reads the header and the block of a macro file. The block is cleared
// before the declared number of bytes is read into it. Name repair: when the
// character count of `fileName` equals the block's name length byte, the
// name field is rewritten from `fileName` (first 20 characters). Shared with
// the main window's loading of a button's macro.
MacroFileStatus LoadMacroFileImage(FileAccess& files, const std::filesystem::path& path,
                                   std::u16string_view fileName, MacroFileContents& out);

// New macro file for `name` (replacing one of that name). 1, or 0 with
// message 5 + path when it cannot be created (5 + name when the name is not a
// usable file name) or 10 when writing fails.
MacroFileResult CreateMacroFile(FileAccess& files, const std::filesystem::path& folder,
                                std::u16string_view name);

// Reads the macro file of `name`. result: the block's script length, or -1
// (silently for an empty name or folder; message 5 + name when missing or the
// name is not a usable file name, 6 for a bad header, 7 for a short block).
// Then the editor rebuilds its list with ReadScript(contents.block, list).
MacroFileResult ReadMacroFile(FileAccess& files, const std::filesystem::path& folder,
                              std::u16string_view name, MacroFileContents& contents);

// Writes `list` and the record settings into the current macro's file,
// keeping header bytes 0..2 and 8 and the block's run mode, repeat count and
// flag byte (the block length becomes 256, the length of the image written); the block's name is the first 20 characters of the name box
// (first 39 taken). The new image replaces the file whole, so a failed save
// leaves the file as it was.
//
// When the name box differs from `currentName` the file then moves to the
// name box's name, and result.name is the name the macro now has. A name that
// is not a usable file name is refused: the content is saved under the
// current name (which the block keeps) and the result is 0. A name whose file
// already exists is not taken either: the content is saved, the macro keeps
// its name, and message 19 + that name reports it.
//
// result: 1; 0 (nothing to save, no file, or the write failed; callers show
// message 9); -1 with message 6 for a file with a bad header.
MacroFileResult SaveMacroFile(FileAccess& files, const std::filesystem::path& folder,
                              std::u16string_view currentName, std::u16string_view nameBox,
                              const MacroList* list, uint8_t recordDelayMode,
                              uint16_t recordFixedDelay);

// Stores `newName` (first 20 characters) in the file of `oldName` and moves
// the file to the new name. 1 when the file now bears the new name; 0 when
// either name is not a usable file name, the old file cannot be rewritten,
// or (message 19 + name) a macro of the new name exists. On 0 the editor
// keeps the old name: a later save must not land in another macro's file.
MacroFileResult RenameMacroFile(FileAccess& files, const std::filesystem::path& folder,
                                std::u16string_view oldName, std::u16string_view newName);

// Copies the current macro to the next free new-macro name (result.name) and
// stores that name in the copy's block. 1; 0 with message 14 when the
// selected entry is not the current macro, 19 when no name is free or the
// copy fails, 5 + path when the copy cannot be opened, 10 when writing fails.
MacroFileResult CopyMacroFile(FileAccess& files, const std::filesystem::path& folder,
                              std::u16string_view currentName, std::u16string_view selectedEntry);

// Deletes the current macro's file (a failed deletion is ignored). 0 when the
// macro list is empty; 0 with message 14 when the current name is not in it
// or is not a usable file name; else 1.
MacroFileResult DeleteMacroFile(FileAccess& files, const std::filesystem::path& folder,
                                std::u16string_view currentName,
                                const std::vector<std::u16string>& macroList);

// Copies the chosen file into the folder under its own name less a final
// ".mac" (result.name). 1; 0 with message 19 + name when that macro exists or
// the copy fails, 5 + name when the name is not a usable file name. The
// content is examined only when the macro is read.
MacroFileResult ImportMacroFile(FileAccess& files, const std::filesystem::path& folder,
                                const std::filesystem::path& chosenFile);

// Copies the current macro's file to `destination`, replacing a file there.
// 1; 0 with message 14 when the selected entry is not the current macro, 10
// when the copy fails; 0 alone for an empty destination (cancelled).
MacroFileResult ExportMacroFile(FileAccess& files, const std::filesystem::path& folder,
                                std::u16string_view currentName,
                                std::u16string_view selectedEntry,
                                const std::filesystem::path& destination);

}  // namespace pelmo
