// The settings store, notifications, message boxes, fonts and file location
// on the real platform: the Wine registry shared by two processes, a window of
// another process receiving posted notifications, and real message boxes.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "language_test_util.h"
#include "settings/fonts_win32.h"
#include "settings/language.h"
#include "settings/language_win32.h"
#include "settings/messages_win32.h"
#include "settings/notify_win32.h"
#include "settings/registry_backend_win32.h"
#include "settings/registry_names.h"
#include "settings/registry_store.h"
#include "settings/ui_texts.h"

namespace pelmo {
namespace {

// Shared limit for every wait on an event or a peer process, and for the peer window's timer, so a
// hung peer fails a test instead of blocking the run.
constexpr DWORD kWaitMs = 15000;

// Each char becomes one code unit unchanged, so only ASCII text converts faithfully; all peer
// arguments and value names here are ASCII.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// On Windows wchar_t is 16 bits wide, so this copy into UTF-16 code units is exact.
std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// Owns a kernel handle.
struct Handle {
  HANDLE h = nullptr;
  explicit Handle(HANDLE handle = nullptr) : h(handle) {}
  // Closes the handle on scope exit; both nullptr and INVALID_HANDLE_VALUE count as empty, because
  // Win32 calls report failure with either of them.
  ~Handle() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  // Copying is deleted so that two owners never close the same handle.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

// Names for subkeys, events and values that differ between test processes and between calls, e.g.
// the prefix plus "1234-0", then "1234-1" in process 1234; the atomic counter keeps threads from
// getting the same number.
std::wstring Unique(const wchar_t* prefix) {
  static std::atomic<int> counter{0};
  return prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
}

// Starts this test program again in one of its peer roles.
HANDLE SpawnPeer(const std::wstring& args) {
  // 32768 characters is the longest extended path Windows accepts, so the module path always fits
  // the buffer.
  std::vector<wchar_t> exe(32768);
  GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  // The executable path is quoted in case it holds spaces; "--peer" makes main run RunPeer instead
  // of the tests, and args must carry its own quotes.
  std::wstring command = L"\"" + std::wstring(exe.data()) + L"\" --peer " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into its command line, which is why the mutable buffer of command is
  // passed rather than a constant string.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    // nullptr tells the caller the spawn failed; each test asserts on it before waiting.
    return nullptr;
  }
  // Only the process handle is needed to wait and read the exit code, so the thread handle is
  // closed at once; the caller owns the returned handle.
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

DWORD WaitExitCode(HANDLE process) {
  // On timeout the peer is killed and 0xDEAD returned, a value no test expects, so a hung peer
  // shows as a failed comparison rather than a stuck run.
  if (WaitForSingleObject(process, kWaitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process, 0xDEAD);
    return 0xDEAD;
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return code;
}

// ---------------------------------------------------------------------------
// Peer roles

// read-number <subkey> <name> <go event>: waits for the go signal, then reads
// the number at once and ends with it as its exit code.
int PeerReadNumber(char** argv) {
  // SYNCHRONIZE is the only right needed to wait on the event; a missing event or a timeout ends
  // with 0xBAD so the parent's expected number cannot match.
  Handle go(OpenEventW(SYNCHRONIZE, FALSE, Widen(argv[4]).c_str()));
  if (go.h == nullptr || WaitForSingleObject(go.h, kWaitMs) != WAIT_OBJECT_0) return 0xBAD;
  // The store is opened only after the go signal, so its read happens after the parent's second
  // write.
  Win32RegistryBackend backend(Widen(argv[2]));
  CRegistryStore store(backend);
  // The number read becomes the exit code, e.g. 3 after the parent wrote 3.
  return store.ReadNumber(U16(std::string(argv[3])));
}

// write-text <subkey> <name> <text> <written event> <done event>: writes, tells
// the parent, and stays alive until the parent has read.
int PeerWriteText(char** argv) {
  Win32RegistryBackend backend(Widen(argv[2]));
  CRegistryStore store(backend);
  // Exit codes 1, 2 and 3 tell apart a failed write, a missing event and a timeout; the parent
  // expects 0.
  if (!store.WriteText(U16(std::string(argv[3])), U16(std::string(argv[4])))) return 1;
  // EVENT_MODIFY_STATE is what SetEvent on written needs, and SYNCHRONIZE what the wait on done
  // needs.
  Handle written(OpenEventW(EVENT_MODIFY_STATE, FALSE, Widen(argv[5]).c_str()));
  Handle done(OpenEventW(SYNCHRONIZE, FALSE, Widen(argv[6]).c_str()));
  if (written.h == nullptr || done.h == nullptr) return 2;
  SetEvent(written.h);
  // Waiting here keeps the writer alive while the parent reads and deletes the value, so the test
  // covers a write from a process still running.
  return WaitForSingleObject(done.h, kWaitMs) == WAIT_OBJECT_0 ? 0 : 3;
}

// window <subkey> <ready event>: a display-program stand-in. Publishes its
// window as `OSD Handle` and `Process Handle`, logs every notification it
// receives, and on WM_UI_NOTIFY code 99 stores the log as "Received",
// unpublishes and ends.
std::wstring gReceived;
// Set by PeerWindow to its own local store so the window procedure can reach it; it must not be
// used once PeerWindow has returned.
CRegistryStore* gPeerStore = nullptr;

LRESULT CALLBACK PeerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Each notification is appended as hex message id, wParam and lParam, e.g. message 0x9100 with
  // wParam 6 and lParam 3 adds "9100:6:3;".
  if (message == WM_OSD_NOTIFY || message == WM_UI_NOTIFY) {
    // 64 units exceed the longest entry: eight hex digits, two numbers of at most 20 characters
    // and three separators.
    wchar_t entry[64];
    swprintf(entry, 64, L"%x:%llu:%lld;", message, static_cast<unsigned long long>(wParam),
             static_cast<long long>(lParam));
    gReceived += entry;
    // Code 99 is the parent's stop signal: the log is saved, both handle values are cleared so
    // later posts find nothing, and quitting with 0 sets the exit code.
    if (message == WM_UI_NOTIFY && wParam == 99) {
      // The log goes through the shared registry key because the parent can still read it after
      // this process has ended.
      gPeerStore->WriteText(u"Received", U16(gReceived));
      UnpublishWindow(*gPeerStore, kOsdHandle);
      UnpublishWindow(*gPeerStore, kProcessHandle);
      PostQuitMessage(0);
    }
    return 1;
  }
  // The timer set in PeerWindow fires after kWaitMs; quitting with 4 makes the exit code show that
  // code 99 never arrived.
  if (message == WM_TIMER) {
    PostQuitMessage(4);  // nobody told us to stop
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int PeerWindow(char** argv) {
  Win32RegistryBackend backend(Widen(argv[2]));
  CRegistryStore store(backend);
  gPeerStore = &store;
  WNDCLASSW wc{};
  wc.lpfnWndProc = PeerWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PelmoSettingsTestPeer";
  // The result is not checked; if registration failed, CreateWindowExW fails too and the peer
  // returns 5.
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"Pelmo peer", WS_OVERLAPPEDWINDOW, 0, 0, 50,
                                50, nullptr, nullptr, wc.hInstance, nullptr);
  if (window == nullptr) return 5;
  // Both names hold the same window, so posts through either one reach PeerWindowProc.
  PublishWindow(store, kOsdHandle, window);
  PublishWindow(store, kProcessHandle, window);
  SetTimer(window, 1, kWaitMs, nullptr);
  Handle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, Widen(argv[3]).c_str()));
  if (ready.h == nullptr) return 6;
  // Ready is set only after both values are published, so the parent never reads a handle before
  // it is written.
  SetEvent(ready.h);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  // GetMessageW returns 0 on WM_QUIT, whose wParam holds the PostQuitMessage code: 0 after code
  // 99, 4 after the timer.
  DestroyWindow(window);
  return static_cast<int>(msg.wParam);
}

int RunPeer(int argc, char** argv) {
  // argv[0] is the executable and argv[1] "--peer", so the role is argv[2]; with no role the empty
  // string matches nothing.
  const std::string role = argc > 2 ? argv[2] : "";
  argv += 1;  // argv[1] is now the role, as the role functions expect
  // Each argc counts executable, --peer, role and the role's own arguments, e.g. 6 for
  // read-number's subkey, name and event; any other count or role returns 0x77.
  if (role == "read-number" && argc == 6) return PeerReadNumber(argv);
  if (role == "write-text" && argc == 8) return PeerWriteText(argv);
  if (role == "window" && argc == 5) return PeerWindow(argv);
  return 0x77;
}

// ---------------------------------------------------------------------------
// Tests

class CrossProcess : public ::testing::Test {
 protected:
  // Each fixture gets its own unique subkey, so repeated runs share no values; backend is declared
  // after subKey and is therefore built from an initialised string.
  CrossProcess() : subKey(Unique(L"Software\\PelmoTest\\xproc-")), backend(subKey) {}
  // Deleting before as well as after clears leftovers of a run that was killed before TearDown.
  void SetUp() override { backend.DeleteKey(); }
  void TearDown() override { backend.DeleteKey(); }
  std::string SubKeyArg() const { return std::string(subKey.begin(), subKey.end()); }

  std::wstring subKey;
  Win32RegistryBackend backend;
};

// The value changes from 0 to 3 after the reader has started but before it reads, so the reader
// must see the new value, not one from its start.
TEST_F(CrossProcess, AnotherProcessReadsAWriteAtOnce) {
  const std::wstring goName = Unique(L"PelmoSettingsGo-");
  // Manual-reset, initially unset and named, so the peer can open it by name and stays released
  // once set.
  Handle go(CreateEventW(nullptr, TRUE, FALSE, goName.c_str()));
  ASSERT_NE(go.h, nullptr);
  CRegistryStore store(backend);
  ASSERT_TRUE(store.WriteNumber(kCurrentDialog, 0));
  // "Current Dialog" is quoted because it contains a space; the peer reads that name, and the test
  // expects it to be the value behind kCurrentDialog.
  Handle reader(SpawnPeer(L"read-number \"" + subKey + L"\" \"Current Dialog\" " + goName));
  ASSERT_NE(reader.h, nullptr);
  // The reader is already running when the value changes.
  ASSERT_TRUE(store.WriteNumber(kCurrentDialog, 3));
  SetEvent(go.h);
  // The exit code is the number the reader saw; it is compared as unsigned because exit codes are
  // DWORDs.
  EXPECT_EQ(WaitExitCode(reader.h), 3u);
}

TEST_F(CrossProcess, AValueWrittenByAnotherProcessIsSeenWhileItRuns) {
  const std::wstring writtenName = Unique(L"PelmoSettingsWritten-");
  const std::wstring doneName = Unique(L"PelmoSettingsDone-");
  Handle written(CreateEventW(nullptr, TRUE, FALSE, writtenName.c_str()));
  Handle done(CreateEventW(nullptr, TRUE, FALSE, doneName.c_str()));
  // The peer writes the path under "UI PF3 Link", which this process reads back through
  // LinkPathName(2).
  Handle writer(SpawnPeer(L"write-text \"" + subKey + L"\" \"UI PF3 Link\" C:\\Games\\game.exe " +
                          writtenName + L" " + doneName));
  ASSERT_NE(writer.h, nullptr);
  // Waiting for written guarantees the value exists before this process reads it.
  ASSERT_EQ(WaitForSingleObject(written.h, kWaitMs), WAIT_OBJECT_0);
  CRegistryStore store(backend);
  EXPECT_EQ(store.ReadText(LinkPathName(2), CRegistryStore::kProfileFieldBufferBytes),
            u"C:\\Games\\game.exe");
  // The writer holds no key open: this process can delete the value meanwhile.
  EXPECT_TRUE(store.DeleteValue(LinkPathName(2)));
  // The writer is released only now, so it stays alive through both the read and the delete.
  SetEvent(done.h);
  EXPECT_EQ(WaitExitCode(writer.h), 0u);
}

TEST_F(CrossProcess, PublishedWindowOfAnotherProcessGetsTheNotifications) {
  const std::wstring readyName = Unique(L"PelmoSettingsReady-");
  Handle ready(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
  Handle peer(SpawnPeer(L"window \"" + subKey + L"\" " + readyName));
  ASSERT_NE(peer.h, nullptr);
  // Ready means the peer has already published its window under both names.
  ASSERT_EQ(WaitForSingleObject(ready.h, kWaitMs), WAIT_OBJECT_0);

  CRegistryStore store(backend);
  const int32_t published = store.ReadNumber(kOsdHandle);
  ASSERT_TRUE(IsPublishedHandle(published));
  // The published number names a window that really exists in the other process.
  EXPECT_NE(IsWindow(ValueToWindow(published)), FALSE);

  // With -1 or 0 under `OSD Handle` nothing is posted.
  ASSERT_TRUE(store.WriteNumber(kOsdHandle, -1));
  EXPECT_FALSE(PostOsdNotify(store, kOsdProfile, 1));
  ASSERT_TRUE(store.WriteNumber(kOsdHandle, 0));
  EXPECT_FALSE(PostOsdNotify(store, kOsdDeviceKind, 0x2600));
  // Published again: the posts arrive, in order, with their arguments.
  ASSERT_TRUE(store.WriteNumber(kOsdHandle, published));
  EXPECT_TRUE(PostOsdNotify(store, kOsdProfile, 3));
  EXPECT_TRUE(PostOsdNotify(store, kOsdSensitivity, OsdSensitivityParam(0x20, 0x30, 2, 1)));
  EXPECT_TRUE(PostUiNotify(store, kProcessHandle, kUiProfileSwitch, 4));
  // 99 is the peer's stop code; it is posted last so every earlier post is logged first.
  EXPECT_TRUE(PostUiNotify(store, kProcessHandle, 99, 0));
  // Exit code 0 means code 99 arrived before the peer's timer ran out.
  EXPECT_EQ(WaitExitCode(peer.h), 0u);

  // The expected log shows the OSD posts as message 0x9100 and the UI posts as 0x9101, in the
  // order they were posted, each with its wParam and lParam.
  EXPECT_EQ(store.ReadText(u"Received", 4096), u"9100:6:3;9100:1:3153953;9101:0:4;9101:99:0;");
  // The closed window unpublished itself.
  EXPECT_EQ(store.ReadNumber(kOsdHandle), -1);
  // With -1 stored again, posting fails as at the start.
  EXPECT_FALSE(PostOsdNotify(store, kOsdProfile, 1));
}

TEST(Win32Registry, TheApplicationsKeyIsSoftwarePelmoOfTheCurrentUser) {
  // A unique value name keeps the test from touching other values under the application's real
  // key.
  const std::u16string name = U16(Unique(L"Settings test value "));
  CRegistryStore store;  // the platform's store
  ASSERT_TRUE(store.WriteNumber(name, 0x1234));
  HKEY key = nullptr;
  // Reading back through the raw registry API, not the store, checks the key location and value
  // type on their own.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Pelmo", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof value;
  const std::wstring wname(name.begin(), name.end());
  EXPECT_EQ(RegQueryValueExW(key, wname.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 0x1234u);
  EXPECT_TRUE(store.DeleteValue(name));
  // A missing value reads as -1, and LastError keeps the ERROR_FILE_NOT_FOUND of the failed
  // lookup.
  EXPECT_EQ(store.ReadNumber(name), -1);
  EXPECT_EQ(store.LastError(), ERROR_FILE_NOT_FOUND);
}

// Only forwards to DefWindowProcW; the test fetches posts with PeekMessageW, so the procedure
// needs no logic of its own.
LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(w, m, wp, lp);
}

TEST(Win32Notify, HandlesSurviveTheStoreAndPostsReachTheWindow) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PelmoSettingsTestLocal";
  RegisterClassW(&wc);
  // HWND_MESSAGE creates a message-only window: invisible, yet it has a queue that posts can
  // reach.
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  // The round trip through the stored number must give back the same HWND.
  EXPECT_EQ(ValueToWindow(WindowToValue(window)), window);
  // -1 maps back to the all-ones handle value, i.e. the number is sign-extended.
  EXPECT_EQ(ValueToWindow(-1), reinterpret_cast<HWND>(static_cast<intptr_t>(-1)));

  MemoryRegistryBackend memory;
  CRegistryStore store(memory);
  PublishWindow(store, kMacroEditHandle, window);
  EXPECT_TRUE(PostUiNotify(store, kMacroEditHandle, kUiRecordedKey, RecordedKeyParam(0x41, true)));
  MSG msg{};
  // The window belongs to this thread, so the post is already queued and can be fetched at once
  // without a message loop.
  ASSERT_TRUE(PeekMessageW(&msg, window, WM_UI_NOTIFY, WM_UI_NOTIFY, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(kUiRecordedKey));
  // The test expects the key 0x41 in the low bits and the true flag as the top bit: 0x80000041.
  EXPECT_EQ(static_cast<uint32_t>(msg.lParam), 0x80000041u);
  // A live window that no program of ours published (the number of a
  // crashed program's window, taken by another): nothing is posted.
  HWND stranger = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, wc.hInstance,
                                  nullptr);
  // Only the number is written, without PublishWindow, and PostUiNotify must still refuse although
  // the window is alive.
  store.WriteNumber(kMacroEditHandle, WindowToValue(stranger));
  EXPECT_FALSE(PostUiNotify(store, kMacroEditHandle, kUiRecordedKey, 0));
  EXPECT_FALSE(PeekMessageW(&msg, stranger, WM_UI_NOTIFY, WM_UI_NOTIFY, PM_REMOVE));
  DestroyWindow(stranger);
  // A handle left behind by a window that is gone: nothing is posted.
  store.WriteNumber(kMacroEditHandle, WindowToValue(window));
  // The stored number stays in place after the window is gone, which is the stale-handle case.
  DestroyWindow(window);
  EXPECT_FALSE(PostUiNotify(store, kMacroEditHandle, kUiRecordedKey, 0));
  // The poster itself refuses a dead handle, not only the store-based call.
  EXPECT_FALSE(PlatformPoster().Post(WindowToValue(window), WM_UI_NOTIFY, 0, 0));
}

// Finds the message box with the given caption, reads it and presses OK.
struct BoxSeen {
  // Set once a visible box with the caption appears within the limit.
  bool found = false;
  std::wstring text;
  bool topmost = false;
  // True when an icon Static holds the system error icon; text keeps the last non-empty Static
  // text.
  bool errorIcon = false;
};

// EnumChildWindows callback; returning TRUE keeps the enumeration going over all children.
BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
  auto* seen = reinterpret_cast<BoxSeen*>(param);
  wchar_t cls[32] = {};
  GetClassNameW(child, cls, 32);
  // A message box shows its icon and its text in Static controls; other classes such as the OK
  // button are skipped.
  if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
  const HICON icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
  // LoadIconW(nullptr, IDI_ERROR) returns the shared system icon, so an equal handle means the box
  // shows that icon.
  if (icon != nullptr && icon == LoadIconW(nullptr, IDI_ERROR)) seen->errorIcon = true;
  wchar_t text[1024] = {};
  GetWindowTextW(child, text, 1024);
  // Empty statics such as the icon control leave text unchanged.
  if (text[0] != L'\0') seen->text = text;
  return TRUE;
}

BoxSeen CloseBoxWithCaption(const std::wstring& caption, std::chrono::milliseconds limit) {
  BoxSeen seen;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    // #32770 is the system dialog class used by message boxes; the caption narrows the search to
    // this test's box.
    HWND box = FindWindowW(L"#32770", caption.c_str());
    // Read the box once it shows: its styles are set while it initialises.
    if (box != nullptr && IsWindowVisible(box)) {
      seen.found = true;
      seen.topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&seen));
      // Posting IDOK closes the box as pressing OK would and unblocks ShowMessage on the other
      // thread; posting keeps this thread from waiting on it.
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return seen;
    }
    // Polls every 20 ms; if no box shows before the limit, found stays false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return seen;
}

TEST(Win32Messages, MessageBoxShowsCaptionTextAndErrorIconOnTop) {
  CUiTexts texts;
  // Row 0 of kMessageCaption is the caption of every box; an unusual one lets the closer find
  // exactly this box.
  texts.SetRow(TextTableId::kMessageCaption, 0, u"Pelmo settings test caption");
  BoxSeen seen;
  // The closer starts first because ShowMessage blocks until its box is closed.
  std::thread closer([&] { seen = CloseBoxWithCaption(L"Pelmo settings test caption", std::chrono::seconds(10)); });
  const int shown = ShowMessage(texts, kMsgDocumentNotFound, u"QIG_de.html", nullptr);
  closer.join();
  // 1 means a box was shown; its text is the message row followed by the extra text.
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, L"Can't find document: QIG_de.html");
  EXPECT_TRUE(seen.topmost);
  EXPECT_TRUE(seen.errorIcon);

  // Numbers above 21 show nothing: no box appears to be closed.
  BoxSeen none;
  // Watches for 700 ms for a box that must not appear.
  std::thread watcher([&] { none = CloseBoxWithCaption(L"Pelmo settings test caption", std::chrono::milliseconds(700)); });
  // Out-of-range numbers return 0 at once, without showing a box.
  EXPECT_EQ(ShowMessage(texts, 22, u"", nullptr), 0);
  EXPECT_EQ(ShowMessage(texts, -1, u"", nullptr), 0);
  watcher.join();
  EXPECT_FALSE(none.found);
}

TEST(Win32Fonts, FontsFollowTheFontRecords) {
  CUiTexts texts;
  // The 42-character face name is longer than LOGFONTW's 32-unit lfFaceName can hold with its
  // ending zero.
  texts.SetFont(6, u"A face name that is longer than thirty-one", 33, 7, 800);
  CUiFonts fonts;
  ASSERT_TRUE(fonts.Create(texts));
  for (int i = 0; i < kFontCount; ++i) {
    LOGFONTW lf{};
    // GetObjectW returns the number of bytes copied, so a full LOGFONTW shows the handle is a live
    // font.
    ASSERT_EQ(GetObjectW(fonts.Font(i), sizeof lf, &lf), static_cast<int>(sizeof lf)) << i;
    EXPECT_EQ(lf.lfHeight, texts.Font(i).height) << i;
    EXPECT_EQ(lf.lfWidth, texts.Font(i).width) << i;
    EXPECT_EQ(lf.lfWeight, texts.Font(i).weight) << i;
    EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut);
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(lf.lfOutPrecision, OUT_CHARACTER_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, CLIP_LH_ANGLES);
    EXPECT_EQ(lf.lfQuality, DRAFT_QUALITY);
    EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  }
  LOGFONTW lf{};
  GetObjectW(fonts.Font(1), sizeof lf, &lf);
  // Record 1 keeps its default face.
  EXPECT_STREQ(lf.lfFaceName, L"Arial Rounded MT Bold");
  GetObjectW(fonts.Font(6), sizeof lf, &lf);
  EXPECT_STREQ(lf.lfFaceName, L"A face name that is longer than");  // 31 characters
  // Index 7 has no font record and gives nullptr.
  EXPECT_EQ(fonts.Font(7), nullptr);

  // The point font: face of record 0, size by the icon-title font.
  LOGFONTW iconTitle{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0));
  // PointSize follows the current icon-title font height through PointSizeForIconTitleHeight.
  EXPECT_EQ(fonts.PointSize(), PointSizeForIconTitleHeight(iconTitle.lfHeight));
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(GetObjectW(fonts.PointFont(), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_STREQ(lf.lfFaceName, L"Arial");
  // PointSize is in tenths of a point, so the height is -(tenths * dpi / 720), e.g. 90 at 96 dpi
  // gives -12; the minus asks for character height, not cell height.
  EXPECT_EQ(lf.lfHeight, -MulDiv(fonts.PointSize(), dpi, 720));
  fonts.Release();
  // After Release every font slot reads nullptr.
  EXPECT_EQ(fonts.Font(0), nullptr);
}

TEST(Win32Languages, FilesBesideTheExecutableAndUnderPath) {
  // ModuleFolder must be the folder of the running executable.
  const std::u16string module = ModuleFolder();
  ASSERT_FALSE(module.empty());
  std::vector<wchar_t> exe(32768);
  GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  EXPECT_EQ(std::filesystem::path(exe.data()).parent_path(), std::filesystem::path(module));

  // The build ships Languages and HELP beside the deliverables; an installer's
  // `Path` value pointing there finds them.
  const char* binary = std::getenv("PELMO_BINARY_DIR");
  // The build must set PELMO_BINARY_DIR; without it the test stops here.
  ASSERT_NE(binary, nullptr);
  const std::filesystem::path bin = std::filesystem::path(binary) / "bin";
  // A unique subkey keeps the install path out of the application's real key; it is deleted first
  // in case a killed run left it.
  Win32RegistryBackend backend(Unique(L"Software\\PelmoTest\\lang-"));
  backend.DeleteKey();
  CRegistryStore store(backend);
  // kInstallPath is the value MakeFileRoots reads as the installer's folder.
  ASSERT_TRUE(store.WriteText(kInstallPath, bin.u16string()));
  const FileRoots roots = MakeFileRoots(store, module);
  EXPECT_EQ(roots.installPath, bin.u16string());
  CUiTexts texts;
  // The test expects 0x0407 to load the German file and name the German quick guide.
  const LanguageSetup german = SetUpLanguage(texts, 0x0407, roots);
  EXPECT_TRUE(german.languageLoaded);
  EXPECT_EQ(german.quickGuide, u"QIG_de.html");
  EXPECT_EQ(texts.Message(21), u"Bitte warten!");
  const LanguageSetup french = SetUpLanguage(texts, 0x040C, roots);
  EXPECT_TRUE(french.languageLoaded);
  EXPECT_EQ(texts.Message(21), u"Veuillez patienter !");
  // The English guide is found under the help folder of the install path.
  EXPECT_TRUE(LocateFile(u"QIG_en.html", kHelpFolder, roots));
  const LanguageSetup japanese = SetUpLanguage(texts, 0x0411, roots);
  EXPECT_TRUE(japanese.languageLoaded);
  EXPECT_EQ(japanese.quickGuide, u"QIG_jp.html");
  EXPECT_EQ(texts.Message(21), u"\u3057\u3070\u3089\u304f\u304a\u5f85\u3061\u304f\u3060\u3055\u3044\u3002");
  // A language without its own file reads the English one, the built-in texts.
  const LanguageSetup dutch = SetUpLanguage(texts, 0x0413, roots);
  EXPECT_TRUE(dutch.languageLoaded);
  EXPECT_EQ(dutch.quickGuide, u"QIG_en.html");
  // The fallback leaves exactly the built-in texts, so nothing from the Japanese file remains.
  EXPECT_TRUE(texts.SameContent(CUiTexts()));

  // The executable's own folder is the last candidate.
  const std::filesystem::path probe = std::filesystem::path(module) / "Languages" / "Probe.txt";
  test::WriteBytes(probe, {1, 2});
  // With an empty install path the file is found in the module folder and returned as its full
  // path.
  EXPECT_EQ(LocateFile(u"Probe.txt", kLanguagesFolder, FileRoots{u"", module}),
            probe.u16string());
  // Removes the Languages folder that the probe created beside the executable.
  std::filesystem::remove_all(probe.parent_path());
  backend.DeleteKey();
}

}  // namespace
}  // namespace pelmo

int main(int argc, char** argv) {
  // The peer check comes before InitGoogleTest, so a spawned peer runs its role and never starts
  // the tests.
  if (argc >= 2 && std::string(argv[1]) == "--peer") return pelmo::RunPeer(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
