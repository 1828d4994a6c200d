// The windowing layer: template dialogs, top-level windows, subclassing,
// reflection, tooltips and the file dialogs.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/application_win32.h"
#include "platform/dialog_win32.h"
#include "platform/file_dialog_win32.h"
#include "platform/file_filter.h"
#include "platform/tooltip_win32.h"
#include "platform/ui_driver_win32.h"
#include "platform/window_win32.h"

namespace pelmo {
namespace {

using namespace test;

constexpr int kTestDialog = 200;

// Ends itself from a timer with a chosen result, after optional commands.
class TimedDialog : public Dialog {
 public:
  TimedDialog() : Dialog(kTestDialog) {}
  INT_PTR endWith = 7;
  int inits = 0;
  int throws = 0;
  std::vector<int> commandsToPost;

 protected:
  bool OnInit() override {
    ++inits;
    for (int id : commandsToPost) PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    StartTimer(1, 20);
    return true;
  }
  bool OnCommand(int id, int code, HWND) override {
    if (id == 301) {
      ++throws;
      throw std::runtime_error("handler failure");
    }
    return false;
  }
  bool OnTimer(UINT_PTR id) override {
    StopTimer(id);
    End(endWith);
    return true;
  }
};

class TestApplication : public Application {
 public:
  using Application::Application;
  bool failInit = false;
  int initCalls = 0;
  bool sawCurrent = false;

 protected:
  bool InitInstance() override {
    ++initCalls;
    sawCurrent = Current() == this;
    if (failInit) throw std::runtime_error("start-up failure");
    return true;
  }
  int ExitInstance() override { return failInit ? 3 : 0; }
};

TEST(Application, RunsInitThenExitAndKeepsFailuresInside) {
  TestApplication app(GetModuleHandleW(nullptr));
  EXPECT_EQ(Application::Current(), &app);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.initCalls, 1);
  EXPECT_TRUE(app.sawCurrent);
  app.failInit = true;
  EXPECT_EQ(app.Run(), 3);
  // The test program was started without arguments beyond gtest's own.
  for (const std::wstring& a : app.Arguments()) EXPECT_EQ(a.rfind(L"--gtest", 0), 0u);
}

TEST(Dialog, ModalRunReturnsTheEndResult) {
  TimedDialog d;
  EXPECT_EQ(d.RunModal(nullptr), 7);
  EXPECT_EQ(d.inits, 1);
  EXPECT_EQ(d.Handle(), nullptr);
  EXPECT_FALSE(d.IsModal());
}

TEST(Dialog, OkAndCancelEndTheDialogByDefault) {
  TimedDialog ok;
  ok.commandsToPost = {IDOK};
  EXPECT_EQ(ok.RunModal(nullptr), IDOK);
  TimedDialog cancel;
  cancel.commandsToPost = {IDCANCEL};
  EXPECT_EQ(cancel.RunModal(nullptr), IDCANCEL);
}

TEST(Dialog, NoExceptionCrossesTheDialogProcedure) {
  TimedDialog d;
  // Two failing handlers, then Cancel: the dialog runs on after each failure.
  d.commandsToPost = {301, 301, IDCANCEL};
  EXPECT_EQ(d.RunModal(nullptr), IDCANCEL);
  EXPECT_EQ(d.throws, 2);
}

TEST(Dialog, MissingTemplateFails) {
  Dialog d(4444);
  EXPECT_EQ(d.RunModal(nullptr), -1);
  EXPECT_FALSE(d.Create(nullptr));
}

// Counts the WM_SETTEXT messages of a window; optionally answers them itself.
class TextCounter : public SubclassedWindow {
 public:
  int count = 0;
  std::vector<int>* order = nullptr;
  int tag = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_SETTEXT) {
      ++count;
      if (order) order->push_back(tag);
    }
    return Default(msg, wParam, lParam);
  }
};

TEST(Subclass, SeesMessagesUntilDetachedAndEndsWithTheWindow) {
  Dialog d(kTestDialog);
  ASSERT_TRUE(d.Create(nullptr));
  HWND edit = d.Item(300);
  std::vector<int> order;
  TextCounter first, second;
  first.order = second.order = &order;
  first.tag = 1;
  second.tag = 2;
  ASSERT_TRUE(first.AttachItem(d.Handle(), 300));
  ASSERT_TRUE(second.Attach(edit));
  EXPECT_FALSE(first.Attach(edit));  // one window per object
  SetWindowTextW(edit, L"a");
  // The later subclass sees the message first, then hands it on.
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
  wchar_t text[8] = {};
  GetWindowTextW(edit, text, 8);
  EXPECT_STREQ(text, L"a");  // the edit's own handling still ran

  second.Detach();
  SetWindowTextW(edit, L"b");
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(first.count, 2);
  GetWindowTextW(edit, text, 8);
  EXPECT_STREQ(text, L"b");

  // The window goes first: the subclass is removed at its last message.
  DestroyWindow(d.Handle());
  EXPECT_EQ(first.Handle(), nullptr);
  EXPECT_EQ(d.Handle(), nullptr);
}

constexpr UINT kWmProbe = WM_APP + 17;
constexpr UINT kWmThrow = WM_APP + 18;
constexpr wchar_t kProbeClass[] = L"PelmoTestTopLevel";

// What reached one probe window, kept outside the object so that it can be
// read after the object is gone.
struct ProbeLog {
  std::vector<UINT> messages;
  bool handleAtCreate = false;  // Handle() was the window already at WM_NCCREATE
  int destroys = 0;
  int ncDestroys = 0;
  HWND handleAtNcDestroy = reinterpret_cast<HWND>(1);
};

class ProbeWindow : public TopLevelWindow {
 public:
  explicit ProbeWindow(ProbeLog& log) : log_(log) {}
  bool Create(const wchar_t* className = kProbeClass) {
    return CreateTopLevel(ClassInfo{className}, GetModuleHandleW(nullptr), WS_EX_TOOLWINDOW, L"probe", WS_POPUP, 0,
                          0, 40, 30);
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    log_.messages.push_back(msg);
    if (msg == WM_NCCREATE) log_.handleAtCreate = Handle() != nullptr;
    if (msg == WM_DESTROY) ++log_.destroys;
    if (msg == kWmProbe) return static_cast<LRESULT>(wParam * 10 + lParam);
    if (msg == kWmThrow) throw std::runtime_error("handler failure");
    return Default(msg, wParam, lParam);
  }
  void OnNcDestroy() override {
    ++log_.ncDestroys;
    log_.handleAtNcDestroy = Handle();
  }

 private:
  ProbeLog& log_;
};

bool Saw(const ProbeLog& log, UINT msg) {
  return std::find(log.messages.begin(), log.messages.end(), msg) != log.messages.end();
}

TEST(TopLevel, RoutesMessagesFromCreationToTheLastOne) {
  ProbeLog log;
  ProbeWindow window(log);
  ASSERT_TRUE(window.Create());
  const HWND handle = window.Handle();
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(window.Create());  // one window per object
  // The creation's own messages reached the object, with its handle known.
  EXPECT_TRUE(Saw(log, WM_NCCREATE));
  EXPECT_TRUE(Saw(log, WM_CREATE));
  EXPECT_TRUE(log.handleAtCreate);
  // A handled message gives the handler's answer; others the default one.
  EXPECT_EQ(SendMessageW(handle, kWmProbe, 4, 2), 42);
  SetWindowTextW(handle, L"routed");
  wchar_t text[16] = {};
  GetWindowTextW(handle, text, 16);
  EXPECT_STREQ(text, L"routed");
  EXPECT_TRUE(Saw(log, WM_SETTEXT));
  // A throwing handler is answered by the default handling.
  EXPECT_EQ(SendMessageW(handle, kWmThrow, 0, 0), 0);
  EXPECT_TRUE(IsWindow(handle));

  // The window goes first: the object learns it at the last message.
  DestroyWindow(handle);
  EXPECT_EQ(log.destroys, 1);
  EXPECT_EQ(log.ncDestroys, 1);
  EXPECT_EQ(log.handleAtNcDestroy, nullptr);
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_FALSE(Saw(log, WM_NCDESTROY));  // that one is the base's
}

TEST(TopLevel, AnObjectThatEndsFirstTakesItsWindowAlongUnheard) {
  ProbeLog log;
  HWND handle = nullptr;
  {
    ProbeWindow window(log);
    ASSERT_TRUE(window.Create());
    handle = window.Handle();
  }
  EXPECT_FALSE(IsWindow(handle));
  // Cut off before it went: its last messages reached no object.
  EXPECT_EQ(log.destroys, 0);
  EXPECT_EQ(log.ncDestroys, 0);
}

TEST(TopLevel, TheClassIsRegisteredOnceAndServesEveryWindow) {
  ProbeLog firstLog, secondLog;
  ProbeWindow first(firstLog), second(secondLog);
  ASSERT_TRUE(first.Create());
  ASSERT_TRUE(second.Create());
  EXPECT_NE(first.Handle(), second.Handle());
  EXPECT_EQ(SendMessageW(second.Handle(), kWmProbe, 1, 1), 11);
  EXPECT_FALSE(Saw(firstLog, kWmProbe));  // each window reaches its own object
  EXPECT_TRUE(Saw(secondLog, kWmProbe));
}

TEST(TopLevel, AClassOfTheSameNameWithAnotherProcedureIsRefused) {
  constexpr wchar_t kForeign[] = L"PelmoTestForeignClass";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kForeign;
  ASSERT_NE(RegisterClassExW(&wc), 0);
  ProbeLog log;
  ProbeWindow window(log);
  EXPECT_FALSE(window.Create(kForeign));
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_EQ(FindWindowW(kForeign, nullptr), nullptr);  // the stray window is gone again
  EXPECT_TRUE(log.messages.empty());
  UnregisterClassW(kForeign, GetModuleHandleW(nullptr));
}

class DrawRecorder : public SubclassedWindow {
 public:
  int draws = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == kReflectBase + WM_DRAWITEM) {
      ++draws;
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return TRUE;
    }
    return Default(msg, wParam, lParam);
  }
};

TEST(Reflection, OwnerDrawingGoesBackToTheSubclassedControl) {
  HostDialog d;
  ASSERT_TRUE(d.Create(nullptr));  // never shown: painting is asked for directly
  HWND mine = d.AddChild(L"BUTTON", BS_OWNERDRAW, 10, 10, 40, 20, 302);
  HWND plain = d.AddChild(L"BUTTON", BS_OWNERDRAW, 60, 10, 40, 20, 303);
  DrawRecorder recorder;
  ASSERT_TRUE(recorder.Attach(mine));
  HDC dc = GetDC(mine);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = 302;
  item.hwndItem = mine;
  item.hDC = dc;
  GetClientRect(mine, &item.rcItem);
  EXPECT_EQ(SendMessageW(d.Handle(), WM_DRAWITEM, 302, reinterpret_cast<LPARAM>(&item)), TRUE);
  EXPECT_EQ(recorder.draws, 1);
  // A control nobody attached to gets nothing reflected.
  item.CtlID = 303;
  item.hwndItem = plain;
  LRESULT result = 0;
  EXPECT_FALSE(ReflectToChild(d.Handle(), WM_DRAWITEM, 303, reinterpret_cast<LPARAM>(&item), &result));
  // A second object on the same control: the first leaving keeps the
  // reflection for the second.
  DrawRecorder second;
  ASSERT_TRUE(second.Attach(mine));
  recorder.Detach();
  item.CtlID = 302;
  item.hwndItem = mine;
  EXPECT_TRUE(ReflectToChild(d.Handle(), WM_DRAWITEM, 302, reinterpret_cast<LPARAM>(&item), &result));
  EXPECT_EQ(second.draws, 1);
  second.Detach();
  EXPECT_FALSE(ReflectToChild(d.Handle(), WM_DRAWITEM, 302, reinterpret_cast<LPARAM>(&item), &result));
  ReleaseDC(mine, dc);
}

TEST(Tooltip, CoversTheWindowWithTwoSecondAutomaticDelay) {
  HostDialog d;
  ASSERT_TRUE(d.Create(nullptr));
  HWND b = d.AddChild(L"BUTTON", BS_PUSHBUTTON, 10, 10, 60, 20, 1005);
  Tooltip tip;
  ASSERT_TRUE(tip.SetText(b, L"Hide the window", true));
  HWND control = tip.Handle();
  ASSERT_TRUE(control);
  EXPECT_EQ(SendMessageW(control, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 2000);
  EXPECT_EQ(SendMessageW(control, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 20000);
  EXPECT_EQ(SendMessageW(control, TTM_GETTOOLCOUNT, 0, 0), 1);
  // A second text replaces the first on the same control.
  ASSERT_TRUE(tip.SetText(b, L"Exit", false));
  EXPECT_EQ(tip.Handle(), control);
  EXPECT_EQ(SendMessageW(control, TTM_GETTOOLCOUNT, 0, 0), 1);
  wchar_t text[32] = {};
  TTTOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V1_SIZE;
  info.hwnd = b;
  info.uId = 1;
  info.lpszText = text;
  SendMessageW(control, TTM_GETTEXTW, 32, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(text, L"Exit");
  tip.Destroy();
  EXPECT_FALSE(IsWindow(control));
}

// Finds the common file dialog of this process and works it from another
// thread while the test thread runs it modally.
class FileDialogDriver {
 public:
  // Reads the file-type list, then types `name` and presses OK, or cancels
  // when name is empty.
  explicit FileDialogDriver(std::wstring name) : name_(std::move(name)) {
    worker_ = std::thread([this] { Run(); });
  }
  ~FileDialogDriver() { Join(); }
  void Join() {
    if (worker_.joinable()) worker_.join();
  }
  std::vector<std::wstring> types;
  std::atomic<bool> found{false};

 private:
  static BOOL CALLBACK Find(HWND w, LPARAM p) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (pid == GetCurrentProcessId() && std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
      *reinterpret_cast<HWND*>(p) = w;
      return FALSE;
    }
    return TRUE;
  }
  void Run() {
    HWND dialog = nullptr;
    for (int i = 0; i < 500 && !dialog; ++i) {
      EnumWindows(Find, reinterpret_cast<LPARAM>(&dialog));
      if (!dialog) Sleep(20);  // a worker thread polling for the window to appear
    }
    if (!dialog) return;
    found = true;
    HWND typeList = GetDlgItem(dialog, 0x470);  // cmb1
    int n = typeList ? int(SendMessageW(typeList, CB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < n; ++i) {
      wchar_t text[128] = {};
      SendMessageW(typeList, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      types.emplace_back(text);
    }
    if (name_.empty()) {
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // The name box is edt1 in the old layout and cmb13 in the Explorer one.
    for (int id : {0x480, 0x47C}) SetDlgItemTextW(dialog, id, name_.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }
  std::wstring name_;
  std::thread worker_;
};

TEST(FileDialogs, OpenDialogShowsTheFilterAndCancelGivesNothing) {
  FileDialogRequest request;
  request.filter = kMacroFileFilter;
  request.defaultExtension = kMacroFileExtension;
  request.flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  std::wstring path = L"unchanged";
  FileDialogDriver driver(L"");
  bool chosen = AskOpenFileName(nullptr, request, &path);
  driver.Join();
  ASSERT_TRUE(driver.found);
  EXPECT_FALSE(chosen);
  EXPECT_EQ(path, L"unchanged");
  EXPECT_EQ(driver.types, (std::vector<std::wstring>{L"Mouse Macro Files (*.mac)", L"All Files (*.*)"}));
}

TEST(FileDialogs, SaveDialogAddsTheDefaultExtensionInTheInitialFolder) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"pelmo-file-dialog-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  FileDialogRequest request;
  request.filter = kProfileFileFilter;
  request.defaultExtension = kProfileFileExtension;
  request.initialFolder = folder;
  request.initialName = L"Default";
  request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
  std::wstring path;
  FileDialogDriver driver(L"Game one");
  bool chosen = AskSaveFileName(nullptr, request, &path);
  driver.Join();
  ASSERT_TRUE(driver.found);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(driver.types, (std::vector<std::wstring>{L"Mouse Profile Files (*.pf)", L"All Files (*.*)"}));
  std::wstring expected = folder + L"\\Game one.PF";
  EXPECT_EQ(CompareStringOrdinal(path.c_str(), -1, expected.c_str(), -1, TRUE), CSTR_EQUAL)
      << std::string(path.begin(), path.end());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace pelmo
