// Every dialog of the configuration page meets every fault of the mouse, and
// the user then closes it each way: Pelmo.exe under Wine on the virtual
// mouse, driven with real clicks and keys, checked through the mouse's
// memory and transfer trace, the profile file and the message boxes.
//
// A cell is one run: the user opens the dialog and makes an edit (tried on
// the mouse where the dialog can try it), the fault strikes, the user clicks
// OK, OK and then the main window's Apply, or Cancel, and the fault clears.
// The cell ends in what the user can see:
//   SAVED    the mouse committed the edit (for Apply, its profile file holds
//            it too; for the macro editor, its macro file holds it);
//   PENDING  Apply on the main window is on, and a later Apply saves the edit;
//   TOLD     a message box said something went wrong;
//   UNDONE   (Cancel) committed memory unchanged and the tried value no
//            longer runs on the mouse;
//   UNSEEN   (Cancel, answers lost) the restoring live commands were lost on
//            the way: they carry no answer, so Pelmo cannot see it; the
//            mouse's stored settings are intact and run again at its next
//            power-up;
//   FAIL     the edit vanished without a word, a Cancel left the tried value
//            running without a word or committed it, or a profile the user did
//            not edit changed.
// The whole matrix is printed so that it can be pasted into a note.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/pelmo_process_win32.h"
#include "macros/macro_file.h"
#include "macros/macro_script.h"
#include "platform/ui_driver_win32.h"
#include "sim/control_channel.h"
#include "sim/control_channel_win32.h"

namespace {

using pelmo::CVirtualMouseControl;
using pelmo::VirtualTransfer;
using pelmo_test::DataFolder;
using pelmo_test::FindProcessWindow;
using pelmo_test::FindProcessWindowWhere;
using pelmo_test::ItemText;
using pelmo_test::OnConfigurationPage;
using pelmo_test::Pelmo;
using pelmo_test::WaitFor;
using pelmo_test::WindowClass;
using pelmo_test::WindowSize;
using Bytes = std::vector<uint8_t>;

constexpr int kProfileCount = 5;
constexpr int kProfileBytes = 0x80;
constexpr int kFileHeader = 6;  // a profile file holds the profile's bytes after six bytes of its own
constexpr int kApplyMain = 1013;
constexpr int kDialogApply = 1729;
constexpr UINT kWmUiNotify = 0x9101;
constexpr int kLostCommands = 20;  // two writes' worth of passes: the next commands fail
constexpr int kButtonSlot = 3;
constexpr wchar_t kStoreKey[] = L"Software\\Pelmo";

int ProfileBase(int p) { return 0x100 + p * kProfileBytes; }

std::filesystem::path ProfileFile() { return DataFolder() / L"Profile#1.PF"; }
std::filesystem::path MacroFile() { return DataFolder() / L"NewMacro.Mac"; }

Bytes FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Narrow(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out += c < 128 && c >= 32 ? static_cast<char>(c) : ' ';
  return out;
}

void WriteStoreNumber(const wchar_t* name, DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kStoreKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0) return;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

int32_t ReadStoreNumber(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kStoreKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != 0) return -2;
  return static_cast<int32_t>(value);
}

// A real click in the middle of a control. The skinned buttons light up on
// the first move over them; the press follows once that has been drawn.
void ClickControl(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RECT r{};
  GetWindowRect(item, &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(dialog, &p);
  pelmo::test::MoveMouseTo(dialog, p.x, p.y);
  pelmo::test::Observe(250);
  pelmo::test::Click(dialog, p.x, p.y);
  pelmo::test::Observe(150);
}

// A key pressed and released as a hand does, so the capture fields see both.
void Press(WORD vk) {
  pelmo::test::Key(vk, true);
  Sleep(90);
  pelmo::test::Key(vk, false);
  Sleep(90);
}

void Type(const char* text) {
  for (const char* c = text; *c; ++c) pelmo::test::Tap(static_cast<WORD>(VkKeyScanA(*c) & 0xFF));
}

// The texts of a message box's static controls.
std::wstring BoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM p) -> BOOL {
        wchar_t s[512] = {};
        if (_wcsicmp(WindowClass(child).c_str(), L"Static") == 0 && GetWindowTextW(child, s, 512) > 0) {
          auto* out = reinterpret_cast<std::wstring*>(p);
          if (!out->empty()) *out += L" ";
          *out += s;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

// ---------------------------------------------------------------------------
// One run of Pelmo for one cell.

enum class Action { Ok, Apply, Cancel };
const char* ActionName(Action a) { return a == Action::Ok ? "OK" : a == Action::Apply ? "Apply" : "Cancel"; }

class Session {
 public:
  // Starts Pelmo hidden, lets `prepare` set up the mouse, shows page 3.
  bool Start(const std::function<void(Session&)>& prepare) {
    std::error_code ignored;
    std::filesystem::remove(ProfileFile(), ignored);
    std::filesystem::remove(MacroFile(), ignored);
    WriteStoreNumber(L"PF0 X-Y DPI Enabled", 0);
    pelmo_.emplace(L"-AUTOMATION");
    if (!pelmo_->Started() || !WaitFor([&] { return (window_ = pelmo_->Window()) != nullptr; })) return false;
    control_.emplace(pelmo::ConnectVirtualMouseControl(pelmo::VirtualMouseControlPipeName(pelmo_->Id()), 10000));
    if (!control_->MouseCount().has_value()) return false;
    if (prepare) prepare(*this);
    PostMessageW(window_, WM_COMMAND, pelmo_test::kCmdShow, 0);
    if (!WaitFor([&] { return OnConfigurationPage(window_); })) return false;
    // The profile file is written once the page has read the profile.
    WaitFor([&] { return std::filesystem::exists(ProfileFile()); }, 5000);
    pelmo::test::BringToFront(window_);
    pelmo::test::Observe(300);
    return true;
  }
  ~Session() {
    // Whatever a cell left behind, the mouse answers again before Pelmo exits.
    if (control_) {
      control_->ReleaseHung(0);
      control_->InjectNoAnswer(0, 0);
      if (!control_->Plugged(0).value_or(true)) control_->Replug(0);
    }
    if (pelmo_) {
      for (int i = 0; i < 5; ++i) {
        HWND w = FindProcessWindowWhere(pelmo_->Id(), [&](HWND x) { return x != window_; });
        if (!w) break;
        PostMessageW(w, WM_CLOSE, 0, 0);
        Sleep(200);
      }
    }
    control_.reset();
    pelmo_.reset();
  }

  CVirtualMouseControl& Mouse() { return *control_; }
  HWND Window() const { return window_; }
  DWORD Pid() const { return pelmo_->Id(); }
  Bytes Committed(int address, int length) { return control_->PeekCommitted(0, address, length).value_or(Bytes{}); }
  std::vector<VirtualTransfer> Trace() { return control_->Trace(0).value_or(std::vector<VirtualTransfer>{}); }

  // The windows that belong to the dialog under test, never taken for a message.
  void Own(HWND w) { own_.push_back(w); }
  // A visible dialog-class window of Pelmo that is neither the main window
  // nor one of the dialog's own windows, and carries a text: a message box.
  HWND FindBox() {
    return FindProcessWindowWhere(Pid(), [&](HWND w) {
      if (w == window_ || WindowClass(w) != L"#32770") return false;
      for (HWND o : own_)
        if (o == w) return false;
      return !BoxText(w).empty();
    });
  }
  // Reads each message box that is up, then closes it with a click on its button.
  void CloseBoxes() {
    for (int i = 0; i < 4; ++i) {
      HWND box = FindBox();
      if (!box) return;
      messages_.push_back(BoxText(box));
      pelmo::test::BringToFront(box);
      const int button = GetDlgItem(box, IDOK) ? IDOK : IDCANCEL;
      if (GetDlgItem(box, button)) {
        ClickControl(box, button);
      } else {
        pelmo::test::Tap(VK_RETURN);
      }
      if (!WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 3000)) pelmo::test::Tap(VK_RETURN);
      WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 2000);
    }
  }
  // Waits up to ms for cond, closing (and keeping the text of) every message box on the way.
  bool Settle(const std::function<bool()>& cond, int ms) {
    return WaitFor([&] {
      CloseBoxes();
      return cond();
    }, ms);
  }
  const std::vector<std::wstring>& Messages() const { return messages_; }

  bool ApplyOn() { return IsWindowEnabled(GetDlgItem(window_, kApplyMain)) != FALSE; }
  // The user's click on the main window's Apply; true when something was committed.
  bool ClickMainApply(int waitMs) {
    const int commits = control_->Commits(0).value_or(-1);
    pelmo::test::BringToFront(window_);
    ClickControl(window_, kApplyMain);
    return Settle([&] { return control_->Commits(0).value_or(-1) > commits; }, waitMs);
  }

 private:
  std::optional<Pelmo> pelmo_;
  std::optional<CVirtualMouseControl> control_;
  HWND window_ = nullptr;
  std::vector<HWND> own_;
  std::vector<std::wstring> messages_;
};

// ---------------------------------------------------------------------------
// The dialogs.

// Where a dialog's edit lands in the mouse: `length` bytes at `offset` of
// profile 0 (both in its 0x80-byte area and in the running settings the
// live commands change).
struct Edit {
  int offset;
  Bytes value;
};

struct DialogCase {
  const char* name;
  std::function<void(Session&)> prepare;  // before the page reads the mouse
  std::function<HWND(Session&)> open;
  // Makes the edit and, where the dialog can, tries it on the mouse; false
  // when it could not be made.
  std::function<bool(Session&, HWND)> edit;
  std::optional<Edit> inMouse;  // none: the edit goes to a file only (the macro editor)
  int okId = IDOK;
  int cancelId = IDCANCEL;
};

HWND WaitForWindow(const std::function<HWND()>& find, int ms) {
  HWND found = nullptr;
  WaitFor([&] { return (found = find()) != nullptr; }, ms);
  return found;
}

// Clicks a main-window control until the dialog it opens is there.
HWND OpenFromMain(Session& s, int id, const std::function<HWND()>& find) {
  HWND dialog = nullptr;
  for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
    pelmo::test::BringToFront(s.Window());
    ClickControl(s.Window(), id);
    dialog = WaitForWindow(find, 4000);
  }
  if (dialog) {
    s.Own(dialog);
    pelmo::test::Observe(300);
  }
  return dialog;
}

// The live profile bytes sent so far: (offset, value) in order.
std::vector<std::pair<int, int>> LiveBytes(const std::vector<VirtualTransfer>& trace) {
  std::vector<std::pair<int, int>> out;
  for (const auto& t : trace) {
    const auto& b = t.bytes;
    if (t.direction == VirtualTransfer::Direction::Set && t.iface == pelmo::VirtualInterface::Command && b.size() >= 6 &&
        b[1] == 0xC4 && b[2] == 0x0F && b[3] == 0x00)
      out.emplace_back(b[4], b[5]);
  }
  return out;
}

bool LiveByteSent(Session& s, int offset, int value) {
  return WaitFor([&] {
    for (auto [o, v] : LiveBytes(s.Trace()))
      if (o == offset && v == value) return true;
    return false;
  }, 4000);
}

HWND FindButtonEditor(Session& s) {
  return FindProcessWindowWhere(s.Pid(), [&](HWND w) {
    const SIZE size = WindowSize(w);
    return WindowClass(w) == L"#32770" && size.cx == 540 && size.cy == 420;
  });
}

bool MacroFileHoldsTheRecording() {
  pelmo::MacroFileContents contents;
  const pelmo::MacroFileResult r = pelmo::ReadMacroFile(pelmo::DefaultFileAccess(), DataFolder(), u"NewMacro", contents);
  if (r.result < 0) return false;
  pelmo::MacroList list;
  pelmo::ReadScript(contents.block, list);
  const uint8_t codes[] = {0x04, 0x84, 0x05, 0x85};  // A down, A up, B down, B up
  if (list.Count() != 4) return false;
  for (int i = 0; i < 4; ++i)
    if (list.Lines()[i].code != codes[i]) return false;
  return true;
}

std::vector<DialogCase> Dialogs() {
  std::vector<DialogCase> out;
  // Level 1 of five, X and Y together, from 800 to 4000 counts per inch
  // (units of 50).
  out.push_back(DialogCase{
      "Sensitivity",
      [](Session& s) { s.Mouse().Poke(0, ProfileBase(0), {0x08, 0x2A, 0x40, 16, 16, 32, 32, 64, 64, 100, 100}); },
      [](Session& s) { return OpenFromMain(s, 1009, [&] { return FindProcessWindow(s.Pid(), L"Sensitivity"); }); },
      [](Session& s, HWND d) {
        ClickControl(d, 1830);
        pelmo::test::Tap(VK_END);
        for (int i = 0; i < 4; ++i) pelmo::test::Tap(VK_BACK);
        Type("4000");
        if (!WaitFor([&] { return ItemText(d, 1830) == L"4000"; }, 3000)) return false;
        ClickControl(d, kDialogApply);  // tried on the mouse
        return LiveByteSent(s, 3, 80) && LiveByteSent(s, 4, 80);
      },
      Edit{3, {80, 80}}});
  // Zone 1's colour from (0x40, 0, 0x60) to black, the square's bottom-right corner.
  out.push_back(DialogCase{
      "Lighting",
      [](Session& s) { s.Mouse().Poke(0, ProfileBase(0) + 12, {0x10, 0x20, 0x30, 0x00, 0x40, 0x00, 0x60}); },
      [](Session& s) { return OpenFromMain(s, 1012, [&] { return FindProcessWindow(s.Pid(), L"Lighting"); }); },
      [](Session& s, HWND d) {
        ClickControl(d, 1737);
        pelmo::test::Click(d, 328 + 255, 79 + 255);
        if (!WaitFor([&] { return IsWindowEnabled(GetDlgItem(d, kDialogApply)) != FALSE; }, 3000)) return false;
        ClickControl(d, kDialogApply);
        return LiveByteSent(s, 16, 0) && LiveByteSent(s, 18, 0);
      },
      Edit{16, {0, 0, 0}}});
  // The power-saving delay from code 7 to position 3 (code 6): a click on the thumb.
  out.push_back(DialogCase{
      "Power",
      [](Session& s) { s.Mouse().Poke(0, ProfileBase(0) + 79, {7, 52}); },
      [](Session& s) { return OpenFromMain(s, 1746, [&] { return FindProcessWindow(s.Pid(), L"Power"); }); },
      [](Session& s, HWND d) {
        RECT slider{};
        GetWindowRect(GetDlgItem(d, 1021), &slider);
        POINT thumb{slider.left + 7 + 82, slider.top + 10};
        ScreenToClient(d, &thumb);
        pelmo::test::Click(d, thumb.x, thumb.y);
        if (!WaitFor([&] { return IsWindowEnabled(GetDlgItem(d, kDialogApply)) != FALSE; }, 3000)) return false;
        ClickControl(d, kDialogApply);
        return LiveByteSent(s, 79, 6);
      },
      Edit{79, {6}}});
  // Slot 4 becomes the single key F5 (record 02 00 3E 00 00).
  out.push_back(DialogCase{
      "Button",
      nullptr,
      [](Session& s) { return OpenFromMain(s, 1047 + kButtonSlot, [&] { return FindButtonEditor(s); }); },
      [](Session& s, HWND d) {
        ClickControl(d, 1085);
        Press(VK_F5);
        if (!WaitFor([&] { return ItemText(d, 1819) == L"F5"; }, 3000)) return false;
        ClickControl(d, kDialogApply);
        return WaitFor([&] {
          for (const auto& t : s.Trace()) {
            const auto& b = t.bytes;
            if (t.direction == VirtualTransfer::Direction::Set && b.size() >= 9 && b[1] == 0xC4 && b[2] == 0x0E &&
                b[3] == kButtonSlot && b[4] == 0x02 && b[6] == 0x3E)
              return true;
          }
          return false;
        }, 4000);
      },
      Edit{0x13 + 5 * kButtonSlot, {0x02, 0x00, 0x3E, 0x00, 0x00}}, 1, 2});
  // A new macro recorded with the keys A and B.
  out.push_back(DialogCase{
      "Macro editor",
      nullptr,
      [](Session& s) { return OpenFromMain(s, 1011, [&] { return FindProcessWindow(s.Pid(), L"Macro Editor"); }); },
      [](Session&, HWND d) {
        pelmo::test::BringToFront(d);
        ClickControl(d, 1081);  // New
        ClickControl(d, 1113);  // RECORD
        if (!WaitFor([] { return ReadStoreNumber(L"Macro Record start") == 1; }, 3000)) return false;
        for (WORD vk : {WORD('A'), WORD('B')}) {
          pelmo::test::Key(vk, true);
          Sleep(120);
          pelmo::test::Key(vk, false);
          Sleep(120);
        }
        ClickControl(d, 1114);  // STOP
        // The fault comes after the editor has taken the recording, not
        // before the queued keys and clicks are read.
        return WaitFor([] { return ReadStoreNumber(L"Macro Record start") == 0; }, 3000);
      },
      std::nullopt});
  return out;
}

// ---------------------------------------------------------------------------
// The faults.

enum class FaultKind { Unplug, Hang, NoAnswer, Switch };

struct FaultCase {
  const char* name;
  FaultKind kind;
  std::function<void(Session&, HWND dialog)> inject;
  std::function<void(Session&)> clear;
};

std::vector<FaultCase> Faults() {
  return {
      {"unplug", FaultKind::Unplug, [](Session& s, HWND) { s.Mouse().Unplug(0); },
       [](Session& s) { s.Mouse().Replug(0); }},
      {"hang", FaultKind::Hang, [](Session& s, HWND) { s.Mouse().Hang(0, pelmo::VirtualInterface::Command); },
       [](Session& s) { s.Mouse().ReleaseHung(0); }},
      {"lost answers", FaultKind::NoAnswer, [](Session& s, HWND) { s.Mouse().InjectNoAnswer(0, kLostCommands); },
       [](Session& s) { s.Mouse().InjectNoAnswer(0, 0); }},
      // Another program's notice of a profile switch, routed to the dialog in front.
      {"profile switch", FaultKind::Switch, [](Session&, HWND d) { PostMessageW(d, kWmUiNotify, 0, 2); },
       [](Session&) {}},
  };
}

// ---------------------------------------------------------------------------
// What the mouse runs: the edited bytes of the running settings, followed
// through the live commands the mouse took (after the injection point, the
// first kLostCommands commands were lost and had no effect).
struct Running {
  Bytes bytes;          // the edited offsets' running values
  int reloadedTo = -1;  // the last profile a select command loaded, or -1
};

Running FollowRunning(const std::vector<VirtualTransfer>& trace, size_t faultAt, int lost, const Edit& edit,
                      const Bytes& original) {
  Running r{original};
  for (size_t i = 0; i < trace.size(); ++i) {
    const auto& t = trace[i];
    if (t.direction != VirtualTransfer::Direction::Set || t.iface != pelmo::VirtualInterface::Command || !t.ok) continue;
    if (i >= faultAt && lost > 0) {
      --lost;
      continue;
    }
    const auto& b = t.bytes;
    if (b.size() < 6 || b[1] != 0xC4) continue;
    const int n = static_cast<int>(edit.value.size());
    if (b[2] == 0x0F && b[3] == 0x00 && b[4] >= edit.offset && b[4] < edit.offset + n) r.bytes[b[4] - edit.offset] = b[5];
    if (b[2] == 0x0E && b.size() >= 9 && 0x13 + 5 * b[3] == edit.offset)
      for (int k = 0; k < 5 && k < n; ++k) r.bytes[k] = b[4 + k];
    if (b[2] == 0x07) {
      r.reloadedTo = b[3];
      if (b[3] == 0) r.bytes = original;
    }
  }
  return r;
}

// ---------------------------------------------------------------------------

struct Cell {
  std::string state;  // SAVED, PENDING, TOLD, UNDONE, UNSEEN, FAIL
  std::string reason;
};

std::string Join(const std::vector<std::wstring>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : " | ") + Narrow(t).substr(0, 60);
  return out;
}

Cell RunCell(const DialogCase& dialog, const FaultCase& fault, Action action) {
  Session s;
  // A start can meet the previous cell's Pelmo still on its way out; one more
  // try then finds the desktop free.
  bool started = s.Start(dialog.prepare);
  if (!started) {
    Sleep(2000);
    started = s.Start(dialog.prepare);
  }
  if (!started) return {"FAIL", "setup: no configuration page"};
  std::array<Bytes, kProfileCount> before;
  for (int p = 0; p < kProfileCount; ++p) before[p] = s.Committed(ProfileBase(p), kProfileBytes);
  if (dialog.inMouse) {
    const Edit& e = *dialog.inMouse;
    const Bytes committedEdit(before[0].begin() + e.offset, before[0].begin() + e.offset + e.value.size());
    if (committedEdit == e.value) return {"FAIL", "setup: the mouse held the edit already"};
  }
  const Bytes original =
      dialog.inMouse ? s.Mouse().Peek(0, ProfileBase(0) + dialog.inMouse->offset, dialog.inMouse->value.size()).value_or(Bytes{})
                     : Bytes{};
  s.Mouse().ClearTrace(0);

  HWND d = dialog.open(s);
  if (!d) return {"FAIL", "setup: the dialog did not open"};
  if (!dialog.edit(s, d)) return {"FAIL", "setup: the edit was not taken"};

  const size_t faultAt = s.Mouse().TraceCount(0).value_or(0);
  fault.inject(s, d);
  const auto injected = std::chrono::steady_clock::now();
  std::string did = ActionName(action);
  bool applyClicked = false;
  // An unplug closes the dialog at once; the other faults leave it for the user.
  if (fault.kind == FaultKind::Unplug) s.Settle([&] { return !IsWindow(d) || !IsWindowVisible(d); }, 5000);
  auto gone = [&] { return !IsWindow(d) || !IsWindowVisible(d); };
  if (gone()) {
    did = "dialog gone";
  } else {
    pelmo::test::BringToFront(d);
    ClickControl(d, action == Action::Cancel ? dialog.cancelId : dialog.okId);
    if (!s.Settle(gone, 25000)) did += ", dialog stayed 25 s";
  }
  if (action == Action::Apply && !gone()) did += " (no Apply)";
  if (action == Action::Apply && gone()) {
    if (s.Settle([&] { return s.ApplyOn(); }, 3000)) {
      applyClicked = true;
      if (!s.ClickMainApply(20000)) did += ", Apply: no commit";
    } else {
      did += ", Apply off";
    }
  }
  s.Settle([] { return false; }, 1000);
  const double faultSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - injected).count();

  // The fault clears, and the mouse is on the page again.
  fault.clear(s);
  const bool page = s.Settle([&] { return OnConfigurationPage(s.Window()); }, 25000);
  s.Settle([] { return false; }, 1500);  // the page finishes its load; a late message comes up
  const bool applyOn = s.ApplyOn();
  const bool told = !s.Messages().empty();

  std::array<Bytes, kProfileCount> after;
  for (int p = 0; p < kProfileCount; ++p) after[p] = s.Committed(ProfileBase(p), kProfileBytes);
  for (int p = 1; p < kProfileCount; ++p)
    if (after[p] != before[p]) return {"FAIL", "profile " + std::to_string(p + 1) + " changed in the mouse; " + did};

  char timing[64];
  std::snprintf(timing, sizeof timing, " [%.0f s]", faultSeconds);
  std::string note = did + timing + (page ? "" : ", no page after clearing") + (told ? "; msg: " + Join(s.Messages()) : "");

  auto committedHolds = [&] {
    if (!dialog.inMouse) return false;
    const Edit& e = *dialog.inMouse;
    return Bytes(after[0].begin() + e.offset, after[0].begin() + e.offset + e.value.size()) == e.value;
  };
  auto fileHolds = [&] {
    const Edit& e = *dialog.inMouse;
    const Bytes file = FileBytes(ProfileFile());
    if (file.size() < static_cast<size_t>(kFileHeader + e.offset + e.value.size())) return false;
    return Bytes(file.begin() + kFileHeader + e.offset, file.begin() + kFileHeader + e.offset + e.value.size()) == e.value;
  };

  if (action == Action::Cancel) {
    if (!dialog.inMouse) {
      // New makes the file at once; only the recording in it counts as saved.
      if (MacroFileHoldsTheRecording()) return {"FAIL", "Cancel saved the recording; " + note};
      return {told ? "TOLD" : "UNDONE", note};
    }
    if (after[0] != before[0]) return {"FAIL", "Cancel changed the committed profile; " + note};
    if (told) return {"TOLD", note};
    // A replug with power loss runs what was committed again.
    if (fault.kind == FaultKind::Unplug) return {"UNDONE", note + ", power loss restored"};
    const Running running = FollowRunning(s.Trace(), faultAt, fault.kind == FaultKind::NoAnswer ? kLostCommands : 0,
                                          *dialog.inMouse, original);
    const int profile = s.Mouse().RunningProfile(0).value_or(-1);
    if (profile != 0) return {"UNDONE", note + ", mouse runs profile " + std::to_string(profile + 1)};
    if (running.bytes != original) {
      if (fault.kind == FaultKind::NoAnswer) return {"UNSEEN", "the restore was lost unanswered, stored settings intact; " + note};
      return {"FAIL", "the tried value still runs, no message; " + note};
    }
    return {"UNDONE", note};
  }

  // OK and Apply.
  if (!dialog.inMouse) {
    if (MacroFileHoldsTheRecording()) return {"SAVED", note};
    return {told ? "TOLD" : "FAIL", (told ? "" : "the recording is gone, no message; ") + note};
  }
  if (committedHolds() && (action != Action::Apply || fileHolds())) return {"SAVED", note};
  if (applyOn) {
    // What the page holds: the user's Apply now that the mouse answers.
    if (!s.ClickMainApply(15000)) return {told ? "TOLD" : "FAIL", "Apply on, but a later Apply committed nothing; " + note};
    for (int p = 1; p < kProfileCount; ++p)
      if (s.Committed(ProfileBase(p), kProfileBytes) != before[p])
        return {"FAIL", "the later Apply changed profile " + std::to_string(p + 1) + "; " + note};
    const Edit& e = *dialog.inMouse;
    if (s.Committed(ProfileBase(0) + e.offset, e.value.size()) != e.value)
      return {told ? "TOLD" : "FAIL", "Apply on, but the later Apply did not save the edit; " + note};
    return {"PENDING", note};
  }
  if (told) return {"TOLD", note};
  if (committedHolds()) return {"FAIL", "committed, but the profile file lacks it; " + note};
  return {"FAIL", std::string(applyClicked ? "Apply ran, " : "") + "edit gone, Apply off, no message; " + note};
}

class DialogFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MOUSE", L"1");
    SetEnvironmentVariableW(L"PELMO_VIRTUAL_MICE", nullptr);
  }
};

// Optional filters for a quick look at a part of the matrix:
// PELMO_MATRIX_DIALOG / PELMO_MATRIX_FAULT (a name's start).
bool Selected(const char* variable, const char* name) {
  char want[64] = {};
  if (!GetEnvironmentVariableA(variable, want, sizeof want) || !*want) return true;
  return _strnicmp(name, want, strlen(want)) == 0;
}

TEST_F(DialogFaults, EveryDialogFaultAndActionEndsSavedPendingOrTold) {
  const auto started = std::chrono::steady_clock::now();
  struct Row {
    std::string dialog, fault;
    std::array<Cell, 3> cells;
  };
  std::vector<Row> rows;
  const Action actions[] = {Action::Ok, Action::Apply, Action::Cancel};
  for (const DialogCase& dialog : Dialogs()) {
    if (!Selected("PELMO_MATRIX_DIALOG", dialog.name)) continue;
    for (const FaultCase& fault : Faults()) {
      if (!Selected("PELMO_MATRIX_FAULT", fault.name)) continue;
      Row row{dialog.name, fault.name, {}};
      for (int a = 0; a < 3; ++a) {
        const auto t0 = std::chrono::steady_clock::now();
        row.cells[a] = RunCell(dialog, fault, actions[a]);
        std::printf("[cell] %s x %s x %s: %s (%s) %.0f s\n", dialog.name, fault.name, ActionName(actions[a]),
                    row.cells[a].state.c_str(), row.cells[a].reason.c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        std::fflush(stdout);
      }
      rows.push_back(row);
    }
  }

  std::printf("\n| Dialog | Fault | OK | Apply | Cancel |\n|---|---|---|---|---|\n");
  for (const Row& r : rows) {
    std::printf("| %s | %s |", r.dialog.c_str(), r.fault.c_str());
    for (const Cell& c : r.cells) std::printf(" %s: %s |", c.state.c_str(), c.reason.c_str());
    std::printf("\n");
  }
  std::printf("(%.0f s)\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  std::fflush(stdout);
  for (const Row& r : rows)
    for (int a = 0; a < 3; ++a)
      EXPECT_NE(r.cells[a].state, "FAIL") << r.dialog << " x " << r.fault << " x " << ActionName(actions[a]) << ": "
                                          << r.cells[a].reason;
  EXPECT_FALSE(rows.empty());
}

}  // namespace
