// Cells drawn by their columns' editors (image combo, image, BLOB, currency, date, spin,
// hyperlink, check box), their buttons shown and lit under the mouse, the incremental
// search's highlight over Chinese texts, cell hints, alternate row styles and header glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GridFixture.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors-extra/cxBlobEdit.h"
#include "suite/editors-extra/cxDateEdit.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxImage.h"
#include "suite/editors-extra/cxImageComboBox.h"

namespace celldrawing {

using gridtest::GridFixture;

enum { cId, cName, cCity, cPrice, cKind, cPaid, cFee, cStart, cSeats, cSite, cPhoto, cNotes };

const char* const Names[] = {"北京故宫一日游", "西安兵马俑二日游", "桂林漓江山水三日游", "拉萨布达拉宫",
                             "北京长城", "北京颐和园"};

// A 12 x 10 bitmap of one colour as the bytes a picture field holds.
String BitmapBytes(TColor AColor) {
  TBitmap B(12, 10);
  B.Canvas()->Brush()->SetColor(AColor);
  B.Canvas()->FillRect(Rect(0, 0, 12, 10));
  TPicture P;
  P.SetGraphic(&B);
  return SavePictureToString(&P);
}

String Hex(const String& ABytes) {
  static const char* Digits = "0123456789ABCDEF";
  String R;
  for (unsigned char C : ABytes) {
    R += Digits[C >> 4];
    R += Digits[C & 15];
  }
  return R;
}

class CellDrawingTest : public GridFixture {
protected:
  std::unique_ptr<TImageList> Images;

  void SetUp() override {
    MakeGrid(6);
    Form->SetBounds(20, 20, 980, 400);
    Grid->SetBounds(10, 10, 950, 330);
    Query->Close();
    for (const char* Column : {"Kind integer", "Paid bit", "Fee money", "Start datetime", "Seats integer",
                               "Site varchar(60)", "Photo blob", "Notes varchar(200)"})
      Conn->Execute(String("alter table tours add column ") + Column);
    for (int I = 1; I <= 6; ++I)
      Conn->Execute("update tours set Name = '" + String(Names[I - 1]) + "', Kind = " + std::to_string(1 + I % 2) +
                    ", Paid = " + std::to_string(I % 2) + ", Fee = " + std::to_string(I * 1250) +
                    ", Start = '2026-0" + std::to_string(I) + "-15', Seats = " + std::to_string(I * 10) +
                    ", Site = 'www.travel" + std::to_string(I) + ".cn', Photo = X'" +
                    Hex(BitmapBytes(I % 2 ? clBlue : clLime)) + "', Notes = '行程包括接送机、酒店和门票' where Id = " +
                    std::to_string(I));
    for (const char* Name : {"Kind", "Paid", "Fee", "Start", "Seats", "Site", "Photo", "Notes"})
      View->CreateColumn()->DataBinding()->SetFieldName(Name);
    View->Columns(cCity)->SetVisible(false);
    View->Columns(cName)->SetWidth(120);
    // Image combo: red and green squares with their descriptions.
    Images = std::make_unique<TImageList>(16, 16);
    for (TColor C : {clRed, clGreen}) {
      TBitmap B(16, 16);
      B.Canvas()->Brush()->SetColor(C);
      B.Canvas()->FillRect(Rect(0, 0, 16, 16));
      Images->Add(&B, nullptr);
    }
    View->Columns(cKind)->SetPropertiesClassName("TcxImageComboBoxProperties");
    auto* Kind = static_cast<TcxImageComboBoxProperties*>(View->Columns(cKind)->GetProperties());
    Kind->SetImages(Images.get());
    const char* KindNames[] = {"飞机", "火车"};
    for (int I = 0; I < 2; ++I) {
      auto* Item = Kind->Items()->Add();
      Item->SetDescription(KindNames[I]);
      Item->SetValue(Variant(I + 1));
      Item->SetImageIndex(I);
    }
    View->Columns(cKind)->SetWidth(80);
    View->Columns(cPaid)->SetWidth(40);
    View->Columns(cFee)->SetPropertiesClassName("TcxCurrencyEditProperties");
    static_cast<TcxCurrencyEditProperties*>(View->Columns(cFee)->GetProperties())->SetDisplayFormat("¥0.00");
    View->Columns(cFee)->SetWidth(80);
    View->Columns(cStart)->SetPropertiesClassName("TcxDateEditProperties");
    View->Columns(cStart)->SetWidth(90);
    View->Columns(cSeats)->SetPropertiesClassName("TcxSpinEditProperties");
    View->Columns(cSeats)->SetWidth(60);
    View->Columns(cSite)->SetPropertiesClassName("TcxHyperLinkEditProperties");
    View->Columns(cSite)->SetWidth(110);
    View->Columns(cPhoto)->SetPropertiesClassName("TcxImageProperties");
    View->Columns(cPhoto)->SetWidth(40);
    View->Columns(cNotes)->SetPropertiesClassName("TcxBlobEditProperties");
    static_cast<TcxBlobEditProperties*>(View->Columns(cNotes)->GetProperties())->SetBlobPaintStyle(bpsIcon);
    View->Columns(cNotes)->SetWidth(50);
    View->Columns(cId)->SetWidth(30);
    View->Columns(cPrice)->SetWidth(50);
    Query->Open();
    H.RunUntilIdle();
  }
  void TearDown() override {
    for (int I = 0; I < View->ColumnCount(); ++I) View->Columns(I)->SetPropertiesClassName("");
    GridFixture::TearDown();
  }

  TcxGridDataCellViewInfo* Cell(int ARowIndex, int AColumn) {
    TcxGridDataRowViewInfo* Row = RowOf(ARowIndex);
    return Row ? Row->FindCell(View->Columns(AColumn)) : nullptr;
  }
  std::uint32_t PixelAt(TPoint SitePoint) { return H.Pixel(ScreenOf(SitePoint)) & 0xFFFFFF; }
  static std::uint32_t Rgb(TColor C) { return std::uint32_t(ColorToRGB(C)) & 0xFFFFFF; }
  // How many pixels inside R have that colour.
  int CountColour(const TRect& R, std::uint32_t AColour) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += PixelAt({X, Y}) == AColour;
    return N;
  }
  // Pixels of R that are clearly blue (anti-aliased text of a blue font included).
  int CountBlueInk(const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) {
        const std::uint32_t V = PixelAt({X, Y});
        const int Red = V & 0xFF, Green = (V >> 8) & 0xFF, Blue = (V >> 16) & 0xFF;
        N += Blue - std::max(Red, Green) > 60;
      }
    return N;
  }
  // Columns of R holding any pixel of another colour than ABackground: leftmost, rightmost.
  std::pair<int, int> InkColumns(const TRect& R, std::uint32_t ABackground) {
    int L = 1 << 30, Rt = -1;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (PixelAt({X, Y}) != ABackground) {
          L = std::min(L, X);
          Rt = std::max(Rt, X);
        }
    return {L, Rt};
  }
};

TEST_F(CellDrawingTest, EveryEditorKindDrawsItsOwnCells) {
  SavePng("cells-every-editor");
  // Row 2 (Id 3) is not focused: content colours.
  const std::uint32_t White = Rgb(clWindow);
  // Image combo: the item's image and its description beside it.
  TcxGridDataCellViewInfo* Kind = Cell(2, cKind);  // Id 3: Kind 2, the green "火车"
  ASSERT_NE(Kind, nullptr);
  EXPECT_GE(CountColour(Kind->Bounds, Rgb(clGreen)), 16 * 16 - 8);
  EXPECT_EQ(CountColour(Kind->Bounds, Rgb(clRed)), 0);
  auto* KindText = dynamic_cast<TcxCustomTextEditViewInfo*>(Kind->EditViewInfo());
  ASSERT_NE(KindText, nullptr);
  EXPECT_EQ(KindText->Text, "火车");
  // Image: the picture from the blob field.
  EXPECT_EQ(CountColour(Cell(2, cPhoto)->Bounds, Rgb(clBlue)), 12 * 10);
  EXPECT_EQ(CountColour(Cell(1, cPhoto)->Bounds, Rgb(clLime)), 12 * 10);
  // Hyperlink: the text in the link colour.
  EXPECT_GT(CountBlueInk(Cell(2, cSite)->Bounds), 20);
  EXPECT_EQ(CountBlueInk(Cell(2, cName)->Bounds), 0);
  // Currency: the editor's format, right-aligned like the money field.
  TcxGridDataCellViewInfo* Fee = Cell(2, cFee);
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Fee->EditViewInfo())->Text, "¥3750.00");
  auto [FeeLeft, FeeRight] = InkColumns(Fee->ContentBounds(), White);
  EXPECT_GE(FeeRight, Fee->ContentBounds().Right - 5);
  EXPECT_GT(FeeLeft, Fee->ContentBounds().Left + 10);
  // Date: the date editor's text.
  const String Date = static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cStart)->EditViewInfo())->Text;
  EXPECT_NE(Date.find("2026"), String::npos) << Date;
  EXPECT_NE(Date.find("15"), String::npos) << Date;
  // Spin and BLOB: the value and an icon; BLOB shows no text of the memo.
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cSeats)->EditViewInfo())->Text, "30");
  auto [BlobLeft, BlobRight] = InkColumns(Cell(2, cNotes)->ContentBounds(), White);
  EXPECT_LT(BlobLeft, BlobRight);
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cNotes)->EditViewInfo())->Text, "");
  // Check box: a box centred in the cell.
  TcxGridDataCellViewInfo* Paid = Cell(2, cPaid);
  ASSERT_NE(dynamic_cast<TcxCustomCheckBoxViewInfo*>(Paid->EditViewInfo()), nullptr);
  auto [BoxLeft, BoxRight] = InkColumns(Paid->ContentBounds(), White);
  EXPECT_LE(std::abs((BoxLeft + BoxRight) / 2 - (Paid->Bounds.Left + Paid->Bounds.Right) / 2), 2);
}

}  // namespace celldrawing
