// The main window's core against the virtual mouse: a view that records what
// the window would show, a poster that records what it posts, and a clock
// that never sleeps but notes every pause with the transfer it followed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "app/main_frame.h"
#include "device/memory_map.h"
#include "settings/profile_file_test_support.h"
#include "settings/registry_names.h"
#include "sim/virtual_mouse.h"
#include "support/recording_poster.h"

namespace pelmo {
namespace mainframe_test {

using testing::MemoryFiles;
namespace fs = std::filesystem;

constexpr WindowValue kMainWindow = 0x1010;
constexpr WindowValue kOsdWindow = 0x2020;
constexpr WindowValue kAnswerWindow = 0x3030;

// The poster every main-window test records through; Osd(code) gives the
// notices for the on-screen display window.
class RecordingPoster : public pelmo::RecordingPoster {
 public:
  std::vector<intptr_t> Osd(uint32_t code) const { return LParams(kOsdWindow, WM_OSD_NOTIFY, code); }
};

struct Battery {
  int picture, level;
  uint32_t animate;
  bool frameOnly;
};

class FakeView : public MainFrameView {
 public:
  // MessageSink
  void ShowMessage(int number, std::u16string_view) override { messages.push_back(number); }

  WindowValue WindowHandle() const override { return kMainWindow; }
  void StartTimer(int id, uint32_t periodMs) override {
    timers[id] = periodMs;
    ++starts[id];
  }
  void KillTimer(int id) override { timers.erase(id); }
  void ParkWindow() override { pages.push_back(-1); }
  void HidePage(int) override {}
  void ShowPage(int page) override {
    pages.push_back(page);
    if (onShowPage) onShowPage(page);
  }
  bool IsWindowVisible() const override { return visible; }
  void HideWindow() override { visible = false; }
  void ShowWindowInFront() override { visible = true; }
  void CloseWindow() override { closed = true; }
  void EnableControls(bool enable) override { controlsEnabled = enable; }
  void ShowBusy(bool show, uint32_t framePeriodMs) override {
    busyShown = show;
    if (show) {
      ++busyShows;
      busyPeriods.push_back(framePeriodMs);
    }
  }
  bool SelectProfileButton(int, int newProfile) override { return newProfile >= 0 && newProfile <= 4; }
  void RefreshProfile(int profile, std::u16string_view name, bool link) override {
    shownProfile = profile;
    shownName = std::u16string(name);
    shownLink = link;
    ++refreshes;
  }
  void ShowBattery(int picture, int level, uint32_t animate, bool frameOnly) override {
    battery.push_back({picture, level, animate, frameOnly});
  }
  int RunDeviceSelection(const std::vector<std::u16string>& lines) override {
    selectionLines = lines;
    if (selectionScript) return selectionScript();
    return -1;
  }
  bool AskQuestion(int number) override {
    questions.push_back(number);
    return answer;
  }
  void CancelDialogs(bool postClose) override { cancels.push_back(postClose); }
  void LaunchProgram(int row) override { launched.push_back(row); }
  std::u16string NameEditText() const override { return nameEdit; }

  std::map<int, uint32_t> timers;
  std::map<int, int> starts;
  std::vector<int> pages;
  std::function<void(int)> onShowPage;
  std::vector<int> messages;
  bool visible = true;
  bool closed = false;
  bool controlsEnabled = true;
  bool busyShown = false;
  int busyShows = 0;
  std::vector<uint32_t> busyPeriods;  // frame period of each showing
  int shownProfile = -1;
  std::u16string shownName;
  bool shownLink = false;
  int refreshes = 0;
  std::vector<Battery> battery;
  std::vector<std::u16string> selectionLines;
  std::function<int()> selectionScript;
  std::vector<int> questions;
  bool answer = true;
  std::vector<bool> cancels;
  std::vector<int> launched;
  std::u16string nameEdit;
};

inline bool IsControl(const VirtualTransfer& t, uint8_t sub, int a1 = -1, int a2 = -1) {
  return t.direction == VirtualTransfer::Direction::Set && t.iface == VirtualInterface::Command &&
         t.bytes.size() >= 5 && t.bytes[1] == 0xC4 && t.bytes[2] == sub && (a1 < 0 || t.bytes[3] == a1) &&
         (a2 < 0 || t.bytes[4] == a2);
}

inline std::vector<int> DwordWrites(const VirtualMouse& mouse) {
  std::vector<int> out;
  for (const VirtualTransfer& t : mouse.Trace()) {
    if (t.direction == VirtualTransfer::Direction::Set && t.iface == VirtualInterface::Command &&
        t.bytes.size() >= 4 && t.bytes[1] == 0xDC) {
      out.push_back(t.bytes[2] | t.bytes[3] << 8);
    }
  }
  return out;
}

inline int Count(const VirtualMouse& mouse, uint8_t sub, int a1 = -1, int a2 = -1) {
  const auto trace = mouse.Trace();
  return static_cast<int>(std::count_if(trace.begin(), trace.end(),
                                        [&](const VirtualTransfer& t) { return IsControl(t, sub, a1, a2); }));
}

// Timers 2304 (load), 2305 (save), 2316 and 2317 (macro area) and 2321
// (macro names) drive the stepwise transfers, each on 10 ms steps.
inline bool IsStepTimer(int id) { return id == 2304 || id == 2305 || id == 2316 || id == 2317 || id == 2321; }

inline VirtualMouse::Config MouseConfig(uint16_t version) {
  VirtualMouse::Config config;
  config.identity.version = version;
  return config;
}

// Sleeps without sleeping; each pause is noted with the size of the watched
// mouse's trace at that moment, so a test can tell which transfer it followed.
class RecordingClock : public Clock {
 public:
  struct Pause {
    uint32_t ms;
    size_t afterTransfers;
  };
  void SleepMs(uint32_t ms) override {
    if (watched) pauses.push_back({ms, watched->TraceSize()});
    fake.SleepMs(ms);
  }
  uint64_t NowMs() override { return fake.NowMs(); }
  bool WaitFor(DoneSignal& done, uint32_t timeoutMs) override { return fake.WaitFor(done, timeoutMs); }

  // The pauses taken between transfer `index` of the trace and the next one.
  std::vector<uint32_t> PausesAfter(size_t index) const {
    std::vector<uint32_t> out;
    for (const Pause& p : pauses) {
      if (p.afterTransfers == index + 1) out.push_back(p.ms);
    }
    return out;
  }

  FakeClock fake{std::chrono::milliseconds(2000)};
  std::shared_ptr<VirtualMouse> watched;
  std::vector<Pause> pauses;
};

class MainFrameTest : public ::testing::Test {
 protected:
  MainFrameTest() {
    deps.registry = &registry;
    deps.clock = &clock;
    deps.files = &files;
    deps.poster = &poster;
    deps.dataFolder = "data";
    CRegistryStore store(registry);
    store.WriteNumber(kOsdHandle, kOsdWindow);
  }
  ~MainFrameTest() override {
    frame.reset();
    for (size_t i = 0; i < hid.mouseCount(); ++i) hid.mouse(i)->ReleaseHung();
    CIcTrevi::WaitForWorkers(std::chrono::seconds(10));
  }

  MainFrame& Make() {
    frame = std::make_unique<MainFrame>(view, *backend, deps);
    return *frame;
  }
  MainFrame& Connected(uint16_t version = 0x2601) {
    clock.watched = hid.AddMouse(MouseConfig(version));
    Make().OnInitDialog();
    RunTimers();
    return *frame;
  }

  // For tests that loop over cases: a fresh window on a fresh mouse of `kind`
  // in `local`, connected and loaded. Release(local) before `local` goes.
  MainFrame& ConnectedTo(VirtualHidBackend& local, uint16_t kind) {
    frame.reset();
    clock.watched = local.AddMouse(MouseConfig(kind));
    backend = &local;
    view = FakeView();
    Make().Connect();
    RunTimers();
    return *frame;
  }
  void Release(VirtualHidBackend& local) {
    frame.reset();
    clock.watched.reset();
    for (size_t i = 0; i < local.mouseCount(); ++i) local.mouse(i)->ReleaseHung();
    CIcTrevi::WaitForWorkers(std::chrono::seconds(10));
  }

  // Fires the step timers of the stepwise transfers until none is left;
  // returns the ticks per id. Every step runs on a 10 ms timer.
  std::map<int, int> RunTimers(int limit = 100000) {
    std::map<int, int> ticks;
    while (limit-- > 0) {
      auto it = std::find_if(view.timers.begin(), view.timers.end(),
                             [](const auto& t) { return IsStepTimer(t.first); });
      if (it == view.timers.end()) break;
      const int id = it->first;
      EXPECT_EQ(it->second, 10u) << "period of step timer " << id;
      ++ticks[id];
      frame->OnTimer(id);
    }
    return ticks;
  }

  VirtualMouse& Mouse(size_t i = 0) { return *hid.mouse(i); }
  int32_t StoreNumber(std::u16string_view name) {
    CRegistryStore store(registry);
    return store.ReadNumber(name);
  }

  VirtualHidBackend hid;
  RecordingClock clock;
  MemoryRegistryBackend registry;
  MemoryFiles files;
  RecordingPoster poster;
  FakeView view;
  MainFrameDeps deps;
  HidBackend* backend = &hid;
  std::unique_ptr<MainFrame> frame;
};

}  // namespace mainframe_test
}  // namespace pelmo
