// The main window's side of the assignment dialog: the request it hands
// over and how the returned record lands in the image.
#include "app/button_assignment.h"

#include <gtest/gtest.h>

#include "device/memory_map.h"
#include "settings/profile_file_test_support.h"

namespace pelmo {
namespace {

using testing::MemoryFiles;
using testing::MouseRig;
using testing::RecordingSink;

constexpr int kProfile = 2;

class ButtonAssignment : public ::testing::Test {
 protected:
  ButtonAssignment() : slots(rig.trevi, connection, sink, files) {
    connection.connected = rig.Connect();
    connection.currentProfile = kProfile;
  }
  void Load() {
    for (int i = 0; i < kProfileBlockSize; ++i)
      rig.trevi.StoreRead(ProfileBase(kProfile) + i, rig.mouse->Peek(uint16_t(ProfileBase(kProfile) + i)));
  }

  MouseRig rig;
  SlotConnection connection;
  RecordingSink sink;
  MemoryFiles files;
  CMacroSlots slots;
};

TEST_F(ButtonAssignment, RequestCarriesTheRecordSlotAndProfile) {
  Load();
  const AssignmentRequest request = MakeAssignmentRequest(rig.trevi, kProfile, 3);
  const auto& d = kDefaultButtons[3];
  EXPECT_EQ(request, (AssignmentRequest{d[0], d[1], d[2], d[3], d[4], 3, 3, kProfile}));
}

TEST_F(ButtonAssignment, StoringFollowsTheCellRules) {
  Load();
  const int at = ButtonRecordAddress(kProfile, 4);
  AssignmentRequest request = MakeAssignmentRequest(rig.trevi, kProfile, 4);
  // The same record: nothing changes, unless the dialog reports a change.
  EXPECT_FALSE(StoreAssignment(rig.trevi, slots, request, false));
  EXPECT_FALSE(rig.trevi.Cell(at).dirty);
  EXPECT_TRUE(StoreAssignment(rig.trevi, slots, request, true));
  // A new record makes its cells dirty; storing it again still counts.
  request[0] = 2, request[1] = 0, request[2] = 0x3E;
  EXPECT_TRUE(StoreAssignment(rig.trevi, slots, request, false));
  EXPECT_TRUE(rig.trevi.Cell(at).dirty);
  EXPECT_EQ(rig.trevi.CellValue(at + 2), 0x3E);
  EXPECT_TRUE(StoreAssignment(rig.trevi, slots, request, false));
  // Profile or slot out of range: nothing is stored.
  AssignmentRequest bad = request;
  bad[7] = 5;
  EXPECT_FALSE(StoreAssignment(rig.trevi, slots, bad, true));
  bad = request;
  bad[5] = 9;
  EXPECT_FALSE(StoreAssignment(rig.trevi, slots, bad, true));
}

TEST_F(ButtonAssignment, EqualValueInAnUnreadCellAndAChangedMacroSlotCount) {
  // Nothing read yet: an equal value in an invalid cell becomes dirty.
  AssignmentRequest request{0, 0, 0, 0, 0, 1, 1, kProfile};
  EXPECT_TRUE(StoreAssignment(rig.trevi, slots, request, false));
  EXPECT_TRUE(rig.trevi.Cell(ButtonRecordAddress(kProfile, 1)).dirty);
  Load();
  request = MakeAssignmentRequest(rig.trevi, kProfile, 0);
  ASSERT_FALSE(StoreAssignment(rig.trevi, slots, request, false));
  ASSERT_NE(slots.GetMacroBlock(7, false), nullptr);
  ASSERT_TRUE(slots.SetMacroHeader(7, 4, 4, 0));
  EXPECT_TRUE(StoreAssignment(rig.trevi, slots, request, false)) << "a macro block waits to be written";
}

}  // namespace
}  // namespace pelmo
