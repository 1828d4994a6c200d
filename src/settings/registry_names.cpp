/*
 * Builds the value names of the per-user key at compile time as fixed tables of zero-filled UTF-16
 * rows, one table per kind of name, and hands out views into them by row. It also maps dialog
 * codes to the value holding the front window's handle, and deletes one profile's values through a
 * CRegistryStore. RowBuilder appends text and small decimal numbers to a zero-filled row.
 * MakeTable calls a lambda once per row index. RowAt turns a row into a view that ends at its
 * first zero unit.
 */
#include "settings/registry_names.h"

#include <span>
#include <string>

#include "settings/registry_store.h"

namespace pelmo {
namespace {

using NameRow = std::array<char16_t, kValueNameWidth>;

// Builds one row from text pieces and decimal numbers at compile time.
struct RowBuilder {
  // Zero-filled so every unit after the written text is a terminator, which RowAt relies on.
  // Nothing checks the bounds, so each built name must stay under kValueNameWidth units.
  NameRow row{};
  int length = 0;
  constexpr RowBuilder& Text(std::u16string_view text) {
    for (char16_t c : text) row[length++] = c;
    return *this;
  }
  // Handles 0 to 99 only: 12 gives "12" and 3 gives "3". The tables pass at most kProfileCount.
  constexpr RowBuilder& Number(int n) {
    if (n >= 10) row[length++] = static_cast<char16_t>(u'0' + n / 10);
    row[length++] = static_cast<char16_t>(u'0' + n % 10);
    return *this;
  }
};

// N is the row count; row i is the row of the RowBuilder that make(i) returns.
template <int N, typename Make>
constexpr std::array<NameRow, N> MakeTable(Make make) {
  std::array<NameRow, N> table{};
  for (int i = 0; i < N; ++i) table[i] = make(i).row;
  return table;
}

// Row 13 gives 13 / 12 = 1 and 13 % 12 + 1 = 2, so "PF1T2 AP". LaunchRow(1, 2) yields the same row
// 13.
constexpr auto kLaunchPathNames = MakeTable<kLaunchRowCount>([](int row) {
  return RowBuilder{}.Text(u"PF").Number(row / 12).Text(u"T").Number(row % 12 + 1).Text(u" AP");
});
constexpr auto kLaunchDisplayNames = MakeTable<kLaunchRowCount>([](int row) {
  return RowBuilder{}.Text(u"PF").Number(row / 12).Text(u"T").Number(row % 12 + 1).Text(
      u" AP Name");
});
// The link values count profiles from 1, the others from 0.
constexpr auto kLinkPathNames = MakeTable<kProfileCount>([](int p) {
  // Profile 0 gives "UI PF1 Link".
  return RowBuilder{}.Text(u"UI PF").Number(p + 1).Text(u" Link");
});
constexpr auto kLinkSwitchNames = MakeTable<kProfileCount>([](int p) {
  return RowBuilder{}.Text(u"Enable PF").Number(p + 1).Text(u" Link");
});
constexpr auto kXYSwitchNames = MakeTable<kProfileCount>([](int p) {
  // Profile 0 gives "PF0 X-Y DPI Enabled"; this name counts from 0, unlike the link names.
  return RowBuilder{}.Text(u"PF").Number(p).Text(u" X-Y DPI Enabled");
});
constexpr auto kShownProfileNames = MakeTable<kProfileCount>([](int p) {
  return RowBuilder{}.Text(u"PF").Number(p).Text(u" Name");
});

// The returned view points into a static table, so it stays valid for the life of the program. A
// negative or too-large row gives an empty view rather than a failure.
std::u16string_view RowAt(std::span<const NameRow> table, int row) {
  if (row < 0 || static_cast<size_t>(row) >= table.size()) return {};
  const NameRow& r = table[static_cast<size_t>(row)];
  return std::u16string_view(r.data(), std::char_traits<char16_t>::length(r.data()));
}

}  // namespace

// A linear search. Codes without a route, such as kDialogButtonAssign or kDialogPower, give an
// empty view.
std::u16string_view HandleNameForDialog(int32_t currentDialog) {
  for (const DialogRoute& r : kDialogRoutes) {
    if (r.code == currentDialog) return r.handleName;
  }
  return {};
}

// Slots count from 1. Profile 4, slot 12 gives 4 * 12 + 11 = 59, the last of the 60 rows.
int LaunchRow(int profile, int slot) {
  if (profile < 0 || profile >= kProfileCount || slot < 1 || slot > kLaunchSlotsPerProfile) {
    return -1;
  }
  return profile * kLaunchSlotsPerProfile + slot - 1;
}

std::u16string_view LaunchPathName(int row) { return RowAt(kLaunchPathNames, row); }
std::u16string_view LaunchDisplayName(int row) { return RowAt(kLaunchDisplayNames, row); }
std::u16string_view LinkPathName(int profile) { return RowAt(kLinkPathNames, profile); }
std::u16string_view LinkSwitchName(int profile) { return RowAt(kLinkSwitchNames, profile); }
std::u16string_view XYSwitchName(int profile) { return RowAt(kXYSwitchNames, profile); }
std::u16string_view ShownProfileName(int profile) { return RowAt(kShownProfileNames, profile); }

// Every name is tried even after a failure, so one failing delete does not keep the others.
bool DeleteProfileLinks(CRegistryStore& store, int profile) {
  if (profile < 0 || profile >= kProfileCount) return false;
  bool allGone = true;
  auto remove = [&](std::u16string_view name) {
    // A missing key also sets kRegNotFound in Open, so a profile with nothing stored reports true.
    if (!store.DeleteValue(name) && store.LastError() != kRegNotFound) allGone = false;
  };
  // Twelve slots with two names each make 24 deletes, plus the three below; each delete opens and
  // closes the key.
  for (int slot = 1; slot <= kLaunchSlotsPerProfile; ++slot) {
    remove(LaunchPathName(profile, slot));
    remove(LaunchDisplayName(profile, slot));
  }
  remove(LinkPathName(profile));
  remove(LinkSwitchName(profile));
  remove(XYSwitchName(profile));
  return allGone;
}

}  // namespace pelmo
