// Cells drawn by their columns' editors (image combo, image, BLOB, currency, date, spin,
// hyperlink, check box), their buttons shown and lit under the mouse, the incremental
// search's highlight over Chinese texts, cell hints, alternate row styles and header glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GridFixture.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Themes.h"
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
    TcxCustomGridRowViewInfo* Row = RowOf(ARowIndex);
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
  // Pixels of R near that colour, the body of anti-aliased text drawn in it included.
  static bool Near(std::uint32_t A, std::uint32_t B) {
    for (int Shift : {0, 8, 16})
      if (std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)) > 48) return false;
    return true;
  }
  int CountNear(const TRect& R, std::uint32_t AColour) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += Near(PixelAt({X, Y}), AColour);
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
  auto [FeeLeft, FeeRight] = InkColumns(Fee->GetContentBounds(), White);
  EXPECT_GE(FeeRight, Fee->GetContentBounds().Right - 5);
  EXPECT_GT(FeeLeft, Fee->GetContentBounds().Left + 10);
  // Date: the date editor's text.
  const String Date = static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cStart)->EditViewInfo())->Text;
  EXPECT_NE(Date.find("2026"), String::npos) << Date;
  EXPECT_NE(Date.find("15"), String::npos) << Date;
  // Spin and BLOB: the value and an icon; BLOB shows no text of the memo.
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cSeats)->EditViewInfo())->Text, "30");
  auto [BlobLeft, BlobRight] = InkColumns(Cell(2, cNotes)->GetContentBounds(), White);
  EXPECT_LT(BlobLeft, BlobRight);
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cNotes)->EditViewInfo())->Text, "");
  // Check box: a box centred in the cell.
  TcxGridDataCellViewInfo* Paid = Cell(2, cPaid);
  ASSERT_NE(dynamic_cast<TcxCustomCheckBoxViewInfo*>(Paid->EditViewInfo()), nullptr);
  auto [BoxLeft, BoxRight] = InkColumns(Paid->GetContentBounds(), White);
  EXPECT_LE(std::abs((BoxLeft + BoxRight) / 2 - (Paid->Bounds.Left + Paid->Bounds.Right) / 2), 2);
}


// A cell's text is what its editor lays out as text: none where the editor draws a box or a
// picture, or an icon instead of the memo. The value as text stays the record's to give.
TEST_F(CellDrawingTest, ACellsTextIsTheTextItsEditorShows) {
  const struct {
    const char* Name;
    int Column;
    const char* Text;
  } Cases[] = {
      {"text", cName, "桂林漓江山水三日游"},
      {"currency", cFee, "¥3750.00"},
      {"image combo", cKind, "火车"},
      {"spin", cSeats, "30"},
      {"blob icon", cNotes, ""},
      {"check box", cPaid, ""},
      {"image", cPhoto, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxGridDataCellViewInfo* Shown = Cell(2, C.Column);
    ASSERT_NE(Shown, nullptr);
    EXPECT_EQ(Shown->GetText(), C.Text);
    EXPECT_EQ(Shown->Text, C.Text);
  }
  // The check box's and the memo's values are still there as text for whoever asks.
  TcxCustomGridRecord* Record = Cell(2, cPaid)->GetGridRecord();
  EXPECT_NE(Record->DisplayTexts(View->Columns(cPaid)->Index()), "");
  EXPECT_EQ(Record->Values(View->Columns(cNotes)->Index()).AsString(), "行程包括接送机、酒店和门票");
}

TEST_F(CellDrawingTest, EditButtonsShowInTheRecordsTheOptionsName) {
  struct Case {
    TcxGridShowEditButtons View;
    TcxGridItemShowEditButtons Item;
    bool InFocused, InOther;
  } Cases[] = {
      {gsebNever, isebDefault, false, false},   {gsebForFocusedRecord, isebDefault, true, false},
      {gsebAlways, isebDefault, true, true},    {gsebAlways, isebNever, false, false},
      {gsebNever, isebAlways, true, true},      {gsebForFocusedRecord, isebAlways, true, true},
  };
  const std::uint32_t Face = Rgb(clBtnFace);
  for (const Case& C : Cases) {
    View->OptionsView()->SetShowEditButtons(C.View);
    View->Columns(cStart)->Options().ShowEditButtons = C.Item;
    View->LayoutChanged();
    H.RunUntilIdle();
    if (C.View == gsebForFocusedRecord && C.Item == isebDefault) SavePng("cells-buttons-focused-record");
    TcxGridDataCellViewInfo* Focused = Cell(0, cStart);
    TcxGridDataCellViewInfo* Other = Cell(3, cStart);
    ASSERT_TRUE(Focused && Other);
    ASSERT_TRUE(Focused->GridRecord()->Focused());
    H.Pixel(ScreenOf(Focused->Bounds.TopLeft()));  // painted
    const int Row = int(&C - Cases);
    EXPECT_EQ(Focused->EditViewInfo()->ButtonCount() > 0, C.InFocused) << Row;
    EXPECT_EQ(Other->EditViewInfo()->ButtonCount() > 0, C.InOther) << Row;
    // A drawn button is a face at the right of the cell, beside the date.
    EXPECT_EQ(CountColour(Other->GetContentBounds(), Face) > 40, C.InOther) << Row;
  }
}

TEST_F(CellDrawingTest, TheButtonUnderTheMouseLightsUpAndGoesOutWhenTheMouseLeaves) {
  Grid->LookAndFeel()->SetKind(lfUltraFlat);
  View->OptionsView()->SetShowEditButtons(gsebAlways);
  H.RunUntilIdle();
  TcxGridDataCellViewInfo* Date = Cell(3, cStart);
  ASSERT_NE(Date, nullptr);
  H.Pixel({0, 0});
  ASSERT_EQ(Date->EditViewInfo()->ButtonCount(), 1);
  const TRect Button = Date->EditViewInfo()->Button(0)->Bounds;
  const TPoint Centre{(Button.Left + Button.Right) / 2, (Button.Top + Button.Bottom) / 2};
  const std::uint32_t Cold = PixelAt({Button.Left + 2, Button.Top + 2});
  EXPECT_EQ(Date->EditViewInfo()->Button(0)->State, 1);
  H.MoveTo(ScreenOf(Centre));
  H.RunUntilIdle();
  SavePng("cells-hot-button");
  Date = Cell(3, cStart);
  EXPECT_EQ(Date->EditViewInfo()->Button(0)->State, 3);
  EXPECT_NE(PixelAt({Button.Left + 2, Button.Top + 2}), Cold);
  // Over the text of the same cell the button is cold again; so it is after leaving.
  H.MoveTo(ScreenOf({Date->Bounds.Left + 4, Centre.Y}));
  H.RunUntilIdle();
  EXPECT_EQ(Cell(3, cStart)->EditViewInfo()->Button(0)->State, 1);
  EXPECT_EQ(PixelAt({Button.Left + 2, Button.Top + 2}), Cold);
  H.MoveTo(ScreenOf(Centre));
  H.RunUntilIdle();
  ASSERT_EQ(Cell(3, cStart)->EditViewInfo()->Button(0)->State, 3);
  H.MoveTo(ScreenOf({Cell(4, cName)->Bounds.Left + 3, Cell(4, cName)->Bounds.Top + 3}));
  H.RunUntilIdle();
  EXPECT_EQ(Cell(3, cStart)->EditViewInfo()->Button(0)->State, 1);
  EXPECT_EQ(PixelAt({Button.Left + 2, Button.Top + 2}), Cold);
}

TEST_F(CellDrawingTest, TheIncrementalSearchHighlightsTheTypedCharactersOfTheText) {
  View->OptionsBehavior()->IncSearch = true;
  H.Click(CenterOf(Cell(0, cName)->Bounds));  // the Name column is searched
  H.RunUntilIdle();
  H.Type("桂林");
  H.RunUntilIdle();
  SavePng("cells-inc-search");
  ASSERT_TRUE(View->Controller()->IsIncSearching());
  ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  TcxGridDataCellViewInfo* Found = Cell(2, cName);
  auto* Text = static_cast<TcxCustomTextEditViewInfo*>(Found->EditViewInfo());
  EXPECT_EQ(Text->SelStart, 0);
  EXPECT_EQ(Text->SelLength, 2);  // characters, not bytes
  // The highlight lies under exactly the two characters.
  const std::uint32_t Highlight = Rgb(clHighlight);
  TRect R = Text->TextRect;
  int Left = 1 << 30, Right = -1;
  for (int X = R.Left; X < R.Right; ++X)
    if (PixelAt({X, R.Top}) == Highlight || PixelAt({X, R.Bottom - 1}) == Highlight) {
      Left = std::min(Left, X);
      Right = std::max(Right, X);
    }
  TcxCanvas* Canvas = View->ViewInfo()->Canvas();
  Canvas->SetFont(Grid->Font());
  EXPECT_EQ(Left, R.Left);
  EXPECT_NEAR(Right + 1 - Left, Canvas->TextWidth("桂林"), 1);
  // The other cells of the row show no highlight.
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cSite)->EditViewInfo())->SelLength, 0);
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cName)->EditViewInfo())->SelLength, 1);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cName)->EditViewInfo())->SelLength, 0);
}

// Where no cell takes the focus (whole records selected), the search runs through the view's
// search item: its cell shows what was found, though no column has the focus.
TEST_F(CellDrawingTest, WithoutCellSelectTheSearchItemsCellShowsTheHighlight) {
  View->OptionsSelection()->SetCellSelect(false);
  View->OptionsBehavior()->IncSearch = true;
  View->OptionsBehavior()->IncSearchItem = View->Columns(cName);
  H.Click(CenterOf(Cell(0, cSite)->Bounds));
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->FocusedItem(), nullptr);
  H.Type("桂林");
  H.RunUntilIdle();
  ASSERT_TRUE(View->Controller()->IsIncSearching());
  ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  auto* Text = static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cName)->EditViewInfo());
  EXPECT_EQ(Text->SelStart, 0);
  EXPECT_EQ(Text->SelLength, 2);
  EXPECT_EQ(static_cast<TcxCustomTextEditViewInfo*>(Cell(2, cSite)->EditViewInfo())->SelLength, 0);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
}

TEST_F(CellDrawingTest, AlternateRowsTakeTheEvenAndOddStylesWhenAssigned) {
  TcxStyle Even, Odd;
  Even.SetColor(TColor(0xE0F0FF));
  Odd.SetColor(TColor(0xFFF0E0));
  struct Case {
    TcxStyle* EvenStyle;
    TcxStyle* OddStyle;
    TColor Row2, Row3;
  } Cases[] = {{&Even, &Odd, Even.Color(), Odd.Color()},
               {nullptr, &Odd, clWindow, Odd.Color()},
               {nullptr, nullptr, clWindow, clWindow}};
  for (const Case& C : Cases) {
    View->Styles()->SetStyle(vsContentEven, C.EvenStyle);
    View->Styles()->SetStyle(vsContentOdd, C.OddStyle);
    H.RunUntilIdle();
    if (C.EvenStyle) SavePng("cells-even-odd");
    for (auto [RowIndex, Colour] : {std::pair{2, C.Row2}, std::pair{3, C.Row3}}) {
      TcxGridDataCellViewInfo* Name = Cell(RowIndex, cName);
      EXPECT_EQ(PixelAt({Name->Bounds.Right - 3, Name->Bounds.Top + 2}), Rgb(Colour)) << RowIndex;
    }
    // The focused row keeps the selection's colour.
    EXPECT_EQ(PixelAt({Cell(0, cName)->Bounds.Right - 3, Cell(0, cName)->Bounds.Top + 2}),
              Rgb(View->GetPainter()->DefaultSelectionColor()));
  }
  View->Styles()->SetStyle(vsContentEven, nullptr);
  View->Styles()->SetStyle(vsContentOdd, nullptr);
}

// A selected cell is drawn in the colours of the Selection look, or of the Inactive look
// while the grid has no focus. The editors' own selected look (the highlight behind the
// text, the highlight's text colour, a link in that colour too) is that of the default
// Selection look, and a cell asks its editor for it only then: under any other look it
// would paint over the look's colours.
TEST_F(CellDrawingTest, ASelectedCellShowsItsLooksColoursAndTheEditorsHighlightOnlyUnderTheDefaultLook) {
  TEdit* Elsewhere = PlaceOtherEdit();
  View->OptionsSelection()->SetUnselectFocusedRecordOnExit(false);
  View->Controller()->SetFocusedItem(View->Columns(cId));
  auto* OwnSelection = new TcxStyle(Form.get());
  OwnSelection->SetColor(TColor(0x60E0A0));
  OwnSelection->SetTextColor(TColor(0x400080));
  // The highlight's colour with a text colour of its own: whether the editor's selected
  // look is asked for shows in the text only.
  auto* HighlightInactive = new TcxStyle(Form.get());
  HighlightInactive->SetColor(clHighlight);
  HighlightInactive->SetTextColor(clYellow);
  struct Case {
    const char* What;
    bool Focused;
    TcxStyle *Selection, *Inactive;
    bool EditorHighlight;
  } Cases[] = {
      {"the default Selection look", true, nullptr, nullptr, true},
      {"a Selection look of another colour", true, OwnSelection, nullptr, false},
      {"the default Inactive look", false, nullptr, nullptr, false},
      {"an Inactive look in the highlight's colour", false, nullptr, HighlightInactive, false},
  };
  const std::uint32_t Highlight = Rgb(clHighlight), HighlightText = Rgb(clHighlightText);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    View->Styles()->SetStyle(vsSelection, C.Selection);
    View->Styles()->SetStyle(vsInactive, C.Inactive);
    if (C.Focused)
      Site()->SetFocus();
    else
      Elsewhere->SetFocus();
    H.RunUntilIdle();
    ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 0);
    TcxViewParams Look;
    View->Styles()->GetViewParams(C.Focused ? vsSelection : vsInactive, View->ViewData()->Records(0), nullptr, Look);
    for (int Column : {cName, cSite}) {
      SCOPED_TRACE(Column == cName ? "text" : "hyperlink");
      TcxGridDataCellViewInfo* Selected = Cell(0, Column);
      ASSERT_NE(Selected, nullptr);
      ASSERT_TRUE(Selected->GetSelected());
      ASSERT_EQ(Selected->Params.Color, Look.Color);
      const TRect Content = Selected->GetContentBounds();
      const int Area = Content.Width() * Content.Height();
      // The look's colour fills the cell behind the text, and the editor's highlight is
      // nowhere where the look has another colour.
      EXPECT_GT(CountColour(Content, Rgb(Look.Color)), Area / 2);
      if (Look.Color != clHighlight) {
        EXPECT_EQ(CountColour(Content, Highlight), 0);
      }
      // The editor's selected look writes the text, a link too, in the highlight's text
      // colour; otherwise nothing is in it (where it stands out from the cell's colour).
      if (C.EditorHighlight) {
        EXPECT_GT(CountNear(Content, HighlightText), 10);
      } else if (!Near(Rgb(Look.Color), HighlightText) && !Near(Rgb(Look.TextColor), HighlightText)) {
        EXPECT_EQ(CountNear(Content, HighlightText), 0);
      }
    }
    // The plain text stands in the look's own text colour where the editor's look is not
    // asked for.
    if (!C.EditorHighlight) {
      EXPECT_GT(CountNear(Cell(0, cName)->GetContentBounds(), Rgb(Look.TextColor)), 10);
    }
    if (C.Inactive) SavePng("cells-selected-inactive-look");
  }
  View->Styles()->SetStyle(vsSelection, nullptr);
  View->Styles()->SetStyle(vsInactive, nullptr);
}

TEST_F(CellDrawingTest, TheViewsContentHandlerStylesARecordsCellsUnderTheItemsOwnStyle) {
  TcxStyle Content, Even, Flagged, ItemStyle;
  TFont Bold;
  Bold.SetStyle({fsBold});
  Content.SetFont(&Bold);
  Even.SetColor(TColor(0xE0F0FF));
  Flagged.SetColor(TColor(0x2020F0));
  Flagged.SetTextColor(clWhite);
  ItemStyle.SetTextColor(TColor(0x008000));
  auto* Styles = static_cast<TcxGridTableViewStyles*>(View->Styles());
  Styles->SetStyle(vsContent, &Content);
  Styles->SetStyle(vsContentEven, &Even);
  std::vector<std::pair<int, TcxCustomGridTableItem*>> Asked;
  Styles->OnGetContentStyle = [&](TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                  TcxCustomGridTableItem* AItem, TcxStyle*& AStyle) {
    EXPECT_EQ(Sender, View);
    Asked.push_back({ARecord->Index(), AItem});
    if (ARecord->Index() == 4) AStyle = &Flagged;
  };
  TcxCustomGridRecord* Row2 = View->ViewData()->Records(2);
  TcxCustomGridRecord* Row4 = View->ViewData()->Records(4);
  TcxViewParams P;
  // An even row: ContentEven's colour, the rest (the bold font) from Content.
  Styles->GetContentParams(Row2, View->Columns(cName), P);
  EXPECT_EQ(P.Color, Even.Color());
  EXPECT_EQ(P.Font, Content.Font());
  EXPECT_EQ(Asked, (std::vector<std::pair<int, TcxCustomGridTableItem*>>{{2, View->Columns(cName)}}));
  // The handler's style goes over the even row's; the item's own style over the handler's.
  Styles->GetContentParams(Row4, View->Columns(cName), P);
  EXPECT_EQ(P.Color, Flagged.Color());
  EXPECT_EQ(P.TextColor, clWhite);
  View->Columns(cCity)->Styles()->SetContent(&ItemStyle);
  Styles->GetContentParams(Row4, View->Columns(cCity), P);
  EXPECT_EQ(P.Color, Flagged.Color());
  EXPECT_EQ(P.TextColor, ItemStyle.TextColor());
  // Without a record there is nothing to ask the handler about.
  Asked.clear();
  Styles->GetContentParams(nullptr, View->Columns(cName), P);
  EXPECT_TRUE(Asked.empty());
  // A selected record keeps its content's font in the selection's colours.
  Styles->GetViewParams(vsSelection, Row2, nullptr, P);
  EXPECT_EQ(P.Font, Content.Font());
  EXPECT_EQ(P.Color, View->GetPainter()->DefaultSelectionColor());
  // On screen: row 4's cells take the handler's colour.
  H.RunUntilIdle();
  TcxGridDataCellViewInfo* Name = Cell(4, cName);
  EXPECT_EQ(PixelAt({Name->Bounds.Right - 3, Name->Bounds.Top + 2}), Rgb(Flagged.Color()));
  View->Columns(cCity)->Styles()->SetContent(nullptr);
  Styles->OnGetContentStyle = nullptr;
  Styles->SetStyle(vsContent, nullptr);
  Styles->SetStyle(vsContentEven, nullptr);
}

// Asked for the content look, the table view's styles answer the preview's look for the
// preview column's cells and the group look for a group row as a whole.
TEST_F(CellDrawingTest, TheContentLookOfThePreviewColumnAndOfAGroupRowIsTheirOwn) {
  TcxStyle Content, Preview, Group;
  Content.SetColor(TColor(0xE0F0FF));
  Preview.SetColor(TColor(0x20F020));
  Group.SetColor(TColor(0xF02020));
  auto* Styles = static_cast<TcxGridTableViewStyles*>(View->Styles());
  Styles->SetStyle(vsContent, &Content);
  Styles->SetStyle(vsPreview, &Preview);
  Styles->SetStyle(vsGroup, &Group);
  View->Preview()->SetColumn(View->Columns(cCity));
  View->Columns(cName)->SetGroupIndex(0);
  H.RunUntilIdle();
  ASSERT_FALSE(View->ViewData()->Records(0)->IsData());
  View->ViewData()->Records(0)->SetExpanded(true);  // the rows are made anew
  H.RunUntilIdle();
  TcxCustomGridRecord* GroupRow = View->ViewData()->Records(0);
  TcxCustomGridRecord* DataRow = View->ViewData()->Records(1);
  ASSERT_TRUE(DataRow->IsData());
  struct Case {
    TcxCustomGridRecord* Record;
    TcxCustomGridTableItem* Item;
    TColor Color;
  };
  const Case Cases[] = {
      {DataRow, View->Columns(cCity), Preview.Color()},  // the preview column's cell
      {DataRow, View->Columns(cId), Content.Color()},    // another column's cell
      {DataRow, nullptr, Content.Color()},               // a data row as a whole
      {GroupRow, nullptr, Group.Color()},                // a group row as a whole
      {nullptr, View->Columns(cCity), Preview.Color()},  // the preview column without a record
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << (C.Record ? C.Record->Index() : -1) << " "
                                    << (C.Item ? C.Item->Index() : -1));
    TcxViewParams P;
    Styles->GetContentParams(C.Record, C.Item, P);
    EXPECT_EQ(P.Color, C.Color);
  }
  // The preview's own default look still starts from the content look.
  Styles->SetStyle(vsPreview, nullptr);
  TcxViewParams P;
  Styles->GetPreviewParams(DataRow, View->Columns(cCity), P);
  EXPECT_EQ(P.Color, Content.Color());
  EXPECT_EQ(P.TextColor, View->GetPainter()->DefaultPreviewTextColor());
  View->Columns(cName)->SetGroupIndex(-1);
  View->Preview()->SetColumn(nullptr);
  Styles->SetStyle(vsContent, nullptr);
  Styles->SetStyle(vsGroup, nullptr);
  H.RunUntilIdle();
}

TEST_F(CellDrawingTest, AHeaderGlyphStandsBesideTheCaptionTransparently) {
  TBitmap Glyph(10, 10);
  Glyph.Canvas()->Brush()->SetColor(clFuchsia);  // the corner colour: transparent
  Glyph.Canvas()->FillRect(Rect(0, 0, 10, 10));
  Glyph.Canvas()->Brush()->SetColor(clRed);
  Glyph.Canvas()->FillRect(Rect(2, 2, 8, 8));
  Glyph.SetTransparent(true);
  TcxGridColumn* Column = View->Columns(cName);
  Column->SetSortOrder(soAscending);
  TcxGridColumn* Narrow = View->Columns(cId);  // its caption is wider than its values
  const int BestBefore = Narrow->CalculateBestFitWidth();
  Narrow->SetHeaderGlyph(&Glyph);
  Column->SetHeaderGlyph(&Glyph);
  H.RunUntilIdle();
  SavePng("cells-header-glyph");
  TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->FindItem(Column);
  ASSERT_TRUE(Header && Header->GetHasGlyph());
  struct Case {
    TAlignment Horz;
  } Cases[] = {{taLeftJustify}, {taRightJustify}};
  for (const Case& C : Cases) {
    Column->SetHeaderGlyphAlignmentHorz(C.Horz);
    H.RunUntilIdle();
    Header = Info()->HeaderViewInfo()->FindItem(Column);
    const TRect G = Header->GlyphBounds(), Text = Header->GetTextAreaBounds(), Mark = Header->SortingMarkBounds(),
                Filter = Header->FilterButtonBounds();
    EXPECT_EQ(G.Width(), 10);
    EXPECT_EQ((G.Top + G.Bottom) / 2, (Header->Bounds.Top + Header->Bounds.Bottom) / 2);  // vaCenter
    // From the right: filter button, sorting mark, then the glyph or the caption.
    EXPECT_LE(Mark.Right, Filter.Left);
    EXPECT_LE(G.Right, Mark.Left);
    if (C.Horz == taLeftJustify)
      EXPECT_GE(Text.Left, G.Right);
    else
      EXPECT_LE(Text.Right, G.Left);
    // Drawn: the red square, and the header's own colour where the glyph is transparent.
    EXPECT_EQ(CountColour(G, Rgb(clRed)), 36);
    EXPECT_EQ(CountColour(G, Rgb(clFuchsia)), 0);
  }
  // Best fit makes room for the glyph too.
  EXPECT_GE(Narrow->CalculateBestFitWidth(), BestBefore + 10);
}

// A program that draws its glyph straight into the column's bitmap sees the header show the
// new drawing, as when it assigns a new glyph.
TEST_F(CellDrawingTest, DrawingIntoAHeaderGlyphShowsAtOnce) {
  TcxGridColumn* Column = View->Columns(cName);
  TBitmap* Glyph = Column->HeaderGlyph();
  Glyph->SetSize(10, 10);
  Glyph->Canvas()->Brush()->SetColor(clFuchsia);  // the corner colour: transparent
  Glyph->Canvas()->FillRect(Rect(0, 0, 10, 10));
  Glyph->Canvas()->Brush()->SetColor(clRed);
  Glyph->Canvas()->FillRect(Rect(2, 2, 8, 8));
  H.RunUntilIdle();
  TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->FindItem(Column);
  ASSERT_TRUE(Header && Header->GetHasGlyph());
  TRect G = Header->GlyphBounds();
  ASSERT_EQ(CountColour(G, Rgb(clRed)), 36);
  Glyph->Canvas()->Brush()->SetColor(clBlue);
  Glyph->Canvas()->FillRect(Rect(2, 2, 8, 8));
  H.RunUntilIdle();
  Header = Info()->HeaderViewInfo()->FindItem(Column);
  G = Header->GlyphBounds();
  EXPECT_EQ(CountColour(G, Rgb(clBlue)), 36);
  EXPECT_EQ(CountColour(G, Rgb(clRed)), 0);
}

TEST_F(CellDrawingTest, AHintShowsTheWholeTextOfACellThatCutsItOff) {
  View->OptionsBehavior()->CellHints = true;
  View->Columns(cName)->SetWidth(60);
  H.RunUntilIdle();
  TcxGridDataCellViewInfo* Name = Cell(2, cName);
  auto* Text = static_cast<TcxCustomTextEditViewInfo*>(Name->EditViewInfo());
  const TRect TextRect = Text->TextRect;
  H.MoveTo(ScreenOf({Name->Bounds.Left + 10, Name->Bounds.Top + 5}));
  H.RunUntilIdle();
  SavePng("cells-hint-one-line");
  THintWindow* Hint = View->Controller()->HintWindow();
  ASSERT_NE(Hint, nullptr);
  ASSERT_TRUE(Hint->IsHintShown());
  EXPECT_EQ(Hint->Caption(), Names[2]);
  TRect Bounds;
  GetWindowRect(Hint->Handle(), Bounds);
  // One line as wide as the text needs, its text over the cell's.
  TcxCanvas* Canvas = View->ViewInfo()->Canvas();
  Canvas->SetFont(Grid->Font());
  EXPECT_GT(Bounds.Width(), TextRect.Width() + 20);
  EXPECT_GE(Bounds.Width(), Canvas->TextWidth(Names[2]));
  EXPECT_EQ(Bounds.Left + 3, ScreenOf(TextRect.TopLeft()).X);
  EXPECT_LT(Bounds.Height(), 2 * Canvas->TextHeight("Qq"));
  // A text that fits has no hint; leaving the cell hides it.
  H.MoveTo(ScreenOf({Cell(2, cId)->Bounds.Left + 5, Name->Bounds.Top + 5}));
  H.RunUntilIdle();
  H.Advance(50);
  H.RunUntilIdle();
  EXPECT_TRUE(View->Controller()->HintWindow() == nullptr || !View->Controller()->HintWindow()->IsHintShown());

  // A multi-line cell's hint wraps at the cell's text width.
  View->OptionsView()->SetCellAutoHeight(true);
  View->OptionsView()->SetDataRowHeight(18);
  H.RunUntilIdle();
  Name = Cell(2, cName);
  H.MoveTo(ScreenOf({Name->Bounds.Left + 10, Name->Bounds.Top + 5}));
  H.RunUntilIdle();
  SavePng("cells-hint-wrapped");
  Hint = View->Controller()->HintWindow();
  ASSERT_TRUE(Hint && Hint->IsHintShown());
  GetWindowRect(Hint->Handle(), Bounds);
  const TRect Wrapped = static_cast<TcxCustomTextEditViewInfo*>(Name->EditViewInfo())->TextRect;
  EXPECT_LE(Bounds.Width(), Wrapped.Width() + 8);
  EXPECT_GT(Bounds.Height(), 2 * Canvas->TextHeight("Qq"));
  H.MoveTo({5, 700});
  H.RunUntilIdle();
  H.Advance(50);
  H.RunUntilIdle();

  // At the right edge of the screen the hint is moved left onto it.
  View->OptionsView()->SetCellAutoHeight(false);
  View->OptionsView()->SetDataRowHeight(0);
  Form->SetBounds(1024 - 130, 20, 980, 400);
  H.RunUntilIdle();
  Name = Cell(2, cName);
  H.MoveTo(ScreenOf({Name->Bounds.Left + 10, Name->Bounds.Top + 5}));
  H.RunUntilIdle();
  SavePng("cells-hint-at-screen-edge");
  Hint = View->Controller()->HintWindow();
  ASSERT_TRUE(Hint && Hint->IsHintShown());
  GetWindowRect(Hint->Handle(), Bounds);
  EXPECT_EQ(Bounds.Right, GetMonitorWorkArea(Bounds.TopLeft()).Right);
  EXPECT_LT(Bounds.Left + 3, ScreenOf(Name->Bounds.TopLeft()).X);
}


TEST_F(CellDrawingTest, ACellCutByTheViewsEdgeHintsTheTextItCannotShow) {
  View->OptionsBehavior()->CellHints = true;
  TcxGridDataCellViewInfo* Name = Cell(2, cName);
  TRect TextRect = static_cast<TcxCustomTextEditViewInfo*>(Name->EditViewInfo())->TextRect;
  TcxCanvas* Canvas = View->ViewInfo()->Canvas();
  Canvas->SetFont(Grid->Font());
  const int W = Canvas->TextWidth(Names[2]);
  ASSERT_LT(W + 4, TextRect.Width());
  // The whole cell shows: the text fits, no hint.
  H.MoveTo(ScreenOf({TextRect.Left + 3, Name->Bounds.Top + 5}));
  H.RunUntilIdle();
  EXPECT_TRUE(View->Controller()->HintWindow() == nullptr || !View->Controller()->HintWindow()->IsHintShown());
  H.MoveTo({5, 700});
  H.RunUntilIdle();
  H.Advance(50);
  H.RunUntilIdle();
  // The view ends in the middle of the text.
  Grid->SetWidth(Grid->Width() - (View->ViewInfo()->ClientBounds().Right - (TextRect.Left + W / 2)));
  H.RunUntilIdle();
  Name = Cell(2, cName);
  TextRect = static_cast<TcxCustomTextEditViewInfo*>(Name->EditViewInfo())->TextRect;
  ASSERT_LT(View->ViewInfo()->ClientBounds().Right, TextRect.Left + W);
  H.MoveTo(ScreenOf({TextRect.Left + 3, Name->Bounds.Top + 5}));
  H.RunUntilIdle();
  THintWindow* Hint = View->Controller()->HintWindow();
  ASSERT_TRUE(Hint && Hint->IsHintShown());
  EXPECT_EQ(Hint->Caption(), Names[2]);
}

TEST_F(CellDrawingTest, AHeaderUnderTheMouseIsDrawnHotWhereTheLookHasHotHeaders) {
  struct Case {
    bool Native;
  } Cases[] = {{false}, {true}};
  for (const Case& C : Cases) {
    SetThemeActive(C.Native);
    Grid->LookAndFeel()->SetNativeStyle(C.Native);
    H.MoveTo({5, 700});
    H.RunUntilIdle();
    ASSERT_EQ(View->GetPainter()->HotTracksHeaders(), C.Native);
    TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->FindItem(View->Columns(cName));
    const TRect R = Header->Bounds;
    const TPoint Probe{R.Left + 3, R.Top + 3};
    const std::uint32_t Cold = PixelAt(Probe);
    H.MoveTo(CenterOf(R));
    H.RunUntilIdle();
    if (C.Native) SavePng("cells-hot-header");
    EXPECT_EQ(View->Controller()->HotColumn(), C.Native ? View->Columns(cName) : nullptr);
    EXPECT_EQ(PixelAt(Probe) != Cold, C.Native);
    // Over the rows no header is hot.
    H.MoveTo(CenterOf(Cell(3, cName)->Bounds));
    H.RunUntilIdle();
    EXPECT_EQ(View->Controller()->HotColumn(), nullptr);
    EXPECT_EQ(PixelAt(Probe), Cold);
  }
  SetThemeActive(false);
}

// A grouped column's header in the group-by box is a header too: under the mouse it is
// drawn hot where the look has hot headers, and only that cell (the column may be shown in
// the header row as well).
TEST_F(CellDrawingTest, AGroupedHeaderInTheGroupByBoxIsDrawnHotUnderTheMouse) {
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsCustomize()->ColumnHidingOnGrouping = false;
  View->Columns(cName)->SetGroupIndex(0);
  SetThemeActive(true);
  Grid->LookAndFeel()->SetNativeStyle(true);
  H.MoveTo({5, 700});
  H.RunUntilIdle();
  ASSERT_TRUE(View->GetPainter()->HotTracksHeaders());
  TcxGridGroupByBoxViewInfo* Box = Info()->GroupByBoxViewInfo();
  ASSERT_EQ(Box->Count(), 1);
  ASSERT_NE(Info()->HeaderViewInfo()->FindItem(View->Columns(cName)), nullptr);
  ASSERT_GT(Info()->RecordsViewInfo()->Count(), 2);
  const TRect InBox = Box->Items(0)->Bounds;
  const TRect InHeader = Info()->HeaderViewInfo()->FindItem(View->Columns(cName))->Bounds;
  const TPoint BoxProbe{InBox.Left + 3, InBox.Top + 3}, HeaderProbe{InHeader.Left + 3, InHeader.Top + 3};
  const std::uint32_t BoxCold = PixelAt(BoxProbe), HeaderCold = PixelAt(HeaderProbe);
  struct Case {
    const char* Name;
    TRect Over;
    bool BoxHot, HeaderHot;
  } Cases[] = {
      {"over the box's cell", InBox, true, false},
      {"over the header row's cell", InHeader, false, true},
      {"over a row", Info()->RecordsViewInfo()->Items(2)->Bounds, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    H.MoveTo(CenterOf(C.Over));
    H.RunUntilIdle();
    EXPECT_EQ(Info()->GroupByBoxViewInfo()->Items(0)->IsHot(), C.BoxHot);
    EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(View->Columns(cName))->IsHot(), C.HeaderHot);
    EXPECT_EQ(PixelAt(BoxProbe) != BoxCold, C.BoxHot);
    EXPECT_EQ(PixelAt(HeaderProbe) != HeaderCold, C.HeaderHot);
  }
  Grid->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}


TEST_F(CellDrawingTest, AutomaticRowHeightsAskTheEditorsThatCanSizeThemselves) {
  View->Columns(cName)->SetWidth(60);
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  const int OneLine = Info()->RecordsViewInfo()->DataRowHeight();
  TcxGridDataCellViewInfo* Name = Cell(2, cName);  // "桂林漓江山水三日游" wraps in 60 pixels
  TcxCanvas* Canvas = View->ViewInfo()->Canvas();
  Canvas->SetFont(Grid->Font());
  const int Line = Canvas->TextHeight("Zg");
  EXPECT_GE(Name->Bounds.Height(), OneLine + Line);
  SavePng("cells-auto-height");
  // A check box cannot size itself: its height is the column's one-line height, whatever
  // its text would be.
  TcxGridDataCellViewInfo* Paid = Cell(2, cPaid);
  EXPECT_EQ(Paid->CalculateHeight(), View->Columns(cPaid)->CalculateDefaultCellHeight(Canvas, Grid->Font()));
  // At most one line of text per cell: every row is one line high again.
  View->OptionsView()->SetCellTextMaxLineCount(1);
  H.RunUntilIdle();
  EXPECT_EQ(Cell(2, cName)->Bounds.Height(), OneLine);
}

// A cell with nothing to show wants no height at all: the editor measures an empty text as
// 0 high, and that is not raised by the two pixels a measured text gets. Its row keeps the
// one-line height all the same.
TEST_F(CellDrawingTest, AnEmptyCellWantsNoHeightAndItsRowStaysOneLineHigh) {
  Query->Close();
  Conn->Execute("update tours set Name = '' where Id = 2");
  Conn->Execute("update tours set Name = null where Id = 4");
  Query->Open();
  View->Columns(cName)->SetWidth(60);
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  const int OneLine = Info()->RecordsViewInfo()->DataRowHeight();
  struct Case {
    const char* Name;
    int Row;
  };
  for (const Case& C : {Case{"empty text", 1}, Case{"no value", 3}}) {
    SCOPED_TRACE(C.Name);
    ASSERT_EQ(CellText(C.Row, cName), "");
    TcxGridDataCellViewInfo* Name = Cell(C.Row, cName);
    ASSERT_NE(Name, nullptr);
    EXPECT_EQ(Name->CalculateHeight(), 0);
    EXPECT_EQ(RowOf(C.Row)->Bounds.Height(), OneLine);
  }
  // A cell with a name wants at least its one line and the two pixels.
  TcxGridDataCellViewInfo* Named = Cell(0, cName);
  TcxCanvas* Canvas = View->ViewInfo()->Canvas();
  Canvas->SetFont(Grid->Font());
  EXPECT_GE(Named->CalculateHeight(), Canvas->TextHeight("Zg") + 2);
}

}  // namespace celldrawing
