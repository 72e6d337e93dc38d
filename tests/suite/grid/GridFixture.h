// A grid on a form in the headless window system, with a database table view bound to a
// small SQLite table of tours, set up as the list windows set up theirs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/db/ADODB.h"
#include "platform/db/DataSet.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridOnForm.h"

namespace gridtest {

inline std::filesystem::path TempDatabase() {
  static int Counter = 0;
  auto Dir = std::filesystem::temp_directory_path() / ("travel-grid-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  return Dir / ("tours" + std::to_string(++Counter) + ".mdb");
}

// Whether a screen pixel is the green of the arrows a moving drag draws.
inline bool IsArrowGreen(std::uint32_t APixel) { return (APixel & 0xFFFFFF) == (ColorToRGB(clLime) & 0xFFFFFF); }

// A painter of that class for a cell, on a canvas of the test's.
template <class TPainter>
std::unique_ptr<TcxCustomGridCellPainter> MakePainter(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo) {
  return std::make_unique<TPainter>(ACanvas, AViewInfo);
}
using TMakePainter = std::unique_ptr<TcxCustomGridCellPainter> (*)(TcxCanvas*, TcxCustomGridCellViewInfo*);

class GridFixture : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  std::unique_ptr<TADOConnection> Conn;
  std::filesystem::path DatabaseFile;
  std::unique_ptr<TADOQuery> Query;
  TDataSource Source;
  TcxGrid* Grid = nullptr;
  TcxGridDBTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;

  // ARows tours: Id 1..ARows, Name "Tour <n>", City cycling through four cities, Price 100·n.
  void OpenTours(int ARows) {
    Conn = std::make_unique<TADOConnection>();
    Conn->SetLoginPrompt(false);
    DatabaseFile = TempDatabase();
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DatabaseFile.string());
    Conn->Open();
    Conn->Execute("create table tours (Id integer primary key, Name varchar(40), City varchar(20), Price float)");
    static const char* Cities[] = {"Beijing", "Xian", "Guilin", "Lhasa"};
    for (int I = 1; I <= ARows; ++I)
      Conn->Execute("insert into tours values (" + std::to_string(I) + ", 'Tour " + std::to_string(I) + "', '" +
                    Cities[I % 4] + "', " + std::to_string(100 * I) + ")");
    Query = std::make_unique<TADOQuery>();
    Query->SetConnection(Conn.get());
    Query->SQL()->SetText("select * from tours order by Id");
    Source.SetDataSet(Query.get());
  }

  // The list windows' grid: standard look, indicator 30 wide, editing switched off.
  void MakeGrid(int ARows = 40) {
    OpenTours(ARows);
    std::tie(Grid, Level, View) = PlaceGrid<TcxGridDBTableView>(Form.get(), 10, 10, 380, 280);
    View->DataController()->SetDataSource(&Source);
    for (const char* Name : {"Id", "Name", "City", "Price"}) View->CreateColumn()->DataBinding()->SetFieldName(Name);
    // All four fit beside the indicator and the vertical scroll bar.
    View->Columns(1)->SetWidth(100);
    View->Columns(2)->SetWidth(80);
    View->OptionsData()->Editing = false;
    View->OptionsData()->Inserting = false;
    View->OptionsData()->Deleting = false;
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetIndicatorWidth(30);
    Query->Open();
    Form->Show();
    H.RunUntilIdle();
  }

  // An edit below the grid on the form, for the focus to go to.
  TEdit* PlaceOtherEdit() {
    auto* Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 295, 100, 20);
    return Edit;
  }

  void TearDown() override {
    delete View;
    View = nullptr;
    delete Level;
    Level = nullptr;
    if (Query) Query->Close();
    if (Conn) Conn->Close();
    if (!DatabaseFile.empty()) {
      std::error_code Ignored;
      std::filesystem::remove(DatabaseFile, Ignored);
      std::filesystem::remove(DatabaseFile.parent_path(), Ignored);  // once empty
    }
  }

  TcxGridSite* Site() const { return View->GetSite(); }
  TcxGridTableViewInfo* Info() const { return View->ViewInfo(); }
  TPoint ScreenOf(TPoint SitePoint) const { return Site()->ClientToScreen(SitePoint); }
  TRect ScreenRectOf(TRect SiteRect) const {
    const TPoint Origin = ScreenOf(TPoint{0, 0});
    OffsetRect(SiteRect, Origin.X, Origin.Y);
    return SiteRect;
  }
  // Whether a green arrow shows in AArrow (on the screen) where the picture of the dragged
  // item, APicture (on the screen, drawn over the arrows), leaves it uncovered.
  bool ArrowShows(const TRect& AArrow, const TRect& APicture) {
    H.RunUntilIdle();
    TPixelDC* Screen = ScreenSurface();
    for (int Y = AArrow.Top; Y < AArrow.Bottom; ++Y)
      for (int X = AArrow.Left; X < AArrow.Right; ++X)
        if (!PtInRect(APicture, {X, Y}) && IsArrowGreen(PixelToRGB(Screen->ScanLine(Y)[X]))) return true;
    return false;
  }
  // The colours shown in a rectangle of the screen, row by row, as PixelsOf gives them.
  std::vector<std::uint32_t> ScreenPixelsOf(const TRect& AScreenRect) {
    H.RunUntilIdle();
    TPixelDC* Screen = ScreenSurface();
    std::vector<std::uint32_t> Out;
    for (int Y = AScreenRect.Top; Y < AScreenRect.Bottom; ++Y)
      for (int X = AScreenRect.Left; X < AScreenRect.Right; ++X)
        Out.push_back(PixelToRGB(Screen->ScanLine(Y)[X]) & 0xFFFFFF);
    return Out;
  }
  TPoint CenterOf(const TRect& R) const { return ScreenOf({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}); }
  // The colours shown in a rectangle of the site, row by row.
  std::vector<std::uint32_t> PixelsOf(const TRect& ASiteRect) {
    std::vector<std::uint32_t> Out;
    for (int Y = ASiteRect.Top; Y < ASiteRect.Bottom; ++Y)
      for (int X = ASiteRect.Left; X < ASiteRect.Right; ++X) Out.push_back(H.Pixel(ScreenOf({X, Y})) & 0xFFFFFF);
    return Out;
  }
  // The visible row showing the record with that row index, or null.
  TcxCustomGridRowViewInfo* RowOf(int ARowIndex) const {
    TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
    for (int I = 0; I < Rows->Count(); ++I)
      if (Rows->Items(I)->GridRecord()->Index() == ARowIndex) return Rows->Items(I);
    return nullptr;
  }
  // The same row as a data row; null for a group row.
  TcxGridDataRowViewInfo* DataRowOf(int ARowIndex) const { return dynamic_cast<TcxGridDataRowViewInfo*>(RowOf(ARowIndex)); }
  String CellText(int ARowIndex, int AColumn) const {
    return View->ViewData()->Records(ARowIndex)->DisplayTexts(AColumn);
  }
  void SavePng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
  // A cell painted by a painter of the test's on a bitmap as large as the site, filled with
  // the marker colour first: whether the painter took the cell out of the clip region, and
  // how many pixels it drew inside the cell and around it (2 pixels wide).
  static constexpr TColor PaintMarker = clFuchsia;
  struct TPainted {
    std::unique_ptr<TBitmap> Bitmap;
    bool ClipLeftOut = false;
    int Inside = 0, Outside = 0;
  };
  TPainted PaintOnBitmap(TcxCustomGridCellViewInfo* AViewInfo, TMakePainter AMake) {
    TPainted Out;
    const int W = Site()->ClientWidth(), Hgt = Site()->ClientHeight();
    Out.Bitmap = std::make_unique<TBitmap>();
    Out.Bitmap->SetSize(W, Hgt);
    Out.Bitmap->Canvas()->Brush()->SetColor(PaintMarker);
    Out.Bitmap->Canvas()->FillRect(Rect(0, 0, W, Hgt));
    TcxCanvas Canvas(Out.Bitmap->Canvas());
    const TRect R = AViewInfo->Bounds;
    AMake(&Canvas, AViewInfo)->MainPaint();
    // Only the cell leaves the clip: the strip above it (or right of it) stays.
    const TRect Beside =
        R.Top > 0 ? Rect(R.Left, R.Top - 1, R.Right, R.Top) : Rect(R.Right, R.Top, R.Right + 1, R.Bottom);
    Out.ClipLeftOut = !Canvas.RectVisible(R) && Canvas.RectVisible(Beside);
    Out.Bitmap->Canvas()->Handle()->SelectClipRgn(nullptr);  // a clipped pixel reads as none
    for (int Y = std::max(R.Top - 2, 0); Y < std::min(R.Bottom + 2, Hgt); ++Y)
      for (int X = std::max(R.Left - 2, 0); X < std::min(R.Right + 2, W); ++X) {
        const bool Drawn = ColorToRGB(Out.Bitmap->Canvas()->Pixels(X, Y)) != ColorToRGB(PaintMarker);
        (PtInRect(R, {X, Y}) ? Out.Inside : Out.Outside) += Drawn;
      }
    return Out;
  }
};

}  // namespace gridtest
