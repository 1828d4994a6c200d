/*
 * Keeps the interface texts in flat, fixed-width UTF-16 arrays: the numbered tables laid end to
 * end in units_, the named labels in labels_, and the font records in fonts_. Compile-time offsets
 * locate each table's block, and every row read or write is range-checked before it is used.
 * CopyIntoRow and TerminatedView keep the row format of zero-terminated text inside a fixed width.
 * LoadDefaultTexts clears and refills everything, then bumps the generation so copies elsewhere
 * refresh.
 */
#include "settings/ui_texts.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "settings/ui_text_defaults.h"

namespace pelmo {
namespace {

// Offsets are running sums of rows * width. Tooltips take 64 * 256 = 16384 units, so messages
// start at 16384 and extra text at 16384 + 22 * 200 = 20784.
constexpr std::array<int, kTextTableCount> MakeOffsets() {
  std::array<int, kTextTableCount> offsets{};
  int offset = 0;
  for (int t = 0; t < kTextTableCount; ++t) {
    offsets[t] = offset;
    offset += kTextTableShapes[t].rows * kTextTableShapes[t].width;
  }
  return offsets;
}
constexpr std::array<int, kTextTableCount> kOffsets = MakeOffsets();

constexpr bool ShapesInIdOrder() {
  for (int t = 0; t < kTextTableCount; ++t) {
    if (static_cast<int>(kTextTableShapes[t].id) != t) return false;
  }
  return true;
}
// Offsets and RowPointer index kTextTableShapes by the enum value, so an array out of enum order
// would give every table the wrong shape.
static_assert(ShapesInIdOrder(), "kTextTableShapes is indexed by TextTableId");

// Copies text into a fixed row, cut to width - 1 units, the rest cleared. A
// text ends at its first zero unit, as the row's reader sees it, so nothing
// hides behind the terminator.
void CopyIntoRow(char16_t* row, int width, std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));
  // Width - 1 keeps room for the terminator. With width 10 and a 12-unit text, 9 units are copied
  // and unit 9 becomes zero.
  const size_t n = std::min(text.size(), static_cast<size_t>(width - 1));
  std::copy_n(text.data(), n, row);
  std::fill(row + n, row + width, u'\0');
}

std::u16string_view TerminatedView(const char16_t* row, int width) {
  size_t n = 0;
  while (n < static_cast<size_t>(width) && row[n] != u'\0') ++n;
  return std::u16string_view(row, n);
}

}  // namespace

CUiTexts::CUiTexts() { LoadDefaultTexts(); }

char16_t* CUiTexts::RowPointer(TextTableId table, int row) {
  // Shares the const overload's range checks; the const_cast only undoes the const this call
  // added.
  return const_cast<char16_t*>(static_cast<const CUiTexts*>(this)->RowPointer(table, row));
}

const char16_t* CUiTexts::RowPointer(TextTableId table, int row) const {
  const int t = static_cast<int>(table);
  if (t < 0 || t >= kTextTableCount) return nullptr;
  const TextTableShape& s = kTextTableShapes[t];
  if (row < 0 || row >= s.rows) return nullptr;
  // For example, kMessages row 3 starts at 16384 + 3 * 200 = 16984.
  return units_.data() + kOffsets[t] + row * s.width;
}

std::u16string_view CUiTexts::Row(TextTableId table, int row) const {
  const char16_t* p = RowPointer(table, row);
  if (p == nullptr) return {};
  return TerminatedView(p, ShapeOf(table).width);
}

bool CUiTexts::SetRow(TextTableId table, int row, std::u16string_view text) {
  char16_t* p = RowPointer(table, row);
  if (p == nullptr) return false;
  CopyIntoRow(p, ShapeOf(table).width, text);
  return true;
}

const FontRecord& CUiTexts::Font(int index) const {
  // Falls back to record 0 rather than failing, so the returned reference is always valid.
  if (index < 0 || index >= kFontCount) index = 0;
  return fonts_[index];
}

std::u16string_view CUiTexts::FontFace(int index) const {
  return TerminatedView(Font(index).face, kFontFaceWidth);
}

bool CUiTexts::SetFont(int index, std::u16string_view face, int32_t height, int32_t width,
                       int32_t weight) {
  if (index < 0 || index >= kFontCount) return false;
  FontRecord& f = fonts_[index];
  CopyIntoRow(f.face, kFontFaceWidth, face);
  f.height = height;
  f.width = width;
  f.weight = weight;
  return true;
}

void CUiTexts::LoadDefaultTexts() {
  units_.fill(u'\0');
  for (int i = 0; i < kFontCount; ++i) {
    // Zeroes every byte of the record first, so SameContent's memcmp finds equal records equal.
    std::memset(&fonts_[i], 0, sizeof fonts_[i]);
    const DefaultFont& d = kDefaultFonts[i];
    SetFont(i, d.face, d.height, d.width, d.weight);
  }
  for (const DefaultTable& table : kDefaultTables) {
    // Rows past table.count keep the zeros written by the fill above, and so read as empty.
    for (int r = 0; r < table.count; ++r) SetRow(table.id, r, table.rows[r]);
  }
  LoadDefaultLabels();
  ++generation_;
}

std::u16string FillInLabel(std::u16string_view text, std::u16string_view value) {
  constexpr std::u16string_view kMark = u"%1";
  std::u16string out;
  size_t from = 0;
  bool filled = false;
  // Each pass copies the text before a mark, then value. "Level %1 of %1" with "3" gives "Level 3
  // of 3", and "Level" with "3" gives "Level 3".
  for (size_t at = text.find(kMark); at != std::u16string_view::npos; at = text.find(kMark, from)) {
    out.append(text.substr(from, at - from));
    out.append(value);
    from = at + kMark.size();
    filled = true;
  }
  out.append(text.substr(from));
  if (!filled && !value.empty()) {
    if (!out.empty()) out.push_back(u' ');
    out.append(value);
  }
  return out;
}

std::u16string_view UiLabelKey(UiLabel label) {
  const int i = static_cast<int>(label);
  if (i < 0 || i >= kUiLabelCount) return {};
  return kDefaultLabels[i].key;
}

UiLabel UiLabelByKey(std::u16string_view key) {
  for (const DefaultLabel& d : kDefaultLabels) {
    // Linear search; if two entries share a key, the first one wins.
    if (d.key == key) return d.id;
  }
  return UiLabel::kCount;
}

std::u16string_view CUiTexts::Label(UiLabel label) const {
  const int i = static_cast<int>(label);
  if (i < 0 || i >= kUiLabelCount) return {};
  return TerminatedView(labels_.data() + i * kUiLabelWidth, kUiLabelWidth);
}

bool CUiTexts::SetLabel(UiLabel label, std::u16string_view text) {
  const int i = static_cast<int>(label);
  if (i < 0 || i >= kUiLabelCount) return false;
  CopyIntoRow(labels_.data() + i * kUiLabelWidth, kUiLabelWidth, text);
  return true;
}

void CUiTexts::LoadDefaultLabels() {
  for (const DefaultLabel& d : kDefaultLabels) SetLabel(d.id, d.english);
}

bool CUiTexts::SameContent(const CUiTexts& other) const {
  // Generation is left out, so two states with the same texts compare equal even after different
  // refills.
  return std::memcmp(fonts_.data(), other.fonts_.data(), sizeof fonts_) == 0 &&
         units_ == other.units_ && labels_ == other.labels_;
}

std::vector<std::u16string_view> TableRows(const CUiTexts& texts, TextTableId table) {
  std::vector<std::u16string_view> rows;
  const int t = static_cast<int>(table);
  if (t < 0 || t >= kTextTableCount) return rows;
  rows.reserve(static_cast<size_t>(kTextTableShapes[t].rows));
  for (int r = 0; r < kTextTableShapes[t].rows; ++r) rows.push_back(texts.Row(table, r));
  return rows;
}

CUiTexts& UiTexts() {
  // Built on first call, already holding the defaults, and kept until the process exits.
  static const std::unique_ptr<CUiTexts> texts = std::make_unique<CUiTexts>();
  return *texts;
}

}  // namespace pelmo
