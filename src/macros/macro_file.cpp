/*
 * Implements the macro editor's file commands on one file per macro. Each command turns a name
 * into a path with MacroFilePath, reads and writes through FileAccess, and packs the outcome into
 * a MacroFileResult holding a result code, a message number, a suffix and the resulting name.
 * Creating, saving and name rewriting build a complete new image and hand it to ReplaceFile rather
 * than patching bytes in place. LoadMacroFileImage checks the header and the block before any
 * content reaches the editor. Rename and copy change only the block's name field through
 * WriteNameField, then move the file or keep it; the files themselves are the only state the calls
 * share.
 */
#include "macros/macro_file.h"

#include <algorithm>
#include <cstring>

#include "macros/macro_script.h"
#include "macros/safe_name.h"

namespace pelmo {

namespace fs = std::filesystem;

namespace {

// Offset of the block's name length byte in the file; the name follows.
constexpr size_t kNameFieldOffset = sizeof(MacroFileHeader) + offsetof(MacroBlock, nameLength);
// The length byte plus the MacroBlock::kNameBytes name bytes: the whole span that WriteNameField
// overwrites.
constexpr size_t kNameFieldSize = 1 + MacroBlock::kNameBytes;
// A macro file is 265 bytes; a file far larger than that is not rewritten.
constexpr size_t kMaxRewrittenFile = 1 << 20;

// Message and suffix default to none, so Result(1) reports success with nothing to show; callers
// fill in name themselves.
MacroFileResult Result(int result, int message = kNoMessage, std::u16string suffix = {}) {
  MacroFileResult r;
  r.result = result;
  r.message = message;
  r.messageSuffix = std::move(suffix);
  return r;
}

// Lowercases ASCII only: 'M' becomes 'm', while every other character, including non-ASCII
// letters, is compared unchanged.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// An empty suffix matches any text, and text shorter than the suffix never matches.
bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::u16string_view tail = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (Lower(tail[i]) != Lower(suffix[i])) return false;
  }
  return true;
}

// Ordering for std::sort; names equal apart from letter case end up in no defined order relative
// to each other.
bool LessIgnoringCase(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Lower(x) < Lower(y); });
}

// kCannotOpen is kept apart from kFailed so CopyMacroFile can show the path when the file cannot
// be read at all.
enum class NameFieldWrite { kOk, kCannotOpen, kFailed };

// Puts the block's name length byte and name field (file offsets 14..54) for
// `name` into the file, as a complete new image replacing the old one.
NameFieldWrite WriteNameField(FileAccess& files, const fs::path& path, std::u16string_view name) {
  std::vector<uint8_t> bytes;
  // Asks for one byte beyond the cap, so a file over the cap shows up through its size instead of
  // being cut short and rewritten.
  const long long got = files.Read(path, kMaxRewrittenFile + 1, bytes);
  if (got < 0) return NameFieldWrite::kCannotOpen;
  if (bytes.size() > kMaxRewrittenFile) return NameFieldWrite::kFailed;
  // A file too short to reach the name field is padded with zeros up to its end; a longer file
  // keeps all of its trailing bytes.
  if (bytes.size() < kNameFieldOffset + kNameFieldSize) bytes.resize(kNameFieldOffset + kNameFieldSize, 0);
  MacroBlock scratch;
  // SetName on a scratch block yields the length byte and name bytes exactly as a saved block
  // stores them; only those two are copied out.
  scratch.SetName(name);
  bytes[kNameFieldOffset] = scratch.nameLength;
  std::memcpy(&bytes[kNameFieldOffset + 1], scratch.name, MacroBlock::kNameBytes);
  return ReplaceFile(files, path, bytes) == WriteStatus::kWritten ? NameFieldWrite::kOk
                                                                  : NameFieldWrite::kFailed;
}

// True when a file for `to` exists that is not the file of `from`.
bool NameTaken(FileAccess& files, const fs::path& from, const fs::path& to) {
  // A target that resolves to the source file itself does not count as taken.
  return files.Exists(to) && !files.SameFile(from, to);
}

}  // namespace

std::optional<fs::path> MacroFilePath(const fs::path& folder, std::u16string_view name) {
  return PathInFolder(folder, name, kMacroFileSuffix);
}

std::vector<std::u16string> ListMacroNames(FileAccess& files, const fs::path& folder) {
  std::vector<std::u16string> names;
  for (const std::u16string& file : files.ListFiles(folder)) {
    // Only the last three characters are checked, and four are dropped: "Clicker.MAC" (11
    // characters) lists as "Clicker". The size test rules out ".mac", which would give an empty
    // name.
    if (file.size() > 4 && EndsWithIgnoringCase(file, u"mac")) {
      names.push_back(file.substr(0, file.size() - 4));
    }
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

MacroFileImage NewMacroFileImage(std::u16string_view name) {
  MacroFileImage image;
  // The header's member defaults supply the signature, version A1, block length 256 and zero
  // settings.
  image.header = MacroFileHeader{};
  image.block = NewMacroBlock(name);
  return image;
}

std::optional<std::u16string> NextNewMacroName(FileAccess& files, const fs::path& folder) {
  // n = 0 tries plain "NewMacro", then NewMacro_1 up to NewMacro_1023, for at most 1024 existence
  // checks.
  for (int n = 0; n <= kLastNewMacroNumber; ++n) {
    std::u16string name(kNewMacroBase);
    if (n > 0) {
      name += u'_';
      name += DecimalText(n);
    }
    const std::optional<fs::path> path = MacroFilePath(folder, name);
    // Every candidate shares the same base name and folder, so a failure here ends the search.
    if (!path) return std::nullopt;
    if (!files.Exists(*path)) return name;
  }
  return std::nullopt;
}

bool IsStorableMacroBlock(const MacroBlock& block) {
  return block.ScriptLength() <= MacroBlock::kScriptCapacity && block.nameLength <= MacroBlock::kNameBytes;
}

MacroFileStatus LoadMacroFileImage(FileAccess& files, const fs::path& path,
                                   std::u16string_view fileName, MacroFileContents& out) {
  std::vector<uint8_t> bytes;
  // At most 265 bytes are read; anything past the image is ignored.
  if (files.Read(path, MacroFileImage::kSize, bytes) < 0) return MacroFileStatus::kCannotOpen;
  if (bytes.size() < sizeof(MacroFileHeader)) return MacroFileStatus::kBadFormat;
  MacroFileHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (!header.IsValid()) return MacroFileStatus::kBadFormat;
  // The format always carries 256 block bytes; a larger claim would run past
  // the block.
  const size_t declared = header.BlockLength();
  // Runs before the copy, so the memcpy below never writes past the 256-byte block.
  if (declared > MacroBlock::kSize) return MacroFileStatus::kBadFormat;
  const size_t available = bytes.size() - sizeof(MacroFileHeader);
  // A declared length of 0 skips this check and copies nothing. Declaring 256 with only 100 block
  // bytes present gives kShortBlock.
  if (declared != 0 && available < declared) return MacroFileStatus::kShortBlock;

  // Bytes the file does not declare are zero, never left from an earlier macro.
  MacroBlock block;
  std::memcpy(block.Bytes().data(), bytes.data() + sizeof(MacroFileHeader), declared);
  if (!IsStorableMacroBlock(block)) return MacroFileStatus::kBadFormat;
  if (fileName.size() == block.nameLength) block.SetName(fileName);

  out.block = block;
  out.recordDelayMode = header.recordDelayMode;
  out.recordFixedDelay = header.RecordFixedDelay();
  // Delays are disabled only for mode 2; any other stored value leaves them on.
  out.delaysEnabled = header.recordDelayMode != kRecordDelayNone;
  out.shownName = block.Name();
  return MacroFileStatus::kOk;
}

MacroFileResult CreateMacroFile(FileAccess& files, const fs::path& folder,
                                std::u16string_view name) {
  const std::optional<fs::path> path = MacroFilePath(folder, name);
  if (!path) return Result(0, kMsgCantFindFilePath, std::u16string(name));
  const MacroFileImage image = NewMacroFileImage(name);
  switch (ReplaceFile(files, *path, image.Bytes())) {
    case WriteStatus::kWritten: {
      MacroFileResult r = Result(1);
      r.name = std::u16string(name);
      return r;
    }
    case WriteStatus::kCannotCreate: return Result(0, kMsgCantFindFilePath, PathText(*path));
    case WriteStatus::kFailed: break;
  }
  return Result(0, kMsgFailedToWrite);
}

MacroFileResult ReadMacroFile(FileAccess& files, const fs::path& folder, std::u16string_view name,
                              MacroFileContents& contents) {
  // An empty folder or name fails with -1 and no message.
  if (folder.empty() || name.empty()) return Result(-1);
  const std::optional<fs::path> path = MacroFilePath(folder, name);
  if (!path) return Result(-1, kMsgCantFindFilePath, std::u16string(name));
  // Reads into a local copy so the caller's contents stay untouched on every failure.
  MacroFileContents read;
  switch (LoadMacroFileImage(files, *path, name, read)) {
    case MacroFileStatus::kOk: break;
    case MacroFileStatus::kCannotOpen: return Result(-1, kMsgCantFindFilePath, std::u16string(name));
    case MacroFileStatus::kBadFormat: return Result(-1, kMsgBadFileFormat);
    case MacroFileStatus::kShortBlock: return Result(-1, kMsgFailedToLoad);
  }
  contents = read;
  // The result is the script length, so 0 means an empty script was read successfully; only -1
  // means failure.
  MacroFileResult r = Result(contents.block.ScriptLength());
  r.name = contents.shownName;
  return r;
}

MacroFileResult SaveMacroFile(FileAccess& files, const fs::path& folder,
                              std::u16string_view currentName, std::u16string_view nameBox,
                              const MacroList* list, uint8_t recordDelayMode,
                              uint16_t recordFixedDelay) {
  if (currentName.empty() || !list) return Result(0);
  const std::optional<fs::path> path = MacroFilePath(folder, currentName);
  if (!path) return Result(0);

  std::vector<uint8_t> old;
  // Only the first kNameFieldOffset bytes are needed: the header and the block bytes ahead of the
  // name are carried over unchanged.
  if (files.Read(*path, kNameFieldOffset, old) < 0) return Result(0);
  MacroFileImage image;
  // Zeroing first means every byte that the copy, SetName and WriteScript leave untouched is
  // written as zero.
  std::fill(image.Bytes().begin(), image.Bytes().end(), uint8_t{0});
  // A file too short to hold the kept bytes is treated as a bad header.
  if (old.size() < kNameFieldOffset) return Result(-1, kMsgBadFileFormat);
  std::copy(old.begin(), old.begin() + kNameFieldOffset, image.Bytes().begin());
  if (!image.header.IsValid()) return Result(-1, kMsgBadFileFormat);

  // Decide the name before writing, so the block never names a file the
  // macro does not get.
  std::u16string finalName(currentName);
  std::optional<fs::path> newPath;
  bool refused = false;
  int message = kNoMessage;
  std::u16string suffix;
  if (nameBox != currentName) {
    newPath = MacroFilePath(folder, nameBox);
    if (!newPath) {
      // Refused: the save still goes ahead under the current name, but the result becomes 0.
      refused = true;
    } else if (NameTaken(files, *path, *newPath)) {
      // Taking the name would make later saves overwrite that other macro.
      message = kMsgMacroExist;
      suffix = std::u16string(nameBox);
      // Clearing newPath skips the rename below; finalName stays the current name.
      newPath.reset();
    } else {
      finalName = std::u16string(nameBox);
    }
  }

  // The image always carries the whole block; a shorter declared length kept
  // from the old file would hide the script from the next reading.
  image.header.blockLengthLo = 0x00;
  image.header.blockLengthHi = 0x01;
  image.header.recordDelayMode = recordDelayMode;
  image.header.SetRecordFixedDelay(recordFixedDelay);
  // TakeChars keeps 39 characters and the block then stores 20 of them. A 42-character name box
  // therefore leaves 20 characters in the block.
  image.block.SetName(TakeChars(finalName, kSavedNameChars));
  WriteScript(*list, image.block);
  // A failed write returns before any rename is attempted.
  if (ReplaceFile(files, *path, image.Bytes()) != WriteStatus::kWritten) return Result(0);

  // The result code is fixed before the rename. r.name changes only when the rename succeeds, so
  // the editor keeps following the file that actually exists.
  MacroFileResult r = Result(refused ? 0 : 1, message, suffix);
  r.name = std::u16string(currentName);
  if (newPath && files.Rename(*path, *newPath, false)) r.name = finalName;
  return r;
}

MacroFileResult RenameMacroFile(FileAccess& files, const fs::path& folder,
                                std::u16string_view oldName, std::u16string_view newName) {
  const std::optional<fs::path> oldPath = MacroFilePath(folder, oldName);
  const std::optional<fs::path> newPath = MacroFilePath(folder, newName);
  if (!oldPath || !newPath) return Result(0);
  // Checked before anything is written, so a taken name leaves the old file unchanged.
  if (NameTaken(files, *oldPath, *newPath)) {
    return Result(0, kMsgMacroExist, std::u16string(newName));
  }
  if (WriteNameField(files, *oldPath, newName) != NameFieldWrite::kOk) return Result(0);
  MacroFileResult r = Result(1);
  r.name = files.Rename(*oldPath, *newPath, false) ? std::u16string(newName)
                                                   : std::u16string(oldName);
  // A failed move sets the result back to 0, so 1 always means the file now carries the new name.
  if (r.name != newName) r.result = 0;
  return r;
}

MacroFileResult CopyMacroFile(FileAccess& files, const fs::path& folder,
                              std::u16string_view currentName, std::u16string_view selectedEntry) {
  // Copying requires the list selection to be the loaded macro; an empty current name never
  // matches.
  if (currentName.empty() || selectedEntry != currentName) return Result(0, kMsgNoSelectedItem);
  const std::optional<fs::path> from = MacroFilePath(folder, currentName);
  if (!from) return Result(0, kMsgNoSelectedItem);
  const std::optional<std::u16string> name = NextNewMacroName(files, folder);
  if (!name) return Result(0, kMsgMacroExist);
  const std::optional<fs::path> to = MacroFilePath(folder, *name);
  if (!to || !CopyReplacing(files, *from, *to)) return Result(0, kMsgMacroExist);
  // The copy still carries the source's name in its block until this step rewrites it.
  switch (WriteNameField(files, *to, *name)) {
    case NameFieldWrite::kOk: break;
    case NameFieldWrite::kCannotOpen: return Result(0, kMsgCantFindFilePath, PathText(*to));
    case NameFieldWrite::kFailed: return Result(0, kMsgFailedToWrite);
  }
  MacroFileResult r = Result(1);
  r.name = *name;
  return r;
}

MacroFileResult DeleteMacroFile(FileAccess& files, const fs::path& folder,
                                std::u16string_view currentName,
                                const std::vector<std::u16string>& macroList) {
  if (macroList.empty()) return Result(0);
  // The match is exact and case-sensitive against the editor's list.
  if (std::find(macroList.begin(), macroList.end(), currentName) == macroList.end()) {
    return Result(0, kMsgNoSelectedItem);
  }
  const std::optional<fs::path> path = MacroFilePath(folder, currentName);
  if (!path) return Result(0, kMsgNoSelectedItem);
  files.Remove(*path);
  return Result(1);
}

MacroFileResult ImportMacroFile(FileAccess& files, const fs::path& folder,
                                const fs::path& chosenFile) {
  if (chosenFile.empty()) return Result(0);
  std::u16string name;
  try {
    // Converting the file name to UTF-16 may throw; any exception is reported as a path that
    // cannot be found.
    name = chosenFile.filename().u16string();
  } catch (...) {
    return Result(0, kMsgCantFindFilePath);
  }
  // "Macro.MAC" becomes "Macro". "Macro.txt" keeps its whole name, and MacroFilePath then appends
  // ".Mac" to it.
  if (EndsWithIgnoringCase(name, u".mac")) name.resize(name.size() - 4);
  const std::optional<fs::path> to = MacroFilePath(folder, name);
  if (!to) return Result(0, kMsgCantFindFilePath, name);
  // An existing macro is never overwritten by an import.
  if (files.Exists(*to)) return Result(0, kMsgMacroExist, name);
  // Copied beside the target first, so a failed copy leaves no partial macro.
  const fs::path temp = TemporaryPathFor(*to);
  // Either failing step removes the temporary file before reporting.
  if (!files.Copy(chosenFile, temp, true) || !files.Rename(temp, *to, false)) {
    files.Remove(temp);
    return Result(0, kMsgMacroExist, name);
  }
  MacroFileResult r = Result(1);
  r.name = name;
  return r;
}

MacroFileResult ExportMacroFile(FileAccess& files, const fs::path& folder,
                                std::u16string_view currentName, std::u16string_view selectedEntry,
                                const fs::path& destination) {
  if (currentName.empty() || selectedEntry != currentName) return Result(0, kMsgNoSelectedItem);
  // An empty destination means the dialog was cancelled: 0 with no message.
  if (destination.empty()) return Result(0);
  const std::optional<fs::path> from = MacroFilePath(folder, currentName);
  if (!from || !CopyReplacing(files, *from, destination)) return Result(0, kMsgFailedToWrite);
  return Result(1);
}

}  // namespace pelmo
