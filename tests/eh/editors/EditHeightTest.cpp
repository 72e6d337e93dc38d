// The height an auto-sized edit takes from its font and its frame: the frame is thinner when
// the edit is flat, thinner again without the three-dimensional edge.
#include <gtest/gtest.h>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/gfx/Bitmap.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

TEST(EditHeight, TheFrameFollowsFlatAndTheThreeDimensionalEdge) {
  TControlTest T;
  auto* Edit = T.Add<TDBDateTimeEditEh>(T.Form.get(), Rect(10, 10, 160, 30));
  Edit->SetAutoSize(true);
  T.ShowForm();
  TBitmap Probe(1, 1);
  Probe.Canvas()->Font()->Assign(Edit->Font());
  const int Text = Probe.Canvas()->TextHeight("Qq");
  const int Border = GetSystemMetrics(SM_CYBORDER);
  struct Case {
    bool Flat, Ctl3D;
    int Lines;  // border lines in the frame
  } Cases[] = {{false, true, 8}, {true, true, 6}, {false, false, 6}, {true, false, 4}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Flat) + "/" + std::to_string(C.Ctl3D));
    Edit->SetFlat(C.Flat);
    Edit->SetCtl3D(C.Ctl3D);
    T.H.RunUntilIdle();
    EXPECT_EQ(Edit->Height(), Border * C.Lines + Text);
  }
}

}  // namespace
