// Profile files: one file <name>.PF per profile name in the data folder,
// holding the profile area of the mouse, the nine macro blocks of its buttons,
// its launch programs, its X-Y switch and its program link (layout in
// profiles/profile_file_layout.h).
//
// CProfileFiles is the file side of the main window's profile commands. It
// works on the profile being edited (0..4), through the shadow image of the
// CIcTrevi it is given, the settings store, and the nine macro block buffers
// of that profile (MacroSlotBank, which the button macro slots of
// app/macro_slots.h own and share with it). The profile list and the table of
// profile names are plain data the main window shows. Messages go to a
// MessageSink by their number in the message table.
//
// Every name becomes a file name only through PathInFolder: a name that
// would leave the data folder, name a device or hold characters Windows
// forbids is refused by the operation, with the message it already uses.
// Every file is written whole: the complete 12322-byte image goes to a
// temporary file beside it, which then replaces the file in one rename.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/ic_trevi.h"
#include "device/memory_map.h"
#include "device/trevi_reports.h"
#include "macros/file_access.h"
#include "macros/macro_block.h"
#include "profiles/profile_file_layout.h"

namespace pelmo {

class CIcTrevi;
class CRegistryStore;

// Where numbered messages go; the Win32 shell shows them in a message box.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Message `number` of the message table with `extra` appended.
  virtual void ShowMessage(int number, std::u16string_view extra = {}) = 0;
};

// States of a macro block buffer.
enum MacroSlotState : int {
  kSlotNotLoaded = 0,  // nothing known
  kSlotLoaded = 1,     // read from the mouse, equal to it
  kSlotChanged = 2,    // changed or loaded from a file, to be written to the mouse
};

// The nine macro block buffers of the profile being edited and their states.
// A buffer is allocated on first use and lives as long as the bank.
// The one rule by which a profile file is taken, for the window and the
// command line alike, from its image and the number of bytes the file gave.
enum class ProfileFileVerdict {
  kTaken,
  kNotAProfile,    // shorter than its header, or another magic
  kOtherLength,    // declares a block length other than 2432
  kShort,          // ends before its profile block does
  kBadMacroBlock,  // a macro block fails the macro-file reader's checks
};
ProfileFileVerdict JudgeProfileFile(const ProfileFileImage& image, long long fileBytes);
// An erased block (all 0xFF) stands for one that could not be read when the
// file was written: it carries nothing.
bool IsErasedMacroBlock(const MacroBlock& block);

class MacroSlotBank {
 public:
  static constexpr int kSlots = 9;

  // The state of slot k; kSlotNotLoaded for a slot out of range.
  int State(int k) const;
  void SetState(int k, int state);
  // The buffer of slot k, or nullptr when it has none (or k is out of range).
  MacroBlock* Block(int k);
  const MacroBlock* Block(int k) const;
  // The buffer of slot k, allocated (zero-filled) when it has none; nullptr
  // only for k out of range.
  MacroBlock* Allocate(int k);
  // State 1 or 2 with a buffer.
  bool IsLoaded(int k) const;
  // Every state back to kSlotNotLoaded (the buffers stay allocated).
  void ResetStates();
  // The buffers hold the blocks of one profile: binding another one (or
  // none) starts from kSlotNotLoaded, so one profile's macros never stand
  // for another's.
  void BindProfile(int profile);
  int Profile() const { return profile_; }

 private:
  static bool InRange(int k) { return k >= 0 && k < kSlots; }
  std::array<int, kSlots> states_{};
  std::array<std::unique_ptr<MacroBlock>, kSlots> blocks_;
  static constexpr int kUnbound = -1;
  int profile_ = kUnbound;
};

// The main window's profile list (combo box 1814): the names of the profile
// files found, and the one shown as current.
class ProfileList {
 public:
  const std::vector<std::u16string>& Names() const { return names_; }
  // Index of `name`, -1 when it is not listed.
  int Find(std::u16string_view name) const;
  // Adds `name` unless listed; returns its index.
  int Add(std::u16string_view name);
  bool Remove(std::u16string_view name);
  // Selects the entry `name` (adding it when missing): it becomes current.
  void Select(std::u16string_view name);
  // Replaces the selected entry by `name` (adds and selects it when nothing
  // is selected).
  void ReplaceSelected(std::u16string_view name);
  // The current name, empty for none.
  std::u16string Current() const;
  int Selected() const { return selected_; }
  void ClearCurrent() { selected_ = -1; }
  // Replaces every entry; the current name stays selected when still listed.
  void Assign(std::vector<std::u16string> names);

 private:
  std::vector<std::u16string> names_;
  int selected_ = -1;
};

// Stores `name` (at most 22 characters) as the profile's name in the image:
// length byte at B+0x51, the characters from B+0x52, the rest of the name
// part zero, all with SetCell semantics. False for an empty name or a profile
// outside 0..4.
bool StoreProfileNameCells(CIcTrevi& trevi, int profile, std::u16string_view name);

// The device layer keeps its own copies of the name limits.
static_assert(kMaxProfileNameUnits == kMaxNameBytesWritten / 2);
static_assert(kNameReportUnits == static_cast<size_t>(kNameUnits));
static_assert(2 * kNameUnits == kMaxNameBytesRead);

class CProfileFiles {
 public:
  static constexpr std::u16string_view kExtension = u".PF";
  static constexpr std::u16string_view kNewProfileBase = u"NewPF";
  static constexpr int kLastFreeNameNumber = 1023;
  // A name typed into the name edit: its first 19 characters count.
  static constexpr size_t kNameEditChars = 19;
  // The name cells of a profile take 22 characters (44 bytes) ...
  static constexpr size_t kStoredNameChars = kMaxNameBytesWritten / 2;
  // ... and a file's copy of the 46-byte name field 23.
  static constexpr size_t kBlockNameChars = kNameUnits;
  // Rows of the name table hold 40 UTF-16 units, terminator included.
  static constexpr size_t kNameTableUnits = 39;

  CProfileFiles(FileAccess& files, CIcTrevi& trevi, CRegistryStore& store, MacroSlotBank& blocks,
                MessageSink& messages);

  // The data folder; every operation fails while it is empty.
  void SetDataFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  const std::filesystem::path& DataFolder() const { return folder_; }
  // The profile being edited, 0..4 (anything else makes the operations fail);
  // the macro block buffers follow it.
  void SetProfile(int profile) {
    profile_ = profile;
    blocks_.BindProfile(profile);
  }
  int Profile() const { return profile_; }

  ProfileList& List() { return list_; }
  const ProfileList& List() const { return list_; }
  // The name table, "Profile#1" .. "Profile#5" at first; a name is kept to 39
  // units. Empty for a profile outside 0..4.
  std::u16string ProfileName(int profile) const;
  void SetProfileName(int profile, std::u16string_view name);

  // <folder>/<name>.PF, or nothing for an empty folder or a name that is not
  // a safe file name.
  std::optional<std::filesystem::path> ProfileFilePath(std::u16string_view name) const;

  // Fills the list from the data folder: every file whose name is longer
  // than 3 characters and ends in p and f (either case), less its last 3
  // characters ("abcPF" is listed as "ab"), sorted without regard to case.
  // Returns the number of names.
  int ScanProfileFiles();

  // Loads the file of `name` into the profile: launch slots 1..9, X-Y switch,
  // link switch and linked program are written to the settings store, or
  // deleted where the file holds none (or ends before them); the profile area
  // goes into the image with SetCell semantics; the nine macro blocks go into
  // the buffers in state 2. A file that cannot be read, is shorter than its
  // header and block, has the wrong magic or declares a block length other
  // than 2432 changes nothing: 0. A file is applied whole or not at all: one
  // whose macro blocks do not all pass the macro-file reader's checks
  // changes nothing either and is refused with message 6: -1 (told). So is
  // the file of another profile's name (message 3): no two profiles ever save
  // to one file.
  int LoadProfileFile(std::u16string_view name);

  // Writes the profile into the file of `name` (CreateProfileFile when there
  // is none): header, the 128 cells of the profile area, the macro blocks in
  // state 2 (the others keep what the file held), launch slots, switches and
  // linked program from the settings store. 0 when the name is refused, the
  // existing file cannot be read or has the wrong magic, or writing fails
  // (message 10). Then the selected list entry becomes `name`.
  int SaveProfileFile(std::u16string_view name);

  // Writes a new file for `name`, replacing one of that name: the settings
  // cells, `name` as the name field, each macro block (a slot in state 0 is
  // read from the mouse first: state 1, or 0xFF bytes when the read fails),
  // and the settings store's values. 0 with message 10 when writing fails, 0
  // alone for a refused name. Then `name` is added to the list and selected.
  int CreateProfileFile(std::u16string_view name);

  // When the file of the name the mouse holds for the profile (its name
  // cells) is missing, creates it. Message 3 when that fails. 1 when the file
  // exists afterwards (or the cells hold no name).
  int EnsureProfileFile();

  // Gives the profile the name typed in the name edit (its first 19
  // characters). Nothing happens when it equals the name in the name table.
  // When the old name's file cannot be read, only the name table changes.
  // Otherwise the file gets the new name in its name field and moves to the
  // new name; the list, the name table and the name cells follow. 0 when the
  // new name is empty or refused, or a file of the new name exists (then
  // nothing changes), or rewriting or moving the file fails.
  int RenameProfile(std::u16string_view nameEdit);

  // A name from `base` whose file does not exist: base itself, else base_1,
  // base_2, ...; a base ending in "_n" (n > 0) continues with stem_(n+1).
  // Candidates stop at _1023; nothing when all are taken or the base cannot
  // name a file.
  std::optional<std::u16string> FreeProfileName(std::u16string_view base) const;
  // New profile (1115): a free name from "NewPF"; it becomes the profile's
  // name in the name table (the main window resets the profile and shows it).
  std::optional<std::u16string> NewProfileName();
  // Duplicate (1117): a free name from the current name, which becomes the
  // profile's name in the name table. Message 14 without a current name.
  std::optional<std::u16string> DuplicateProfileName();

  // Delete (1116): removes the current name from the list and deletes its
  // file; when that succeeds the current name is cleared. 0 when there is no
  // current name, it is not listed, or it cannot name a file.
  int DeleteProfile();

  // Export (1118): copies the current profile's file to `destination`,
  // replacing a file there. Message 14 without a usable current name,
  // message 10 when the copy fails; 0 alone for an empty destination.
  int ExportProfile(const std::filesystem::path& destination);

  // Import (1787): copies `chosenFile` into the data folder under its name
  // less the last 3 characters (which must be p, f after at least one more
  // character), failing when that profile exists; adds the name to the list.
  int ImportProfile(const std::filesystem::path& chosenFile);

 private:
  bool ProfileValid() const { return profile_ >= 0 && profile_ < kProfileCount; }
  // The parts of an image that come from the settings store.
  void FillStoreFields(ProfileFileImage& image);
  // The 81 settings cells of the profile.
  void FillSettings(ProfileFileImage& image) const;

  FileAccess& files_;
  CIcTrevi& trevi_;
  CRegistryStore& store_;
  MacroSlotBank& blocks_;
  MessageSink& messages_;
  std::filesystem::path folder_;
  int profile_ = 0;
  ProfileList list_;
  std::array<std::u16string, kProfileCount> names_;
};

// The name part of a profile file name: a file name longer than 3
// characters ending in p and f (either case) less its last 3 characters;
// nothing otherwise.
std::optional<std::u16string> ProfileNameFromFileName(std::u16string_view fileName);

}  // namespace pelmo
