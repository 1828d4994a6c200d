// The skinned list and its own scroll bar under real wheel and mouse input.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/ui_driver_win32.h"
#include "skin/skin_list_win32.h"

namespace pelmo {
namespace {

using namespace test;

constexpr int kListId = 1900;
constexpr int kListHeight = 150;

class ListTest : public ::testing::Test {
 protected:
  void Build(int rows) {
    HWND l = host.AddChild(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, 20, 20, 200,
                           kListHeight, kListId);
    ASSERT_TRUE(l);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 180;
    column.pszText = const_cast<wchar_t*>(L"Instruction");
    ListView_InsertColumn(l, 0, &column);
    for (int i = 0; i < rows; ++i) {
      std::wstring text = L"Row " + std::to_wstring(i);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = text.data();
      ListView_InsertItem(l, &item);
    }
    ASSERT_TRUE(list.Attach(l));
    ASSERT_TRUE(list.InitSkin());
    bar = list.ScrollBar().Handle();
    ASSERT_TRUE(bar);
    ASSERT_EQ(GetDlgCtrlID(bar), 0xFFFF);
    RECT lr, br;
    GetWindowRect(l, &lr);
    GetWindowRect(bar, &br);
    ASSERT_EQ(br.left, lr.right);  // beside the list, as tall as the list
    ASSERT_EQ(br.right - br.left, 17);
    ASSERT_EQ(br.bottom - br.top, lr.bottom - lr.top);
    UpdateWindow(host.Handle());
    ASSERT_TRUE(MoveMouseTo(host.Handle(), 400, 300));
    Observe(30, host.Handle());
    // The header is exactly as tall as its pictures once the list is laid out.
    RECT hr;
    GetWindowRect(ListView_GetHeader(l), &hr);
    EXPECT_EQ(hr.bottom - hr.top, 18);
  }
  void TearDown() override {
    LeftButton(false);
    SharedHost();
  }
  // Scrolls so that `row` is the top row.
  void ScrollTo(int row) {
    ListView_EnsureVisible(list.Handle(), 0, FALSE);
    RECT item;
    ListView_GetItemRect(list.Handle(), 0, &item, LVIR_BOUNDS);
    ListView_Scroll(list.Handle(), 0, row * (item.bottom - item.top));
    list.ScrollBar().SyncThumb();
    ASSERT_EQ(list.TopRow(), row);
  }
  bool WaitTop(int row) {
    return WaitFor([&] { return list.TopRow() == row; }, 3000, host.Handle());
  }

  HostDialog& host = SharedHost();
  CSkinListCtrl list;
  HWND bar = nullptr;
};

TEST_F(ListTest, EachWheelStepMovesOneRowAndStopsAtTheEnd) {
  Build(30);
  int page = list.RowsPerPage();
  ASSERT_GT(page, 2);
  ASSERT_LT(page, 30);
  SetFocus(list.Handle());
  ASSERT_TRUE(MoveMouseTo(list.Handle(), 60, 60));
  for (int step = 1; step <= 3; ++step) {
    Wheel(-WHEEL_DELTA);
    ASSERT_TRUE(WaitTop(step)) << "step " << step << " top " << list.TopRow();
  }
  Wheel(WHEEL_DELTA);
  ASSERT_TRUE(WaitTop(2));
  // Walk to the end: the last row in view, then a further step stays.
  int last = 30 - page;
  for (int top = 2; top < last; ++top) {
    Wheel(-WHEEL_DELTA);
    ASSERT_TRUE(WaitTop(top + 1));
  }
  Wheel(-WHEEL_DELTA);
  Observe(200, host.Handle());
  EXPECT_EQ(list.TopRow(), last);
  // The thumb went with the list: at the bottom of the bar.
  EXPECT_EQ(list.ScrollBar().ThumbTop(), kListHeight - 25);
}

COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

TEST_F(ListTest, SelectedRowTakesTheSkinColoursAndTheHeaderItsPictures) {
  Build(10);
  ListView_SetItemState(list.Handle(), 1, LVIS_SELECTED, LVIS_SELECTED);
  RECT row0, row1;
  ListView_GetItemRect(list.Handle(), 0, &row0, LVIR_BOUNDS);
  ListView_GetItemRect(list.Handle(), 1, &row1, LVIR_BOUNDS);
  InvalidateRect(list.Handle(), nullptr, FALSE);
  UpdateWindow(list.Handle());
  // Near the right end of the row, clear of the text.
  EXPECT_TRUE(WaitFor([&] { return PixelOf(list.Handle(), 170, row1.top + 2) == RGB(64, 0, 0); }, 3000,
                      host.Handle()));
  EXPECT_EQ(PixelOf(list.Handle(), 170, row0.top + 2), RGB(0, 0, 0));
  // The selection itself is kept.
  EXPECT_EQ(ListView_GetItemState(list.Handle(), 1, LVIS_SELECTED), UINT(LVIS_SELECTED));
  // Header: 4 pixels of the first column's left edge picture, then the tile.
  HWND header = ListView_GetHeader(list.Handle());
  UpdateWindow(header);
  EXPECT_TRUE(WaitFor([&] { return PixelOf(header, 1, 9) == RGB(90, 90, 90); }, 3000, host.Handle()));
  EXPECT_EQ(PixelOf(header, 190, 9), RGB(50, 50, 50));  // beyond the column: the tile
  // Scroll bar: the thumb picture at the top, the track below it.
  UpdateWindow(bar);
  EXPECT_EQ(PixelOf(bar, 8, 5), RGB(150, 150, 150));
  EXPECT_EQ(PixelOf(bar, 8, 100), RGB(40, 40, 40));
}

TEST_F(ListTest, KeysScrollTheListAndTheThumbFollows) {
  Build(30);
  ListView_SetItemState(list.Handle(), 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SetFocus(list.Handle());
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == list.Handle(); }, 3000, host.Handle()));
  Tap(VK_END);
  ASSERT_TRUE(WaitTop(list.ScrollLimit()));
  ASSERT_TRUE(WaitFor([&] { return list.ScrollBar().ThumbTop() == kListHeight - 25; }, 3000, host.Handle()));
  Tap(VK_HOME);
  ASSERT_TRUE(WaitTop(0));
  ASSERT_TRUE(WaitFor([&] { return list.ScrollBar().ThumbTop() == 0; }, 3000, host.Handle()));
}

TEST_F(ListTest, RowsThatAllFitKeepTheThumbAtTheTop) {
  Build(3);
  EXPECT_EQ(list.ScrollLimit(), 0);
  SetFocus(list.Handle());
  ASSERT_TRUE(MoveMouseTo(list.Handle(), 60, 40));
  Wheel(-WHEEL_DELTA);
  Observe(200, host.Handle());
  EXPECT_EQ(list.TopRow(), 0);
  EXPECT_EQ(list.ScrollBar().ThumbTop(), 0);
}

TEST_F(ListTest, ArrowZonePressAndReleaseScrollsOneLineAndThenNothing) {
  Build(30);
  ScrollTo(10);
  // Up zone: y 18..32 of the bar (the thumb is further down at row 10).
  ASSERT_GT(list.ScrollBar().ThumbTop(), 40);
  ASSERT_TRUE(MoveMouseTo(bar, 8, 25));
  LeftButton(true);
  ASSERT_TRUE(WaitFor([&] { return list.ScrollBar().Press().upPressed; }, 3000, host.Handle()));
  LeftButton(false);
  ASSERT_TRUE(WaitTop(9));
  // After the release no repeat arrives (the repeat runs every 250 ms).
  Observe(700, host.Handle());
  EXPECT_EQ(list.TopRow(), 9);
  // A quick second click is a second line, not a lost double click.
  LeftButton(true);
  LeftButton(false);
  ASSERT_TRUE(WaitTop(8));
}

TEST_F(ListTest, HoldingTheDownZoneRepeatsUntilRelease) {
  Build(30);
  ASSERT_TRUE(MoveMouseTo(bar, 8, kListHeight - 6));
  LeftButton(true);
  // The repeat timer scrolls a line every 250 ms while the button is held.
  ASSERT_TRUE(WaitFor([&] { return list.TopRow() >= 2; }, 3000, host.Handle()));
  LeftButton(false);
  ASSERT_TRUE(WaitFor([&] { return !list.ScrollBar().Press().downPressed; }, 3000, host.Handle()));
  Observe(50, host.Handle());
  int stopped = list.TopRow();
  Observe(700, host.Handle());
  EXPECT_EQ(list.TopRow(), stopped);
}

TEST_F(ListTest, ReleaseOverAnArrowAfterPressingElsewhereScrollsNothing) {
  Build(30);
  ScrollTo(5);
  int thumb = list.ScrollBar().ThumbTop();
  // Press in the empty part below the thumb, release in the up zone.
  ASSERT_TRUE(MoveMouseTo(bar, 8, thumb + 40));
  LeftButton(true);
  ASSERT_TRUE(WaitFor([&] { return GetCapture() == bar; }, 3000, host.Handle()));
  ASSERT_TRUE(MoveMouseTo(bar, 8, 25));
  LeftButton(false);
  ASSERT_TRUE(WaitFor([&] { return GetCapture() != bar; }, 3000, host.Handle()));
  Observe(400, host.Handle());
  EXPECT_EQ(list.TopRow(), 5);
  // The same for the down zone.
  ASSERT_TRUE(MoveMouseTo(bar, 8, thumb + 40));
  LeftButton(true);
  ASSERT_TRUE(WaitFor([&] { return GetCapture() == bar; }, 3000, host.Handle()));
  ASSERT_TRUE(MoveMouseTo(bar, 8, kListHeight - 5));
  LeftButton(false);
  ASSERT_TRUE(WaitFor([&] { return GetCapture() != bar; }, 3000, host.Handle()));
  Observe(400, host.Handle());
  EXPECT_EQ(list.TopRow(), 5);
}

TEST_F(ListTest, ReleaseInTheEmptyPartScrollsAPageTowardsIt) {
  Build(30);
  int page = list.RowsPerPage();
  ScrollTo(10);
  int thumb = list.ScrollBar().ThumbTop();
  Click(bar, 8, thumb + 35);  // below the thumb
  ASSERT_TRUE(WaitTop(10 + page)) << list.TopRow();
  thumb = list.ScrollBar().ThumbTop();
  ASSERT_GT(thumb, 45);
  Click(bar, 8, 38);  // above the thumb, below the up zone
  ASSERT_TRUE(WaitTop(10)) << list.TopRow();
}

TEST_F(ListTest, DraggingTheThumbScrollsTheListAndEndsWithoutAPage) {
  Build(30);
  int limit = list.ScrollLimit();
  ASSERT_GT(limit, 0);
  ASSERT_TRUE(MoveMouseTo(bar, 8, 12));
  LeftButton(true);
  ASSERT_TRUE(WaitFor([&] { return list.ScrollBar().Press().thumbDragged; }, 3000, host.Handle()));
  ASSERT_TRUE(MoveMouseTo(bar, 8, kListHeight + 30));
  ASSERT_TRUE(WaitTop(limit)) << list.TopRow();
  // Back to the middle: the row under the thumb (t = y - 12).
  ASSERT_TRUE(MoveMouseTo(bar, 8, 75));
  int middle = static_cast<int>(63 / (double(kListHeight - 25) / limit));
  ASSERT_TRUE(WaitTop(middle)) << list.TopRow();
  // Released beside the bar, below the thumb's top: the drag ends without
  // the page scroll a release there would otherwise mean.
  ASSERT_TRUE(MoveMouseTo(bar, 30, 75));
  LeftButton(false);
  ASSERT_TRUE(WaitFor([&] { return !list.ScrollBar().Press().thumbDragged; }, 3000, host.Handle()));
  Observe(300, host.Handle());
  EXPECT_EQ(list.TopRow(), middle);
}

}  // namespace
}  // namespace pelmo
