#pragma once
// The value names the hook library reads, as rows of 40 narrow characters.
// The library reads the per-user key through the platform's narrow-character
// interface, so it keeps narrow copies of the application's names; the
// blackboard names are narrowed from the application's own constants, the
// per-profile rows are built the same way as the application's tables.

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/registry_names.h"

namespace pelmo::hook {

constexpr int kNameWidth = 40;  // characters per row, terminator included
using NarrowName = std::array<char, kNameWidth>;

// Narrows an ASCII name at compile time; a name that is not ASCII or does not
// fit a row fails the build (the thrown expression is not a constant).
constexpr NarrowName Narrow(std::u16string_view name) {
  NarrowName row{};
  if (name.size() >= static_cast<size_t>(kNameWidth)) throw "value name too long";
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == 0 || name[i] > 0x7E) throw "value name not ASCII";
    row[i] = static_cast<char>(name[i]);
  }
  return row;
}

inline constexpr NarrowName kProcessHandleA = Narrow(kProcessHandle);
inline constexpr NarrowName kCurrentDialogA = Narrow(kCurrentDialog);
inline constexpr NarrowName kConfigureHandleA = Narrow(kConfigureHandle);
inline constexpr NarrowName kLedEditHandleA = Narrow(kLedEditHandle);
inline constexpr NarrowName kMacroEditHandleA = Narrow(kMacroEditHandle);
inline constexpr NarrowName kMacroRecordStartA = Narrow(kMacroRecordStart);
inline constexpr NarrowName kOsdHandleA = Narrow(kOsdHandle);

namespace detail {
struct RowBuilder {
  NarrowName row{};
  int length = 0;
  constexpr RowBuilder& Text(std::string_view text) {
    for (char c : text) row[length++] = c;
    return *this;
  }
  constexpr RowBuilder& Number(int n) {
    if (n >= 10) row[length++] = static_cast<char>('0' + n / 10);
    row[length++] = static_cast<char>('0' + n % 10);
    return *this;
  }
};
template <int N, typename Make>
constexpr std::array<NarrowName, N> MakeTable(Make make) {
  std::array<NarrowName, N> table{};
  for (int i = 0; i < N; ++i) table[i] = make(i).row;
  return table;
}
}  // namespace detail

// Row profile * 12 + slot - 1: "PF<p>T<t> AP".
inline constexpr auto kLaunchPathNamesA = detail::MakeTable<kLaunchRowCount>([](int row) {
  return detail::RowBuilder{}.Text("PF").Number(row / 12).Text("T").Number(row % 12 + 1).Text(" AP");
});
// Row profile: the link values count profiles from 1.
inline constexpr auto kLinkPathNamesA = detail::MakeTable<kProfileCount>([](int p) {
  return detail::RowBuilder{}.Text("UI PF").Number(p + 1).Text(" Link");
});
inline constexpr auto kLinkSwitchNamesA = detail::MakeTable<kProfileCount>([](int p) {
  return detail::RowBuilder{}.Text("Enable PF").Number(p + 1).Text(" Link");
});

// The value under which the window in front publishes its handle, by
// `Current Dialog` code; nullptr for codes that are not routed.
const char* HandleNameForDialogA(int32_t currentDialog);

}  // namespace pelmo::hook
