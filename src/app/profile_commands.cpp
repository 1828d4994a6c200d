/*
 * Checks and messages that the main window's profile commands run around CProfileFiles.
 * CheckProfileName and CheckImportFile sort user input into enum values before any file is
 * written. The matching Text functions turn each value into a label from UiTexts, with empty text
 * for kOk. The import check reads only the header and the declared block, testing the magic bytes
 * and the declared length. It leaves the macro-block verdict to the load. LoadProfileFileAsCurrent
 * and ExportSource both work on CProfileFiles' current profile index.
 */
#include "app/profile_commands.h"

#include <vector>

#include "device/memory_map.h"
#include "macros/file_access.h"
#include "macros/safe_name.h"
#include "profiles/profile_file_layout.h"
#include "settings/ui_texts.h"

namespace pelmo {

ProfileNameCheck CheckProfileName(std::u16string_view name) {
  if (name.empty()) return ProfileNameCheck::kEmpty;
  // The limit counts UTF-16 code units, so a character outside the basic plane uses two of them.
  if (name.size() > CProfileFiles::kNameEditChars) return ProfileNameCheck::kTooLong;
  // Empty and length are tested first, so the user gets the more specific message.
  if (!IsSafeFileName(name)) return ProfileNameCheck::kNotAFileName;
  return ProfileNameCheck::kOk;
}

std::u16string ProfileNameCheckText(ProfileNameCheck check) {
  switch (check) {
    case ProfileNameCheck::kOk:
      return {};
    case ProfileNameCheck::kEmpty:
      return std::u16string(UiTexts().Label(UiLabel::kProfileNameEmpty));
    case ProfileNameCheck::kTooLong:
      return std::u16string(UiTexts().Label(UiLabel::kProfileNameTooLong));
    case ProfileNameCheck::kNotAFileName:
      return std::u16string(UiTexts().Label(UiLabel::kProfileNameBadCharacters));
  }
  // Reached only for a value outside the enum, which gets the same empty text as kOk.
  return {};
}

ImportCheck CheckImportFile(FileAccess& files, const CProfileFiles& profiles,
                            const std::filesystem::path& chosenFile) {
  std::u16string fileName;
  // A file name with no UTF-16 form throws here and is reported as a bad file name.
  try {
    fileName = chosenFile.filename().u16string();
  } catch (...) {
    return ImportCheck::kBadFileName;
  }
  // Only the last two characters are tested as "pf" in any case, and three are dropped: "Work.PF"
  // gives "Work".
  const auto name = ProfileNameFromFileName(fileName);
  if (!name || CheckProfileName(*name) != ProfileNameCheck::kOk) return ImportCheck::kBadFileName;
  const auto target = profiles.ProfileFilePath(*name);
  if (!target) return ImportCheck::kBadFileName;
  // The loader needs the header and the whole declared block; the launch
  // slots and links after it may be missing.
  constexpr size_t kNeeded = ProfileFileImage::kHeaderSize + ProfileFileImage::kDeclaredLength;
  std::vector<uint8_t> bytes;
  // A read error (a negative count) and a short file both land here.
  if (files.Read(chosenFile, kNeeded, bytes) < static_cast<long long>(kNeeded) || bytes.size() < kNeeded)
    return ImportCheck::kNotAProfile;
  const bool magic = bytes[0] == ProfileFileImage::kMagic0 && bytes[1] == ProfileFileImage::kMagic1 &&
                     bytes[2] == ProfileFileImage::kMagic2;
  // Little-endian: bytes 0x80 and 0x09 give 0x0980, which is 2432.
  const unsigned declared = bytes[3] | (bytes[4] << 8);
  if (!magic || declared != ProfileFileImage::kDeclaredLength) return ImportCheck::kNotAProfile;
  // Tested last, so a non-profile file is reported as one even when its name is already taken.
  if (files.Exists(*target)) return ImportCheck::kAlreadyListed;
  return ImportCheck::kOk;
}

std::u16string ImportCheckText(ImportCheck check) {
  switch (check) {
    case ImportCheck::kOk:
      return {};
    case ImportCheck::kBadFileName:
      return std::u16string(UiTexts().Label(UiLabel::kImportBadFileName));
    case ImportCheck::kNotAProfile:
      return std::u16string(UiTexts().Label(UiLabel::kImportNotAProfile));
    case ImportCheck::kAlreadyListed:
      return std::u16string(UiTexts().Label(UiLabel::kImportAlreadyListed));
  }
  return {};
}

std::u16string ImportedText(std::u16string_view profileName) {
  return FillInLabel(UiTexts().Label(UiLabel::kImportAdded), profileName);
}

std::u16string ExportedText(std::u16string_view destination) {
  return FillInLabel(UiTexts().Label(UiLabel::kExportDone), destination);
}

int LoadProfileFileAsCurrent(CProfileFiles& profiles, CIcTrevi& trevi, std::u16string_view name) {
  const int p = profiles.Profile();
  // Nothing is touched when there is no current profile or no name.
  if (p < 0 || p >= kProfileCount || name.empty()) return 0;
  // Passes 0 and -1 through as LoadProfileFile gives them.
  if (const int loaded = profiles.LoadProfileFile(name); loaded != 1) return loaded;
  // The file's own name field may differ from its file name (a renamed or
  // imported file): the profile takes the name it was chosen by.
  StoreProfileNameCells(trevi, p, name);
  profiles.SetProfileName(p, name);
  // Select adds the name to the list if it is not listed yet.
  profiles.List().Select(name);
  return 1;
}

std::optional<std::filesystem::path> ExportSource(FileAccess& files, const CProfileFiles& profiles) {
  const std::u16string name = profiles.ProfileName(profiles.Profile());
  if (name.empty()) return std::nullopt;
  auto path = profiles.ProfileFilePath(name);
  // A profile whose file has not been written yet has nothing to export.
  if (!path || !files.Exists(*path)) return std::nullopt;
  return path;
}

std::u16string DeleteQuestionText(std::u16string_view name) {
  return FillInLabel(UiTexts().Label(UiLabel::kProfileDeleteQuestion), name);
}

}  // namespace pelmo
