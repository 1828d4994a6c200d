#pragma once
// File-dialog filters are written the way users read them, "Name|*.ext|...||";
// the system's open and save dialogs want the same text with every '|' turned
// into a NUL and a double NUL at the end.

#include <string>

namespace pelmo {

inline constexpr char16_t kProfileFileFilter[] =
    u"Mouse Profile Files (*.pf)|*.pf|All Files (*.*)|*.*||";
inline constexpr char16_t kMacroFileFilter[] =
    u"Mouse Macro Files (*.mac)|*.mac|All Files (*.*)|*.*||";
inline constexpr char16_t kProgramFileFilter[] =
    u"Application Files (*.exe)|*.exe|Application Files (*.com)|*.com|"
    u"Application Files (*.bat)|*.bat|All Files (*.*)|*.*||";

inline constexpr char16_t kProfileFileExtension[] = u"PF";
inline constexpr char16_t kMacroFileExtension[] = u"MAC";
inline constexpr char16_t kProgramFileExtension[] = u"EXE";

// Returns the filter in the system form: pairs of NUL-terminated texts and one
// more NUL. A filter whose pairs are incomplete (an odd number of parts) loses
// the unpaired last part, because the dialog would read a name without a
// pattern. The result always ends in two NULs, also for an empty filter.
std::u16string SystemFileFilter(std::u16string_view pipeSeparated);

}  // namespace pelmo
