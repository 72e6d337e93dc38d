// A page of custom size sent to a printer of the test print server: the printed sheet has
// the page's own width and height in either orientation.
#include <gtest/gtest.h>

#include "report/model/frxPrinter.h"
#include "tests/platform/sys/CupsServer.h"

using namespace travel::test;

namespace {

TEST(CustomPaperPrintTest, PrintedSheetHasThePageSizeInBothOrientations) {
  TRAVEL_REQUIRE_CUPS();
  TUseCupsServer server;
  std::unique_ptr<TfrxPrinters> saved = frxSetPrinterList(std::make_unique<TfrxPrinters>());
  struct TRestore {
    std::unique_ptr<TfrxPrinters>& Saved;
    ~TRestore() { frxSetPrinterList(std::move(Saved)); }
  } restore{saved};
  const int index = PrinterList()->IndexOf(kCupsPrinter);
  ASSERT_GE(index, 0);
  PrinterList()->SetPrinterIndex(index);
  auto* printer = dynamic_cast<TfrxPrinter*>(PrinterList()->Printer());
  ASSERT_NE(printer, nullptr);

  struct TCase {
    TPrinterOrientation Orientation;
    double Width, Height;     // the page's paper, as the page holds it
    int ModeWidth, ModeLength;  // tenths of a millimetre, to the nearest, halves to even
  } cases[] = {
      {poPortrait, 100, 150, 1000, 1500},
      {poLandscape, 150, 100, 1000, 1500},
      {poPortrait, 100.25, 150.75, 1002, 1508},
      {poLandscape, 150.75, 100.25, 1002, 1508},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Orientation << " " << c.Width << " x " << c.Height);
    printer->ApplyPrintSettings(256, c.Width, c.Height, c.Orientation, 7, 1, 1);
    ASSERT_NE(printer->DeviceMode(), nullptr);
    // The device mode describes the sheet upright; the driver turns it for landscape.
    EXPECT_EQ(printer->DeviceMode()->PaperWidth, c.ModeWidth);
    EXPECT_EQ(printer->DeviceMode()->PaperLength, c.ModeLength);
    EXPECT_NEAR(printer->PaperWidth(), c.Width, 0.5);
    EXPECT_NEAR(printer->PaperHeight(), c.Height, 0.5);
  }
}

}  // namespace
