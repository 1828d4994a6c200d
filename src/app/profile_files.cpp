#include "app/profile_files.h"

#include <algorithm>
#include <cstring>

#include "device/ic_trevi.h"
#include "macros/macro_file.h"
#include "macros/safe_name.h"
#include "settings/messages.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"

namespace pelmo {

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameFieldBytes = kProfileBlockSize - kOffName;  // 46

char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool LessIgnoringCase(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); });
}

// Reads up to a whole image of the file; the bytes past what the file holds
// stay zero. Returns the number of bytes the file gave, -1 when it cannot be
// read.
long long ReadImage(FileAccess& files, const fs::path& path, ProfileFileImage& image) {
  std::vector<uint8_t> bytes;
  const long long got = files.Read(path, ProfileFileImage::kSize, bytes);
  if (got < 0) return -1;
  std::fill(image.Bytes().begin(), image.Bytes().end(), uint8_t{0});
  const size_t n = std::min(bytes.size(), ProfileFileImage::kSize);
  std::copy_n(bytes.begin(), n, image.Bytes().begin());
  return static_cast<long long>(n);
}

// Whether the file of `fileBytes` bytes holds all of `field`.
template <typename Field>
bool Arrived(const ProfileFileImage& image, const Field& field, long long fileBytes) {
  const auto offset = reinterpret_cast<const uint8_t*>(&field) - image.Bytes().data();
  return offset + static_cast<long long>(sizeof(Field)) <= fileBytes;
}

// A text value of the store as a profile file carries it: at most 520
// bytes; a longer value counts as missing.
std::u16string StoreText(CRegistryStore& store, std::u16string_view name) {
  return store.ReadText(name, ProfileFileImage::kTextFieldBytes).value_or(std::u16string());
}

// What a text field of a loaded file does to its value: written when the
// file holds it and it is not empty, else deleted.
template <size_t N>
void ApplyTextField(CRegistryStore& store, std::u16string_view valueName, const ProfileFileImage& image,
                    const uint8_t (&field)[N], long long fileBytes) {
  const std::u16string text = Arrived(image, field, fileBytes) ? TextFieldValue(field) : std::u16string();
  if (!text.empty()) {
    store.WriteText(valueName, text);
  } else {
    store.DeleteValue(valueName);
  }
}

void ApplySwitchWord(CRegistryStore& store, std::u16string_view valueName, const ProfileFileImage& image,
                     const uint8_t (&word)[2], long long fileBytes) {
  if (Arrived(image, word, fileBytes) && SwitchWordOn(word)) {
    store.WriteNumber(valueName, 1);
  } else {
    store.DeleteValue(valueName);
  }
}

// The 47-byte name part of a profile block: length byte, then the first 23
// characters of `name`, zero-padded.
void SetNamePart(uint8_t* part, std::u16string_view name) {
  const std::u16string_view kept = TakeChars(name, CProfileFiles::kBlockNameChars);
  part[0] = static_cast<uint8_t>(2 * kept.size());
  SetTextField(std::span<uint8_t>(part + 1, kNameFieldBytes), kept);
}

}  // namespace

// ---------------------------------------------------------------------------
// MacroSlotBank

int MacroSlotBank::State(int k) const { return InRange(k) ? states_[static_cast<size_t>(k)] : kSlotNotLoaded; }

void MacroSlotBank::SetState(int k, int state) {
  if (InRange(k)) states_[static_cast<size_t>(k)] = state;
}

MacroBlock* MacroSlotBank::Block(int k) { return InRange(k) ? blocks_[static_cast<size_t>(k)].get() : nullptr; }

const MacroBlock* MacroSlotBank::Block(int k) const {
  return InRange(k) ? blocks_[static_cast<size_t>(k)].get() : nullptr;
}

MacroBlock* MacroSlotBank::Allocate(int k) {
  if (!InRange(k)) return nullptr;
  auto& block = blocks_[static_cast<size_t>(k)];
  if (!block) block = std::make_unique<MacroBlock>();
  return block.get();
}

bool MacroSlotBank::IsLoaded(int k) const {
  const int state = State(k);
  return (state == kSlotLoaded || state == kSlotChanged) && Block(k) != nullptr;
}

void MacroSlotBank::ResetStates() { states_.fill(kSlotNotLoaded); }

void MacroSlotBank::BindProfile(int profile) {
  if (profile == profile_) return;
  // A bank not bound yet adopts what its buffers hold.
  if (profile_ != kUnbound) ResetStates();
  profile_ = profile;
}

// ---------------------------------------------------------------------------
// ProfileList

int ProfileList::Find(std::u16string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int ProfileList::Add(std::u16string_view name) {
  const int found = Find(name);
  if (found >= 0) return found;
  names_.emplace_back(name);
  return static_cast<int>(names_.size()) - 1;
}

bool ProfileList::Remove(std::u16string_view name) {
  const int index = Find(name);
  if (index < 0) return false;
  names_.erase(names_.begin() + index);
  if (selected_ == index) {
    selected_ = -1;
  } else if (selected_ > index) {
    --selected_;
  }
  return true;
}

void ProfileList::Select(std::u16string_view name) { selected_ = Add(name); }

void ProfileList::ReplaceSelected(std::u16string_view name) {
  if (selected_ < 0 || selected_ >= static_cast<int>(names_.size())) {
    Select(name);
    return;
  }
  const int existing = Find(name);
  if (existing >= 0 && existing != selected_) {
    // The name is listed already: one entry for it, selected.
    names_.erase(names_.begin() + selected_);
    selected_ = Find(name);
    return;
  }
  names_[static_cast<size_t>(selected_)] = std::u16string(name);
}

std::u16string ProfileList::Current() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(names_.size())) return {};
  return names_[static_cast<size_t>(selected_)];
}

void ProfileList::Assign(std::vector<std::u16string> names) {
  const std::u16string current = Current();
  names_ = std::move(names);
  selected_ = current.empty() ? -1 : Find(current);
}

// ---------------------------------------------------------------------------
// Name cells

bool StoreProfileNameCells(CIcTrevi& trevi, int profile, std::u16string_view name) {
  if (profile < 0 || profile >= kProfileCount || name.empty()) return false;
  const std::u16string_view kept = TakeChars(name, CProfileFiles::kStoredNameChars);
  const int base = ProfileBase(profile);
  trevi.SetCell(base + kOffNameLength, static_cast<int>(2 * kept.size()));
  for (size_t i = 0; i < kNameFieldBytes / 2; ++i) {
    const char16_t c = i < kept.size() ? kept[i] : 0;
    const int cell = base + kOffName + static_cast<int>(2 * i);
    trevi.SetCell(cell, c & 0xFF);
    trevi.SetCell(cell + 1, c >> 8);
  }
  return true;
}

std::optional<std::u16string> ProfileNameFromFileName(std::u16string_view fileName) {
  if (fileName.size() <= 3) return std::nullopt;
  if (FoldCase(fileName[fileName.size() - 2]) != u'p' || FoldCase(fileName.back()) != u'f') {
    return std::nullopt;
  }
  return std::u16string(fileName.substr(0, fileName.size() - 3));
}

// ---------------------------------------------------------------------------
// CProfileFiles

CProfileFiles::CProfileFiles(FileAccess& files, CIcTrevi& trevi, CRegistryStore& store,
                             MacroSlotBank& blocks, MessageSink& messages)
    : files_(files), trevi_(trevi), store_(store), blocks_(blocks), messages_(messages) {
  for (int p = 0; p < kProfileCount; ++p) names_[static_cast<size_t>(p)] = DefaultProfileName(p);
}

std::u16string CProfileFiles::ProfileName(int profile) const {
  if (profile < 0 || profile >= kProfileCount) return {};
  return names_[static_cast<size_t>(profile)];
}

void CProfileFiles::SetProfileName(int profile, std::u16string_view name) {
  if (profile < 0 || profile >= kProfileCount) return;
  names_[static_cast<size_t>(profile)] = std::u16string(TakeChars(name, kNameTableUnits));
}

std::optional<fs::path> CProfileFiles::ProfileFilePath(std::u16string_view name) const {
  return PathInFolder(folder_, name, kExtension);
}

int CProfileFiles::ScanProfileFiles() {
  std::vector<std::u16string> names;
  if (!folder_.empty()) {
    for (const std::u16string& file : files_.ListFiles(folder_)) {
      if (auto name = ProfileNameFromFileName(file)) names.push_back(std::move(*name));
    }
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  list_.Assign(std::move(names));
  return static_cast<int>(list_.Names().size());
}

void CProfileFiles::FillSettings(ProfileFileImage& image) const {
  const int base = ProfileBase(profile_);
  for (int i = 0; i < kProfileSettingsSize; ++i) {
    image.profileArea[i] = static_cast<uint8_t>(trevi_.CellValue(base + i) & 0xFF);
  }
}

void CProfileFiles::FillStoreFields(ProfileFileImage& image) {
  for (int t = 1; t <= static_cast<int>(ProfileFileImage::kLaunchSlots); ++t) {
    ProfileFileImage::LaunchSlot& slot = image.launch[t - 1];
    SetTextField(slot.name, StoreText(store_, LaunchDisplayName(profile_, t)));
    SetTextField(slot.path, StoreText(store_, LaunchPathName(profile_, t)));
  }
  SetSwitchWord(image.xySwitch, IsFlagOn(store_.ReadNumber(XYSwitchName(profile_))));
  SetSwitchWord(image.linkSwitch, IsFlagOn(store_.ReadNumber(LinkSwitchName(profile_))));
  SetTextField(image.linkPath, StoreText(store_, LinkPathName(profile_)));
}

bool IsErasedMacroBlock(const MacroBlock& block) {
  const auto bytes = block.Bytes();
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; });
}

ProfileFileVerdict JudgeProfileFile(const ProfileFileImage& image, long long fileBytes) {
  if (fileBytes < static_cast<long long>(ProfileFileImage::kHeaderSize) || !image.HasMagic()) {
    return ProfileFileVerdict::kNotAProfile;
  }
  // Every file this system writes declares 2432. Another length would move
  // every later field, so such a file is refused rather than misread.
  if (image.DeclaredLength() != ProfileFileImage::kDeclaredLength) return ProfileFileVerdict::kOtherLength;
  if (fileBytes < static_cast<long long>(ProfileFileImage::kHeaderSize + ProfileFileImage::kDeclaredLength)) {
    return ProfileFileVerdict::kShort;
  }
  // A file is taken whole or not at all: a bad macro block refuses all of it.
  for (const MacroBlock& block : image.macroBlocks) {
    if (!IsErasedMacroBlock(block) && !IsStorableMacroBlock(block)) return ProfileFileVerdict::kBadMacroBlock;
  }
  return ProfileFileVerdict::kTaken;
}

int CProfileFiles::LoadProfileFile(std::u16string_view name) {
  if (!ProfileValid()) return 0;
  // Each profile saves to the file of its own name: a file that is another
  // profile's already would have two profiles overwrite each other's file.
  for (int q = 0; q < kProfileCount; ++q) {
    if (q != profile_ && !name.empty() && ProfileName(q) == name) {
      messages_.ShowMessage(kMsgSaveEachProfile);
      return -1;
    }
  }
  const auto path = ProfileFilePath(name);
  if (!path) return 0;
  ProfileFileImage image;
  const long long got = ReadImage(files_, *path, image);
  switch (JudgeProfileFile(image, got)) {
    case ProfileFileVerdict::kTaken:
      break;
    case ProfileFileVerdict::kBadMacroBlock:
      messages_.ShowMessage(kMsgBadFileFormat);
      return -1;
    default:
      return 0;
  }

  // What the computer keeps for the profile, value by value as far as the
  // file reaches: a loaded profile never keeps another profile's programs.
  for (int t = 1; t <= static_cast<int>(ProfileFileImage::kLaunchSlots); ++t) {
    const ProfileFileImage::LaunchSlot& slot = image.launch[t - 1];
    ApplyTextField(store_, LaunchDisplayName(profile_, t), image, slot.name, got);
    ApplyTextField(store_, LaunchPathName(profile_, t), image, slot.path, got);
  }
  ApplySwitchWord(store_, XYSwitchName(profile_), image, image.xySwitch, got);
  ApplySwitchWord(store_, LinkSwitchName(profile_), image, image.linkSwitch, got);
  ApplyTextField(store_, LinkPathName(profile_), image, image.linkPath, got);

  const int base = ProfileBase(profile_);
  for (int i = 0; i < kProfileBlockSize; ++i) trevi_.SetCell(base + i, image.profileArea[i]);
  for (int k = 0; k < MacroSlotBank::kSlots; ++k) {
    if (IsErasedMacroBlock(image.macroBlocks[k])) continue;  // its slot keeps its macro
    *blocks_.Allocate(k) = image.macroBlocks[k];
    blocks_.SetState(k, kSlotChanged);
  }
  return 1;
}

int CProfileFiles::SaveProfileFile(std::u16string_view name) {
  if (!ProfileValid()) return 0;
  const auto path = ProfileFilePath(name);
  if (!path) return 0;
  if (!files_.Exists(*path)) return CreateProfileFile(name);

  // The new file is built whole in memory from the old one, so a failure
  // while writing leaves the old file as it was.
  ProfileFileImage image;
  const long long got = ReadImage(files_, *path, image);
  if (got < static_cast<long long>(ProfileFileImage::kHeaderSize) || !image.HasMagic()) return 0;
  image.SetDeclaredLength(ProfileFileImage::kDeclaredLength);

  const int base = ProfileBase(profile_);
  for (int i = 0; i < kProfileBlockSize; ++i) {
    image.profileArea[i] = static_cast<uint8_t>(trevi_.CellValue(base + i) & 0xFF);
  }
  // Blocks that did not change keep what the file holds.
  for (int k = 0; k < MacroSlotBank::kSlots; ++k) {
    const MacroBlock* block = blocks_.Block(k);
    if (blocks_.State(k) == kSlotChanged && block) image.macroBlocks[k] = *block;
  }
  FillStoreFields(image);

  // A file that cannot be created at all is the caller's to report
  // (message 3); "Failed to write!" is for a write that broke off.
  if (const WriteStatus status = ReplaceFile(files_, *path, image.Bytes()); status != WriteStatus::kWritten) {
    if (status == WriteStatus::kFailed) messages_.ShowMessage(kMsgWriteFailed);
    return 0;
  }
  if (list_.Current() != name) list_.ReplaceSelected(name);
  return 1;
}

int CProfileFiles::CreateProfileFile(std::u16string_view name) {
  if (!ProfileValid()) return 0;
  const auto path = ProfileFilePath(name);
  if (!path) return 0;

  ProfileFileImage image;  // header: magic, 2432, reserved 0
  FillSettings(image);
  SetNamePart(image.profileArea + kOffNameLength, name);
  for (int k = 0; k < MacroSlotBank::kSlots; ++k) {
    if (blocks_.State(k) == kSlotNotLoaded) {
      MacroBlock* block = blocks_.Allocate(k);
      if (trevi_.ReadMacroBlock(MacroBlockNumber(profile_, k), block->Bytes())) {
        blocks_.SetState(k, kSlotLoaded);
      } else {
        std::fill(block->Bytes().begin(), block->Bytes().end(), uint8_t{0xFF});
      }
    }
    if (const MacroBlock* block = blocks_.Block(k)) image.macroBlocks[k] = *block;
  }
  FillStoreFields(image);

  // A file that cannot be created at all is the caller's to report
  // (message 3); "Failed to write!" is for a write that broke off.
  if (const WriteStatus status = ReplaceFile(files_, *path, image.Bytes()); status != WriteStatus::kWritten) {
    if (status == WriteStatus::kFailed) messages_.ShowMessage(kMsgWriteFailed);
    return 0;
  }
  list_.Select(name);
  return 1;
}

int CProfileFiles::EnsureProfileFile() {
  if (!ProfileValid()) return 0;
  const std::u16string name = ProfileNameFromCells(trevi_, profile_);
  if (name.empty()) return 1;
  const auto path = ProfileFilePath(name);
  if (path && files_.Exists(*path)) return 1;
  if (!path || !CreateProfileFile(name)) {
    messages_.ShowMessage(kMsgSaveEachProfile);
    return 0;
  }
  return 1;
}

int CProfileFiles::RenameProfile(std::u16string_view nameEdit) {
  if (!ProfileValid()) return 0;
  const std::u16string newName(TakeChars(nameEdit, kNameEditChars));
  const std::u16string oldName = ProfileName(profile_);
  if (newName == oldName) return 1;
  if (newName.empty()) return 0;
  const auto newPath = ProfileFilePath(newName);
  if (!newPath) return 0;

  // Another profile's file is never taken over, also when this profile has
  // no file of its own; a change of letter case only is the same file.
  const auto oldPath = ProfileFilePath(oldName);
  if (files_.Exists(*newPath) && !(oldPath && files_.SameFile(*oldPath, *newPath))) return 0;
  std::vector<uint8_t> bytes;
  if (!oldPath || files_.Read(*oldPath, ProfileFileImage::kSize, bytes) < 0) {
    SetProfileName(profile_, newName);
    return 1;
  }

  constexpr size_t kNamePartOffset = ProfileFileImage::kHeaderSize + kOffNameLength;
  bytes.resize(std::max(bytes.size(), kNamePartOffset + kProfileNameSize), 0);
  SetNamePart(bytes.data() + kNamePartOffset, newName);
  if (ReplaceFile(files_, *oldPath, bytes) != WriteStatus::kWritten) return 0;
  if (!files_.Rename(*oldPath, *newPath, false)) return 0;

  list_.Remove(oldName);
  list_.Select(newName);
  SetProfileName(profile_, newName);
  StoreProfileNameCells(trevi_, profile_, newName);
  return 1;
}

std::optional<std::u16string> CProfileFiles::FreeProfileName(std::u16string_view base) const {
  if (folder_.empty() || base.empty()) return std::nullopt;
  auto isFree = [this](const std::u16string& candidate) {
    const auto path = ProfileFilePath(candidate);
    return path && !files_.Exists(*path);
  };
  auto numbered = [](std::u16string_view stem, int n) {
    std::u16string name(stem);
    name += u'_';
    for (char c : std::to_string(n)) name.push_back(static_cast<char16_t>(c));
    return name;
  };

  // "S_n" with n > 0 goes on from n + 1.
  const size_t underscore = base.rfind(u'_');
  if (underscore != std::u16string_view::npos && underscore + 1 < base.size()) {
    const std::u16string_view digits = base.substr(underscore + 1);
    if (std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
      long long n = 0;
      for (char16_t c : digits) {
        n = n * 10 + (c - u'0');
        if (n > kLastFreeNameNumber) break;
      }
      if (n > 0) {
        const std::u16string_view stem = base.substr(0, underscore);
        for (long long i = n + 1; i <= kLastFreeNameNumber; ++i) {
          std::u16string candidate = numbered(stem, static_cast<int>(i));
          if (isFree(candidate)) return candidate;
        }
        return std::nullopt;
      }
    }
  }
  const std::u16string plain(base);
  if (isFree(plain)) return plain;
  for (int i = 1; i <= kLastFreeNameNumber; ++i) {
    std::u16string candidate = numbered(base, i);
    if (isFree(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::u16string> CProfileFiles::NewProfileName() {
  if (!ProfileValid()) return std::nullopt;
  auto name = FreeProfileName(kNewProfileBase);
  if (name) SetProfileName(profile_, *name);
  return name;
}

std::optional<std::u16string> CProfileFiles::DuplicateProfileName() {
  if (!ProfileValid()) return std::nullopt;
  const std::u16string current = list_.Current();
  if (current.empty()) {
    messages_.ShowMessage(kMsgNoSelectedItem);
    return std::nullopt;
  }
  auto name = FreeProfileName(current);
  if (name) SetProfileName(profile_, *name);
  return name;
}

int CProfileFiles::DeleteProfile() {
  const std::u16string current = list_.Current();
  if (current.empty() || list_.Find(current) < 0) return 0;
  const auto path = ProfileFilePath(current);
  if (!path) return 0;
  list_.Remove(current);
  if (!files_.Remove(*path)) return 0;
  list_.ClearCurrent();
  return 1;
}

int CProfileFiles::ExportProfile(const fs::path& destination) {
  if (destination.empty()) return 0;
  const std::u16string current = list_.Current();
  const auto path = current.empty() ? std::nullopt : ProfileFilePath(current);
  if (!path) {
    messages_.ShowMessage(kMsgNoSelectedItem);
    return 0;
  }
  if (!CopyReplacing(files_, *path, destination)) {
    messages_.ShowMessage(kMsgWriteFailed);
    return 0;
  }
  return 1;
}

int CProfileFiles::ImportProfile(const fs::path& chosenFile) {
  std::u16string fileName;
  try {
    fileName = chosenFile.filename().u16string();
  } catch (...) {
    return 0;  // a file name with no UTF-16 form cannot be a profile name
  }
  const auto name = ProfileNameFromFileName(fileName);
  if (!name) return 0;
  const auto path = ProfileFilePath(*name);
  if (!path || files_.Exists(*path)) return 0;
  // Copied beside its place first, so a failed copy leaves no partial profile.
  const fs::path temp = TemporaryPathFor(*path);
  if (!files_.Copy(chosenFile, temp, true) || !files_.Rename(temp, *path, false)) {
    files_.Remove(temp);
    return 0;
  }
  list_.Add(*name);
  return 1;
}

}  // namespace pelmo
