/*
 * Runs the pelmo-cli command line. Run matches the argument list against the fixed command forms.
 * It hands the device commands to ShowDevice, BackupDevice, RestoreDevice, SwitchProfile,
 * ExportProfile and ImportProfile, and the file commands to ShowMacro or ShowProfile. The file
 * commands refuse anything but a regular file, read it through DefaultFileAccess and judge it with
 * the application's own loaders (LoadMacroFileImage, JudgeProfileFile). They then print either an
 * indented text listing or one JSON object built by hand with JsonString. Macro blocks in both
 * kinds of file go through the shared WriteBlockHeader, WriteInstructions and WriteMacroJson,
 * which decode the script into a MacroList with ReadScript. Every path returns one of the kExit
 * constants, and every error line on `err` starts with "pelmo-cli: ".
 */
#include "cli.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>

#include "app/profile_files.h"
#include "buttons/vocabulary.h"
#include "device/memory_map.h"
#include "macros/file_access.h"
#include "macros/macro_block.h"
#include "macros/macro_file.h"
#include "macros/macro_list.h"
#include "macros/macro_script.h"
#include "platform/text.h"
#include "json_text.h"
#include "profile_transfer.h"
#include "profiles/profile_file_layout.h"

namespace pelmo::cli {

namespace {

namespace fs = std::filesystem;

// Printed to `out` for --help and to `err` after a usage error; the exit codes listed here must
// stay equal to the kExit constants in cli.h.
constexpr std::string_view kUsage =
    "Usage:\n"
    "  pelmo-cli macro show FILE.Mac [--json]     show a macro file: header fields and instructions\n"
    "  pelmo-cli profile show FILE.PF [--json]    show a profile file: every setting decoded\n"
    "  pelmo-cli device show [--json]             find the mouse, check it and show its active profile\n"
    "  pelmo-cli device backup FILE               save everything the mouse keeps into FILE\n"
    "  pelmo-cli device restore FILE              check FILE, write what differs into the mouse,\n"
    "                                             commit, read back and compare\n"
    "  pelmo-cli profile switch N                 make profile N (1..5) the one the mouse runs\n"
    "  pelmo-cli profile export N FILE.PF         save profile N of the mouse as a profile file\n"
    "  pelmo-cli profile import N FILE.PF         check FILE.PF, write its profile area and macro\n"
    "                                             blocks into profile N, commit, read back, compare\n"
    "  pelmo-cli --help                           show this text\n"
    "The device commands refuse to run while Pelmo runs. On the fallback connection\n"
    "writes go four bytes at a time; the time they take is said on standard error,\n"
    "and counted down there when it is a terminal.\n"
    "--json prints one JSON object on standard output:\n"
    "  macro show:   file, size, version, blockLength, recordDelayMode,\n"
    "                recordDelayModeName, recordFixedDelay, macro\n"
    "  profile show: file, size, longer, refusedMacroBlock, name, nameLength,\n"
    "                reportInterval, sensorTuning, levelsInUse, activeLevel, levels,\n"
    "                lighting, power, reservedBytes, buttons, macroBlocks, launchSlots,\n"
    "                separateXY, programLink\n"
    "  a macro:      runMode, runModeName, repeatCount, flag, scriptLength, name,\n"
    "                nameLength, instructions (each: event, text, delay)\n"
    "  device show:  identification, mice, connected, failedStep, deviceKind,\n"
    "                profileCount, activeProfile, profileName\n"
    "  (the README's pelmo-cli section gives every field's meaning)\n"
    "Exit codes:\n"
    "  0  done\n"
    "  1  a file could not be read or written, or is refused; the mouse was not changed\n"
    "  2  the command line is not understood\n"
    "  3  no mouse found, or it failed the connection check\n"
    "  4  Pelmo is running; the mouse was not touched\n"
    "  5  a transfer failed before any commit: the mouse keeps what it stored\n"
    "  6  the commit was not confirmed: the mouse stores its former or the new contents\n"
    "  7  committed, but reading back failed: the mouse stores the new contents, not verified\n"
    "  8  committed, but the mouse reads back other contents\n";

// Instruction column width of the listing; longer texts push the delay right.
constexpr size_t kTextColumn = 36;

// Uppercase hex with a 0x prefix, zero-padded to at least `digits` digits; the width is a minimum,
// so Hex(10) gives "0x0A" and Hex(300) gives "0x12C".
std::string Hex(unsigned value, int digits = 2) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
  return buffer;
}

// Two uppercase hex digits per byte, separated by single spaces and with no prefix: {0x6D, 0x26,
// 0x03} gives "6D 26 03", and an empty span gives "". The 4-byte buffer holds two digits and the
// terminator.
std::string HexBytes(std::span<const uint8_t> bytes) {
  std::string s;
  char buffer[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
    if (i) s += ' ';
    s += buffer;
  }
  return s;
}

// For the text listing only: quotes inside the text are not escaped, so the JSON paths use
// JsonString instead.
std::string Quoted(std::u16string_view text) {
  std::string quoted(1, '"');
  quoted += Utf8(text);
  quoted += '"';
  return quoted;
}

// Display width of UTF-8 text: one column per code point.
size_t Columns(std::string_view text) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é" (C3 A9) counts as
  // one column; a wide character also counts as one.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                           [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

// Only the last path component is shown, in messages and in the JSON "file" field; u16string()
// throws when the native name cannot be converted, hence the fallback.
std::string FileLabel(const fs::path& path) {
  try {
    return Utf8(path.filename().u16string());
  } catch (...) {
    // A native name that is not UTF-8: shown with U+FFFD for the bad bytes.
    return Utf8(Utf16(path.filename().string()));
  }
}

// Only regular files are read: a FIFO or a device would block the read (or
// never end), and a folder is not a file at all.
bool RefuseIfNotARegularFile(const fs::path& path, std::ostream& err) {
  // The error_code overload turns a missing or unreachable path into a message instead of an
  // exception; true means refused, and callers then return kExitBadFile.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    err << "pelmo-cli: " << FileLabel(path) << ": cannot open the file\n";
    return true;
  }
  if (!fs::is_regular_file(status)) {
    err << "pelmo-cli: " << FileLabel(path) << ": not a regular file\n";
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Macro blocks, as the macro editor and the button dialog show them

// The caption the button assignment dialog shows for a run mode and count.
std::u16string RunModeCaption(uint8_t mode, uint8_t count) {
  // Picks the kRunModeNames entry: once is 0 and while held is 2. Repeat is 1, or 3 when the count
  // is kRepeatUntilPressedAgain. An unknown mode gives an empty caption, which the text omits and
  // the JSON writes as null.
  switch (mode) {
    case MacroBlock::kRunRepeat:
      return kRunModeNames[count == MacroBlock::kRepeatUntilPressedAgain ? 3 : 1].String();
    case MacroBlock::kRunOnce:
      return kRunModeNames[0].String();
    case MacroBlock::kRunWhileHeld:
      return kRunModeNames[2].String();
    default:
      return u"";
  }
}

// The int() casts keep the uint8_t fields from being printed as characters.
void WriteBlockHeader(const MacroBlock& block, const std::string& indent, std::ostream& out) {
  const std::u16string caption = RunModeCaption(block.runMode, block.repeatCount);
  out << indent << "run mode: " << int(block.runMode);
  if (!caption.empty()) out << " (" << Utf8(caption) << ")";
  out << "\n";
  out << indent << "repeat count: " << int(block.repeatCount);
  // The count is shown as runs, one more than stored: repeat mode with repeatCount 2 prints "(3
  // runs)"; the until-pressed-again value gets no runs note.
  if (block.runMode == MacroBlock::kRunRepeat && block.repeatCount != MacroBlock::kRepeatUntilPressedAgain) {
    out << " (" << block.repeatCount + 1 << " runs)";
  }
  out << "\n";
  out << indent << "flag byte: " << Hex(block.flags) << "\n";
  out << indent << "script length: " << block.ScriptLength() << " bytes";
  // The stored length can exceed the script capacity; the note then gives the capped length the
  // listing decodes.
  if (block.ScriptLength() > MacroBlock::kScriptCapacity) {
    out << " (more than " << MacroBlock::kScriptCapacity << ": read as " << MacroBlock::kScriptCapacity << ")";
  }
  out << "\n";
  out << indent << "name: " << Quoted(block.Name()) << " (length byte " << int(block.nameLength) << ")\n";
}

// The editor tells a key or button going down from one coming up by the
// line's icon; here a word stands in for it.
const char* EventWord(uint8_t code) {
  // Press codes run from 0x04 to kOpLRButtons, and releases are the same range with kReleaseBit
  // set. Any other code gets seven blanks, so every word is seven characters wide and the text
  // column stays aligned.
  if (code >= 0x04 && code <= kOpLRButtons) return "press  ";
  if (code >= (0x04 | kReleaseBit) && code <= (kOpLRButtons | kReleaseBit)) return "release";
  return "       ";
}

// One line per instruction: number, press or release, instruction text,
// delay column.
void WriteInstructions(const MacroBlock& block, const std::string& indent, std::ostream& out) {
  // Each line has the number right-aligned in four columns, the event word and the text. When
  // there is a delay, the text is padded to kTextColumn: text of 10 columns gets 26 spaces and
  // then two more before the delay, while text of 40 columns gets just one.
  MacroList list;
  ReadScript(block, list);
  out << indent << "instructions: " << list.Count() << "\n";
  for (int i = 0; i < list.Count(); ++i) {
    const MacroLine& macroLine = list.Lines()[static_cast<size_t>(i)];
    char number[16];
    std::snprintf(number, sizeof number, "%4d  ", i + 1);
    const std::string text = Utf8(macroLine.text);
    std::string line = indent + number + EventWord(macroLine.code) + "  " + text;
    const std::string delay = Utf8(list.DelayText(i));
    if (!delay.empty()) {
      // Padding is measured in code points rather than bytes, so multibyte UTF-8 text still lines
      // its delay up with ASCII lines.
      const size_t used = Columns(text);
      line.append(used < kTextColumn ? kTextColumn - used : 1, ' ');
      line += "  " + delay;
    }
    out << line << "\n";
  }
}

// A macro block as one JSON object; `indent` is that of its first line.
void WriteMacroJson(const MacroBlock& block, const std::string& indent, std::ostream& out) {
  // Leaves no newline after the closing brace, so the caller can follow it with a comma or its own
  // closing lines; nested lines are indented two spaces deeper than `indent`.
  const std::u16string caption = RunModeCaption(block.runMode, block.repeatCount);
  MacroList list;
  ReadScript(block, list);
  const std::string in = indent + "  ";
  out << "{\n" << in << "\"runMode\": " << int(block.runMode) << ",\n"
      << in << "\"runModeName\": " << (caption.empty() ? std::string("null") : JsonString(caption)) << ",\n"
      << in << "\"repeatCount\": " << int(block.repeatCount) << ",\n"
      << in << "\"flag\": " << int(block.flags) << ",\n"
      << in << "\"scriptLength\": " << block.ScriptLength() << ",\n"
      << in << "\"name\": " << JsonString(block.Name()) << ",\n"
      << in << "\"nameLength\": " << int(block.nameLength) << ",\n"
      << in << "\"instructions\": [";
  for (int i = 0; i < list.Count(); ++i) {
    const MacroLine& line = list.Lines()[static_cast<size_t>(i)];
    std::string event = EventWord(line.code);
    // Strips the alignment padding. For the all-blank word, find_last_not_of returns npos, npos +
    // 1 wraps to 0 and the whole string is erased, so "event" becomes null.
    event.erase(event.find_last_not_of(' ') + 1);
    const std::u16string delay = list.DelayText(i);
    out << (i ? ",\n" : "\n") << in << "  {\"event\": " << (event.empty() ? std::string("null") : JsonString(event))
        << ", \"text\": " << JsonString(line.text)
        << ", \"delay\": " << (delay.empty() ? std::string("null") : JsonString(delay)) << "}";
  }
  // An empty instruction list closes as "[]" on the same line; otherwise the bracket goes on its
  // own line at the inner indent.
  out << (list.Count() ? "\n" + in + "]\n" : std::string("]\n")) << indent << "}";
}

// Checks the path, reads the header bytes, loads the whole image with the editor's loader and maps
// its status to a message, then prints from the header copy and the loaded block. Every refusal
// returns kExitBadFile before anything is printed to `out`.
int ShowMacro(const fs::path& path, bool json, std::ostream& out, std::ostream& err) {
  if (RefuseIfNotARegularFile(path, err)) return kExitBadFile;
  FileAccess& files = DefaultFileAccess();
  const std::string label = FileLabel(path);
  std::vector<uint8_t> head;
  // Only the header's bytes are read here; a negative result means the file could not be opened,
  // and the header fields are copied from `head` below.
  if (files.Read(path, sizeof(MacroFileHeader), head) < 0) {
    err << "pelmo-cli: " << label << ": cannot open the file\n";
    return kExitBadFile;
  }
  // The name repair of the editor uses the macro's name: the file name less
  // its extension.
  std::u16string name;
  // stem() may throw for a name that is not UTF-8; the name then stays empty and loading still
  // goes ahead.
  try {
    name = path.stem().u16string();
  } catch (...) {
  }
  MacroFileContents contents;
  switch (LoadMacroFileImage(files, path, name, contents)) {
    case MacroFileStatus::kOk:
      break;
    case MacroFileStatus::kCannotOpen:
      err << "pelmo-cli: " << label << ": cannot open the file\n";
      return kExitBadFile;
    case MacroFileStatus::kBadFormat:
      err << "pelmo-cli: " << label
          << ": not a macro file (header or length fields are not those of a macro file)\n";
      return kExitBadFile;
    case MacroFileStatus::kShortBlock:
      err << "pelmo-cli: " << label << ": the file ends before its macro block does\n";
      return kExitBadFile;
  }
  MacroFileHeader header;
  std::memcpy(&header, head.data(), sizeof header);
  // Indexed by recordDelayMode; values of 3 and up have no name, and print as null in JSON or with
  // no caption in the text.
  static constexpr std::array<const char*, 3> kDelayModes = {"automatic", "fixed", "none"};
  std::error_code sizeEc;
  // When the size cannot be read, the JSON reports 0 and the text leaves out its size line.
  const uintmax_t fileSize = fs::file_size(path, sizeEc);

  if (json) {
    out << "{\n  \"file\": " << JsonString(label) << ",\n"
        << "  \"size\": " << (sizeEc ? 0 : fileSize) << ",\n"
        << "  \"version\": " << int(header.version) << ",\n"
        << "  \"blockLength\": " << header.BlockLength() << ",\n"
        << "  \"recordDelayMode\": " << int(header.recordDelayMode) << ",\n"
        << "  \"recordDelayModeName\": "
        << (header.recordDelayMode < kDelayModes.size() ? JsonString(kDelayModes[header.recordDelayMode])
                                                        : std::string("null"))
        << ",\n  \"recordFixedDelay\": " << header.RecordFixedDelay() << ",\n  \"macro\": ";
    WriteMacroJson(contents.block, "  ", out);
    out << "\n}\n";
    return kExitOk;
  }

  out << "macro file: " << label << "\n";
  // The editor reads one image and nothing after it; say so rather than let
  // a longer file look complete.
  if (!sizeEc && fileSize > MacroFileImage::kSize) {
    out << "  size: " << fileSize << " bytes (the bytes after " << MacroFileImage::kSize << " are ignored)\n";
  }
  out << "  version: " << Hex(header.version) << "\n";
  out << "  block length: " << header.BlockLength() << "\n";
  out << "  record delay mode: " << int(header.recordDelayMode);
  if (header.recordDelayMode < kDelayModes.size()) out << " (" << kDelayModes[header.recordDelayMode] << ")";
  out << "\n";
  out << "  record fixed delay: " << header.RecordFixedDelay() << " ms\n";
  out << "macro block:\n";
  WriteBlockHeader(contents.block, "  ", out);
  WriteInstructions(contents.block, "  ", out);
  return kExitOk;
}

// ---------------------------------------------------------------------------
// Profile files

struct IntervalName {
  uint8_t code;
  const char* text;
};
// Codes missing from this table are printed as the bare code, with no text and with "ms": null in
// JSON.
constexpr std::array<IntervalName, 4> kIntervals = {{
    {1, "1 ms, 1000 Hz"},
    {2, "2 ms, 500 Hz"},
    {4, "4 ms, 250 Hz"},
    {8, "8 ms, 125 Hz"},
}};

// Reads three consecutive bytes in red, green, blue order; the pointer must have three bytes
// behind it.
std::string ColourText(const uint8_t* rgb) {
  return "red " + Hex(rgb[0]) + ", green " + Hex(rgb[1]) + ", blue " + Hex(rgb[2]);
}

// Gives the whole byte plus its low two bits: 0x07 gives "0x07 (bits 0..1 = 3)". The listing calls
// the lighting battle mode when these bits of mode byte B are 3.
std::string ModeByteText(uint8_t value) {
  return Hex(value) + " (bits 0..1 = " + std::to_string(value & 3) + ")";
}

// A block as it is when nothing was ever read: every byte the same.
std::optional<uint8_t> UniformByte(const MacroBlock& block) {
  const auto bytes = block.Bytes();
  if (std::all_of(bytes.begin(), bytes.end(), [&](uint8_t b) { return b == bytes[0]; })) return bytes[0];
  return std::nullopt;
}

// Decimal JSON array of `count` bytes: {0x10, 0xFF} gives "[16, 255]".
std::string JsonBytes(const uint8_t* bytes, size_t count) {
  std::string s = "[";
  for (size_t i = 0; i < count; ++i) s += (i ? ", " : "") + std::to_string(bytes[i]);
  return s + "]";
}

// The shape is documented in the README (pelmo-cli, "profile show --json").
void WriteProfileJson(const ProfileFileImage& image, const std::string& label, size_t size, bool longer,
                      ProfileFileVerdict verdict, const ButtonNameSources& sources, std::ostream& out) {
  // Decodes the same fields as ShowProfile's text listing, but as raw numbers and byte arrays for
  // a JSON reader.
  const uint8_t* area = image.profileArea;
  const int nameBytes = area[kOffNameLength];
  // The length byte counts bytes, is capped at kMaxNameBytesRead and is halved into UTF-16 units,
  // so a length byte of 7 yields 3 characters and the odd byte is dropped.
  const std::u16string name =
      FromUtf16Le(area + kOffName, static_cast<size_t>(std::min(nameBytes, kMaxNameBytesRead) / 2));
  const uint8_t interval = area[kOffReportInterval] & 0x0F;
  // The known codes are the interval in milliseconds.
  const bool knownInterval =
      std::any_of(kIntervals.begin(), kIntervals.end(), [&](const IntervalName& i) { return i.code == interval; });
  const uint8_t tuning = area[kOffSensorTuning];
  const uint8_t levels = area[kOffLevels];
  out << "{\n  \"file\": " << JsonString(label) << ",\n"
      << "  \"size\": " << size << ",\n"
      << "  \"longer\": " << (longer ? "true" : "false") << ",\n"
      << "  \"refusedMacroBlock\": ";
  // A block number is given only when the verdict blames a macro block; a file judged kTaken
  // writes null.
  if (verdict == ProfileFileVerdict::kBadMacroBlock) out << FirstRefusedMacroBlock(image);
  else out << "null";
  out << ",\n  \"name\": " << JsonString(name) << ",\n"
      << "  \"nameLength\": " << nameBytes << ",\n"
      << "  \"reportInterval\": {\"code\": " << int(interval) << ", \"ms\": "
      << (knownInterval ? std::to_string(int(interval)) : std::string("null")) << "},\n"
      << "  \"sensorTuning\": " << ((tuning & 0x20) ? std::to_string(tuning & 0x1F) : std::string("null")) << ",\n"
      << "  \"levelsInUse\": " << (levels >> 4) << ",\n"
      << "  \"activeLevel\": " << (levels & 0x0F) << ",\n"
      << "  \"levels\": [";
  for (int level = 0; level < kMaxSensitivityLevels; ++level) {
    out << (level ? ", " : "") << JsonBytes(area + kOffSensitivity + 2 * level, 2);
  }
  out << "],\n  \"lighting\": {\"battle\": " << ((area[kOffLightModeB] & 3) == 3 ? "true" : "false")
      << ", \"modeA\": " << int(area[kOffLightModeA]) << ", \"modeB\": " << int(area[kOffLightModeB])
      << ", \"zone0\": " << JsonBytes(area + kOffColour0, 3) << ", \"zone1\": " << JsonBytes(area + kOffColour1, 3)
      << "},\n  \"power\": {\"savingDelay\": " << int(area[kOffPowerDelay])
      << ", \"level\": " << int(area[kOffPowerLevel]) << "},\n"
      << "  \"reservedBytes\": " << JsonBytes(area + kOffReserved, 15) << ",\n"
      << "  \"buttons\": [";
  for (int button = 0; button < kButtonSlots; ++button) {
    // Names come from `sources`, so the function text is read from this file's image rather than
    // from a mouse.
    const std::u16string function = ButtonFunctionName(button, 0, sources);
    out << (button ? ",\n" : "\n") << "    {\"slot\": " << button << ", \"record\": "
        << JsonBytes(area + kOffButtons + kButtonRecordSize * button, kButtonRecordSize)
        << ", \"function\": " << (function.empty() ? std::string("null") : JsonString(function)) << "}";
  }
  out << "\n  ],\n  \"macroBlocks\": [";
  for (int k = 0; k < kButtonSlots; ++k) {
    const MacroBlock& block = image.macroBlocks[k];
    // A block counts as run by its button when the first byte of that button's record is the macro
    // type.
    const bool isMacro = area[kOffButtons + kButtonRecordSize * k] == ButtonRecord::kTypeMacro;
    const auto uniform = UniformByte(block);
    out << (k ? ",\n" : "\n") << "    {\"slot\": " << k << ", \"runByButton\": " << (isMacro ? "true" : "false")
        << ", \"uniformByte\": " << (uniform ? std::to_string(*uniform) : std::string("null")) << ", \"macro\": ";
    // A uniform block is reported by its byte alone, and "macro" is null.
    if (uniform) out << "null";
    else WriteMacroJson(block, "    ", out);
    out << "}";
  }
  out << "\n  ],\n  \"launchSlots\": [";
  for (size_t t = 0; t < ProfileFileImage::kLaunchSlots; ++t) {
    out << (t ? ",\n" : "\n") << "    {\"slot\": " << t + 1
        << ", \"name\": " << JsonString(TextFieldValue(image.launch[t].name))
        << ", \"path\": " << JsonString(TextFieldValue(image.launch[t].path)) << "}";
  }
  out << "\n  ],\n  \"separateXY\": " << (SwitchWordOn(image.xySwitch) ? "true" : "false") << ",\n"
      << "  \"programLink\": {\"on\": " << (SwitchWordOn(image.linkSwitch) ? "true" : "false")
      << ", \"path\": " << JsonString(TextFieldValue(image.linkPath)) << "}\n}\n";
}

// Reads at most one byte past the format size, judges the image with the window's rule and prints
// its decoding. A refused file stops with kExitBadFile; a file refused only for a macro block is
// still shown, with the refusal stated.
int ShowProfile(const fs::path& path, bool json, std::ostream& out, std::ostream& err) {
  if (RefuseIfNotARegularFile(path, err)) return kExitBadFile;
  FileAccess& files = DefaultFileAccess();
  const std::string label = FileLabel(path);
  std::vector<uint8_t> bytes;
  // One byte more than the format tells a longer file from a complete one.
  const long long got = files.Read(path, ProfileFileImage::kSize + 1, bytes);
  if (got < 0) {
    err << "pelmo-cli: " << label << ": cannot open the file\n";
    return kExitBadFile;
  }
  // Extra bytes are dropped, so the verdict below judges the file as exactly kSize bytes long.
  const bool longer = bytes.size() > ProfileFileImage::kSize;
  if (longer) bytes.resize(ProfileFileImage::kSize);
  ProfileFileImage image;
  // Zero-filling first means a short file leaves its missing fields at zero, which the listing
  // calls empty.
  std::fill(image.Bytes().begin(), image.Bytes().end(), uint8_t{0});
  std::copy_n(bytes.begin(), std::min(bytes.size(), ProfileFileImage::kSize), image.Bytes().begin());
  // The window's own rule decides; a file it refuses is shown only when the
  // refusal is for a macro block, and the verdict is said.
  const ProfileFileVerdict verdict = JudgeProfileFile(image, static_cast<long long>(bytes.size()));
  // Not a profile, another declared length or a short file ends the command; a bad macro block or
  // an accepted file go on to the listing.
  switch (verdict) {
    case ProfileFileVerdict::kNotAProfile:
      err << "pelmo-cli: " << label << ": not a profile file (it does not start with 6D 26 03)\n";
      return kExitBadFile;
    case ProfileFileVerdict::kOtherLength:
      err << "pelmo-cli: " << label << ": declared block length " << image.DeclaredLength() << ", expected "
          << ProfileFileImage::kDeclaredLength << "\n";
      return kExitBadFile;
    case ProfileFileVerdict::kShort:
      err << "pelmo-cli: " << label << ": the file ends before its profile block does (" << bytes.size()
          << " bytes)\n";
      return kExitBadFile;
    case ProfileFileVerdict::kBadMacroBlock:
    case ProfileFileVerdict::kTaken:
      break;
  }

  const uint8_t* area = image.profileArea;
  // Buttons are named the way the main window names them: the profile's
  // cells, its macro block names and its launch program names.
  ButtonNameSources sources;
  // readCell takes a device address and maps it into this area relative to ProfileBase(0): base +
  // 5 reads area[5], and any address outside the block gives -1.
  const int base = ProfileBase(0);
  sources.readCell = [&](uint16_t address) {
    const int offset = address - base;
    return offset >= 0 && offset < kProfileBlockSize ? int(area[offset]) : -1;
  };
  // The profile index argument is ignored; only this file's one set of blocks exists.
  sources.macroBlock = [&](int button, int) {
    return std::span<const uint8_t>(image.macroBlocks[button].Bytes());
  };
  sources.launchName = [&](int button, int) { return TextFieldValue(image.launch[button].name); };
  if (json) {
    WriteProfileJson(image, label, bytes.size(), longer, verdict, sources, out);
    return kExitOk;
  }
  out << "profile file: " << label << "\n";
  if (verdict == ProfileFileVerdict::kBadMacroBlock) {
    out << "  Pelmo refuses this file: a macro block fails its checks (see the blocks below)\n";
  }
  if (longer) {
    out << "  size: more than " << ProfileFileImage::kSize << " bytes (the bytes after "
        << ProfileFileImage::kSize << " are ignored)";
  } else {
    out << "  size: " << bytes.size() << " bytes";
  }
  if (bytes.size() < ProfileFileImage::kSize) {
    out << " (shorter than " << ProfileFileImage::kSize << ": the missing fields read as empty)";
  }
  out << "\n";
  out << "  reserved byte: " << Hex(image.reserved) << "\n";
  const int nameBytes = area[kOffNameLength];
  const std::u16string name = FromUtf16Le(area + kOffName, static_cast<size_t>(std::min(nameBytes, kMaxNameBytesRead) / 2));
  out << "name: " << Quoted(name) << " (length byte " << nameBytes << ")\n";

  const uint8_t interval = area[kOffReportInterval] & 0x0F;
  out << "report interval: code " << int(interval);
  for (const IntervalName& i : kIntervals) {
    if (i.code == interval) out << " (" << i.text << ")";
  }
  out << ", byte " << Hex(area[kOffReportInterval]) << "\n";
  const uint8_t tuning = area[kOffSensorTuning];
  out << "sensor tuning: " << Hex(tuning);
  if (tuning & 0x20) {
    out << " (level " << (tuning & 0x1F) << ")\n";
  } else {
    out << " (not set)\n";
  }
  const uint8_t levels = area[kOffLevels];
  out << "sensitivity levels: " << (levels >> 4) << " in use, active level index " << (levels & 0x0F)
      << ", byte " << Hex(levels) << "\n";
  for (int level = 0; level < kMaxSensitivityLevels; ++level) {
    const uint8_t first = area[kOffSensitivity + 2 * level];
    const uint8_t second = area[kOffSensitivity + 2 * level + 1];
    // Each byte times 50 gives counts per inch, so 0x10 shows as 800; the two bytes are printed in
    // their stored order.
    out << "  level " << level << ": " << Hex(first) << " " << Hex(second) << " (" << first * 50 << " and "
        << second * 50 << " counts per inch, in stored order)\n";
  }
  const bool battle = (area[kOffLightModeB] & 3) == 3;
  out << "lighting: " << (battle ? "battle" : "normal") << " mode\n";
  out << "  mode byte A: " << ModeByteText(area[kOffLightModeA]) << "\n";
  out << "  mode byte B: " << ModeByteText(area[kOffLightModeB]) << "\n";
  out << "  zone 0 colour: " << ColourText(area + kOffColour0) << "\n";
  out << "  zone 1 colour: " << ColourText(area + kOffColour1) << "\n";
  out << "power: saving delay code " << int(area[kOffPowerDelay]) << ", power level code "
      << Hex(area[kOffPowerLevel]) << "\n";
  // Fifteen bytes from kOffReserved are shown raw; the label's 0x40..0x4E names those same fifteen
  // offsets.
  out << "unedited bytes 0x40..0x4E: " << HexBytes(std::span<const uint8_t>(area + kOffReserved, 15)) << "\n";

  out << "buttons:\n";
  for (int button = 0; button < kButtonSlots; ++button) {
    const uint8_t* record = area + kOffButtons + kButtonRecordSize * button;
    const std::u16string function = ButtonFunctionName(button, 0, sources);
    out << "  button " << button << ": " << HexBytes(std::span<const uint8_t>(record, kButtonRecordSize))
        << "  " << (function.empty() ? std::string("(no name)") : Utf8(function)) << "\n";
  }

  out << "macro blocks:\n";
  for (int k = 0; k < kButtonSlots; ++k) {
    const MacroBlock& block = image.macroBlocks[k];
    const bool isMacro = area[kOffButtons + kButtonRecordSize * k] == ButtonRecord::kTypeMacro;
    out << "  block " << k << (isMacro ? " (button " + std::to_string(k) + " runs it)" : std::string()) << ":";
    // A block that is one repeated byte is summed up in a single line and not decoded.
    if (const auto uniform = UniformByte(block)) {
      out << " every byte " << Hex(*uniform) << "\n";
      continue;
    }
    out << "\n";
    WriteBlockHeader(block, "    ", out);
    WriteInstructions(block, "    ", out);
  }

  out << "launch slots:\n";
  for (size_t t = 0; t < ProfileFileImage::kLaunchSlots; ++t) {
    const std::u16string programName = TextFieldValue(image.launch[t].name);
    const std::u16string programPath = TextFieldValue(image.launch[t].path);
    out << "  slot " << t + 1 << ": ";
    // A slot counts as empty only when both its name and its path are empty.
    if (programName.empty() && programPath.empty()) {
      out << "(empty)\n";
    } else {
      out << Quoted(programName) << " " << Quoted(programPath) << "\n";
    }
  }
  out << "separate X-Y sensitivity: " << (SwitchWordOn(image.xySwitch) ? "on" : "off") << "\n";
  out << "program link: " << (SwitchWordOn(image.linkSwitch) ? "on" : "off") << ", "
      << Quoted(TextFieldValue(image.linkPath)) << "\n";
  return kExitOk;
}

}  // namespace

// Matches the forms in a fixed order: help, the device commands, profile switch, profile export
// and import, then the show commands. Anything left over prints the usage on `err` and returns
// kExitUsage.
int Run(const std::vector<std::u16string>& args, std::ostream& out, std::ostream& err,
        const std::vector<fs::path>* nativeArgs, const DeviceEnv& env) {
  // Help is recognised only as the sole argument.
  if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h" || args[0] == u"help")) {
    out << kUsage;
    return kExitOk;
  }
  // A file argument as the system passed it, when it was passed.
  auto pathArg = [&](size_t i) {
    // The native list is used only when its length matches `args`, so the indexes line up;
    // otherwise the path is built from the UTF-16 argument.
    return nativeArgs && nativeArgs->size() == args.size() ? (*nativeArgs)[i] : fs::path(args[i]);
  };
  // A device command with other arguments falls through the later checks and ends in the usage
  // error.
  if (args.size() >= 2 && args[0] == u"device") {
    if (args[1] == u"show" && args.size() == 2) return ShowDevice(env, false, out, err);
    if (args[1] == u"show" && args.size() == 3 && args[2] == u"--json") return ShowDevice(env, true, out, err);
    if (args[1] == u"backup" && args.size() == 3) return BackupDevice(env, pathArg(2), out, err);
    if (args[1] == u"restore" && args.size() == 3) return RestoreDevice(env, pathArg(2), out, err);
  }
  // A profile number as the profile buttons count: 1..5, or 0.
  auto profileNumber = [](const std::u16string& n) {
    // Accepts a single digit from '1' to kProfileCount: "3" gives 3, while "0", "12" or "x" give
    // 0, which callers treat as invalid.
    return n.size() == 1 && n[0] >= u'1' && n[0] <= u'0' + kProfileCount ? n[0] - u'0' : 0;
  };
  auto badProfileNumber = [&] {
    err << "pelmo-cli: the profile number is 1 to " << kProfileCount << "\n" << kUsage;
    return kExitUsage;
  };
  if (args.size() == 3 && args[0] == u"profile" && args[1] == u"switch") {
    if (const int n = profileNumber(args[2])) return SwitchProfile(env, n, out, err);
    return badProfileNumber();
  }
  if (args.size() == 4 && args[0] == u"profile" && (args[1] == u"export" || args[1] == u"import")) {
    const int n = profileNumber(args[2]);
    if (!n) return badProfileNumber();
    if (args[1] == u"export") return ExportProfile(env, n, pathArg(3), out, err);
    return ImportProfile(env, n, pathArg(3), out, err);
  }
  // "--json" is recognised only as the fourth argument, as in "macro show a.Mac --json"; with
  // three arguments the text form is chosen.
  const bool json = args.size() == 4 && args[3] == u"--json";
  // The size test comes before args[1] is read, so shorter argument lists never index past the
  // end.
  if ((args.size() == 3 || json) && args[1] == u"show") {
    if (args[0] == u"macro") return ShowMacro(pathArg(2), json, out, err);
    if (args[0] == u"profile") return ShowProfile(pathArg(2), json, out, err);
  }
  err << "pelmo-cli: command not understood\n" << kUsage;
  return kExitUsage;
}

}  // namespace pelmo::cli
