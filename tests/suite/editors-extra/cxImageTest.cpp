#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors-extra/cxImage.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// The file bytes of a W x H bitmap in one colour.
String BitmapBytes(int W, int H, TColor Color) {
  TBitmap B(W, H);
  B.Canvas()->Brush()->SetColor(Color);
  B.Canvas()->FillRect(Rect(0, 0, W, H));
  const TBytes Bytes = B.SaveToBytes();
  return String(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
}

String WithHeader(const String& Bytes) {
  const std::uint32_t N = std::uint32_t(Bytes.size());
  const char Header[8] = {1, 0, 0, 1, char(N & 255), char((N >> 8) & 255), char((N >> 16) & 255), char(N >> 24)};
  return String(Header, 8) + Bytes;
}

TEST(ImageValues, PicturesLoadWithOrWithoutTheHeaderAndAnythingElseClears) {
  const String Bytes = BitmapBytes(20, 10, clRed);
  struct Case {
    const char* Name;
    Variant Value;
    int Width;
  } Cases[] = {
      {"file bytes", Variant(Bytes), 20},
      {"with header", Variant(WithHeader(Bytes)), 20},
      {"short string", Variant(String("BM12")), 0},
      {"no picture", Variant(String("not a picture at all")), 0},
      {"a number", Variant(42), 0},
      {"null", Null(), 0},
  };
  for (const Case& C : Cases) {
    TPicture P;
    LoadPictureFromValue(&P, TBitmap::StaticClass(), Variant(Bytes));  // something to clear
    LoadPictureFromValue(&P, TBitmap::StaticClass(), C.Value);
    EXPECT_EQ(P.Width(), C.Width) << C.Name;
  }
  TPicture P;
  LoadPictureFromValue(&P, nullptr, Variant(Bytes));  // no class: read as a bitmap
  EXPECT_EQ(P.Height(), 10);
  TPicture Copy;
  LoadPictureFromValue(&Copy, TBitmap::StaticClass(), Variant(SavePictureToString(&P)));
  EXPECT_EQ(Copy.Width(), 20);
  EXPECT_TRUE(SavePictureToString(nullptr).empty());
}

// The read-only stream reads the block it is given in place; a write stores nothing and says
// so, and the block is unchanged.
TEST(ImageValues, TheReadOnlyStreamReadsInPlaceAndStoresNothing) {
  char Block[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  TMemoryStreamReadOnly S(Block, 6);
  EXPECT_EQ(S.Size(), 6);
  EXPECT_EQ(S.Memory(), static_cast<void*>(Block));
  S.Seek(2, soBeginning);
  char Read[3] = {};
  EXPECT_EQ(S.Read(Read, 3), 3);
  EXPECT_EQ(String(Read, 3), "cde");
  EXPECT_EQ(S.Write("XY", 2), 0);
  EXPECT_EQ(S.Size(), 6);
  EXPECT_EQ(String(Block, 6), "abcdef");
}

// A stored JPEG shows only when the editor reads JPEG: without a graphic class the bytes go to a
// bitmap, which cannot read them, and the editor shows no picture.
TEST(ImageValues, AStoredJpegNeedsTheJpegClass) {
  TBitmap B(20, 10);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(Rect(0, 0, 20, 10));
  TJPEGImage Jpeg;
  Jpeg.Assign(&B);
  const TBytes Bytes = Jpeg.SaveToBytes();
  const Variant Value(String(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
  struct Case {
    const char* Name;
    TClass Class;
    int Width;
  } Cases[] = {{"no class", nullptr, 0}, {"bitmap", TBitmap::StaticClass(), 0}, {"jpeg", TJPEGImage::StaticClass(), 20}};
  for (const Case& C : Cases) {
    TPicture P;
    LoadPictureFromValue(&P, C.Class, Value);
    EXPECT_EQ(P.Width(), C.Width) << C.Name;
  }
}

TEST(ImageProperties, GraphicClassByNameAndCaption) {
  auto Holder = TcxCustomEditProperties::Create(TcxImageProperties::StaticClass(), nullptr);
  auto* P = static_cast<TcxImageProperties*>(Holder.get());
  EXPECT_EQ(P->GraphicClass(), TBitmap::StaticClass());
  P->SetGraphicClassName("tjpegimage");
  EXPECT_EQ(P->GraphicClass(), TJPEGImage::StaticClass());
  P->SetGraphicClassName("TNoSuchGraphic");
  EXPECT_EQ(P->GraphicClass(), TJPEGImage::StaticClass());
  P->SetGraphicClassName("");
  EXPECT_EQ(P->GraphicClass(), nullptr);
  EXPECT_EQ(P->GetRealGraphicClass(true), TBitmap::StaticClass());
  EXPECT_EQ(P->GetRealGraphicClass(false), nullptr);
  P->SetCaption("(photo)");
  EXPECT_EQ(P->GetDisplayText(Null()), "");
  EXPECT_EQ(P->GetDisplayText(Variant(String("bytes"))), "(photo)");
}

TEST(ImageLayout, StretchFitsProportionallyAndCentres) {
  TcxImageViewInfo V;
  TPicture Tall;
  LoadPictureFromValue(&Tall, TBitmap::StaticClass(), Variant(BitmapBytes(10, 20, clRed)));
  V.Picture = &Tall;
  const TRect R{0, 0, 100, 50};
  struct Case {
    bool Stretch, Center;
    TRect Expected;
  } Cases[] = {
      {true, true, TRect{37, 0, 62, 50}},    // height fills, width 50 * 10 / 20
      {true, false, TRect{0, 0, 25, 50}},    // anchored at the top-left
      {false, true, TRect{45, 15, 55, 35}},  // own size in the middle
      {false, false, TRect{0, 0, 10, 20}},
  };
  for (const Case& C : Cases) {
    V.Stretch = C.Stretch;
    V.Center = C.Center;
    EXPECT_EQ(V.PictureRect(R), C.Expected) << C.Stretch << C.Center;
  }
}

TEST(ImageControl, ShowsTheValueStretchedAndTheCaptionWithoutOne) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  Form->SetColor(clBtnFace);
  auto* Image = new TcxImage(Form.get());
  Image->AfterConstruction();
  Image->SetParent(Form.get());
  Image->SetBounds(10, 10, 140, 100);
  Image->Properties()->SetStretch(true);
  Image->Properties()->SetCaption("无照片");
  Form->Show();
  H.RunUntilIdle();
  EXPECT_TRUE(Image->GetEditValue().IsNull());

  const String Bytes = BitmapBytes(40, 20, clRed);
  Image->SetEditValue(Variant(Bytes));
  H.RunUntilIdle();
  EXPECT_EQ(Image->Picture()->Width(), 40);
  EXPECT_EQ(Image->GetEditValue().AsString().size(), Bytes.size());
  // Stretched over the full width of the client area and centred vertically.
  const TRect C = Image->ViewInfo()->ClientRect();
  auto Red = [&](int X, int Y) {
    return (H.Pixel(Image->ClientToScreen({X, Y})) & 0xFFFFFF) == (ColorToRGB(clRed) & 0xFFFFFF);
  };
  const int MidY = (C.Top + C.Bottom) / 2;
  EXPECT_TRUE(Red(C.Left + 2, MidY));
  EXPECT_TRUE(Red(C.Right - 3, MidY));
  EXPECT_FALSE(Red(C.Left + 2, C.Top + 2));
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/image.png");

  // A picture given in code becomes the value.
  TPicture Other;
  LoadPictureFromValue(&Other, TBitmap::StaticClass(), Variant(BitmapBytes(8, 8, clBlue)));
  Image->SetPicture(&Other);
  EXPECT_EQ(Image->GetEditValue().AsString(), SavePictureToString(&Other));
  Image->SetEditValue(Null());
  H.RunUntilIdle();
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
  EXPECT_FALSE(Red(C.Left + 2, MidY));
}

}  // namespace

#include "platform/ui/Clipbrd.h"

namespace {

// A focused image editor with a clipboard of its own.
struct ImageClipboard : ::testing::Test {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 300, 200));
  TcxImage* Image = nullptr;
  void SetUp() override {
    SetClipboard(std::make_unique<TClipboard>());
    Image = new TcxImage(Form.get());
    Image->AfterConstruction();
    Image->SetParent(Form.get());
    Form->Show();
    Image->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override { SetClipboard(nullptr); }
  void PutBitmapOnClipboard(int W, int H) {
    TPicture P;
    LoadPictureFromValue(&P, TBitmap::StaticClass(), Variant(BitmapBytes(W, H, clBlue)));
    Clipboard()->Assign(&P);
  }
};

TEST_F(ImageClipboard, KeysPasteCopyAndCutThePicture) {
  PutBitmapOnClipboard(12, 6);
  H.Key(VK_INSERT, true);  // Shift+Insert
  H.RunUntilIdle();
  EXPECT_EQ(Image->Picture()->Width(), 12);
  EXPECT_TRUE(Image->EditModified());
  EXPECT_FALSE(Image->GetEditValue().IsNull());

  Clipboard()->Clear();
  H.Key(VK_INSERT, false, true);  // Ctrl+Insert
  H.RunUntilIdle();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));

  Clipboard()->Clear();
  H.Key(VK_DELETE, true);  // Shift+Delete
  H.RunUntilIdle();
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
  EXPECT_TRUE(Image->GetEditValue().IsNull());
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE));
}

// A picture change reports OnChange once; a value set from outside reports nothing, and only
// a change the user makes marks the editor modified.
TEST_F(ImageClipboard, PictureChangesReportOnChangeAndUserChangesMarkTheEditor) {
  int Changes = 0;
  Image->Properties()->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Image);
    ++Changes;
  };
  PutBitmapOnClipboard(6, 6);
  H.Key(VK_INSERT, true);  // Shift+Insert
  H.RunUntilIdle();
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Image->EditModified());
  Image->SetEditValue(Null());
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(Image->EditModified());
  TPicture Other;
  LoadPictureFromValue(&Other, TBitmap::StaticClass(), Variant(BitmapBytes(4, 4, clRed)));
  Image->SetPicture(&Other);
  EXPECT_EQ(Changes, 2);
  EXPECT_FALSE(Image->EditModified());
}

TEST_F(ImageClipboard, PastingFollowsTheGraphicClassAndTheReadOnlySetting) {
  PutBitmapOnClipboard(8, 8);
  Image->Properties()->SetGraphicClass(TIcon::StaticClass());
  EXPECT_FALSE(Image->CanPasteFromClipboard());
  Image->PasteFromClipboard();
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);

  // A JPEG editor stores the pasted bitmap as JPEG bytes.
  Image->Properties()->SetGraphicClass(TJPEGImage::StaticClass());
  Image->PasteFromClipboard();
  const String Value = Image->GetEditValue().AsString();
  ASSERT_GE(Value.size(), 2u);
  EXPECT_EQ(std::uint8_t(Value[0]), 0xFF);
  EXPECT_EQ(std::uint8_t(Value[1]), 0xD8);

  Image->Clear();
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
  Image->Properties()->SetGraphicClass(TBitmap::StaticClass());
  Image->Properties()->SetReadOnly(true);
  Image->PasteFromClipboard();
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
  // Nor does a read-only editor give its picture up.
  Image->Properties()->SetReadOnly(false);
  Image->PasteFromClipboard();
  Image->Properties()->SetReadOnly(true);
  Image->Clear();
  EXPECT_NE(Image->Picture()->Graphic(), nullptr);
}

}  // namespace

#include "platform/ui/Menus.h"

namespace {

// The visible and enabled state of the context menu's items, as "Caption+" (enabled) or
// "Caption-" (disabled), separated by spaces.
String MenuState(TPopupMenu* M) {
  String R;
  for (int I = 0; I < M->Items()->Count(); ++I) {
    TMenuItem* Item = M->Items()->Items(I);
    if (!Item->Visible()) continue;
    R += (R.empty() ? "" : " ") + Item->Caption() + (Item->Enabled() ? "+" : "-");
  }
  return R;
}

TEST_F(ImageClipboard, ContextMenuOffersTheCommandsThatApply) {
  EXPECT_EQ(MenuState(Image->ContextMenu()), "Cu&t- &Copy- &Paste- &Delete- -+ &Load...+ Save &As...-");
  PutBitmapOnClipboard(5, 5);
  Image->PasteFromClipboard();
  EXPECT_EQ(MenuState(Image->ContextMenu()), "Cu&t+ &Copy+ &Paste+ &Delete+ -+ &Load...+ Save &As...+");
  Image->Properties()->SetReadOnly(true);
  EXPECT_EQ(MenuState(Image->ContextMenu()), "Cu&t- &Copy+ &Paste- &Delete- -+ &Load...- Save &As...+");
  Image->Properties()->SetReadOnly(false);

  int Custom = 0;
  Image->Properties()->OnCustomClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Image);
    ++Custom;
  };
  auto* Layout = Image->Properties()->PopupMenuLayout();
  Layout->MenuItems = TcxPopupMenuItems{pmiDelete, pmiCustom};
  Layout->CustomMenuItemCaption = "&Scan...";
  EXPECT_EQ(MenuState(Image->ContextMenu()), "&Delete+ -+ &Scan...+");
  // Choosing Delete removes the picture and marks the editor changed; the custom item calls back.
  Image->ContextMenu()->Items()->Items(3)->Click();
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
  EXPECT_TRUE(Image->EditModified());
  Image->ContextMenu()->Items()->Items(8)->Click();
  EXPECT_EQ(Custom, 1);
}

}  // namespace

namespace {

TEST_F(ImageClipboard, RightClickShowsTheMenuAndDeleteRemovesThePicture) {
  PutBitmapOnClipboard(5, 5);
  Image->PasteFromClipboard();
  ASSERT_NE(Image->Picture()->Graphic(), nullptr);
  bool Shown = false;
  H.Click(Image->ClientToScreen({30, 30}), mbRight);
  H.Then([&] {
    Shown = true;
    for (int I = 0; I < 4; ++I) H.Key(VK_DOWN);  // Cut, Copy, Paste, Delete
    H.Key(VK_RETURN);
  });
  H.RunUntilIdle();
  EXPECT_TRUE(Shown);
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
}

}  // namespace

#include "platform/gfx/ImageList.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

namespace {

TEST_F(ImageClipboard, MenuCommandsShowTheirPicturesAndTheCustomItemItsGlyph) {
  TPopupMenu* Menu = Image->ContextMenu();
  ASSERT_NE(Menu->Images(), nullptr);
  // Cut, Copy, Paste, Delete, Load and Save As each have a picture of their own.
  const int Items[] = {0, 1, 2, 3, 5, 6};
  for (int I = 0; I < 6; ++I) EXPECT_EQ(Menu->Items()->Items(Items[I])->ImageIndex(), I) << I;
  EXPECT_EQ(Menu->Items()->Items(8)->ImageIndex(), -1) << "no glyph given";
  TBitmap First, Second;
  Menu->Images()->GetBitmap(0, &First);
  Menu->Images()->GetBitmap(5, &Second);
  int Differ = 0;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) Differ += First.Canvas()->Pixels(X, Y) != Second.Canvas()->Pixels(X, Y);
  EXPECT_GT(Differ, 20) << "the pictures are not one and the same";

  auto* Layout = Image->Properties()->PopupMenuLayout();
  Layout->MenuItems = TcxPopupMenuItems{pmiCopy, pmiCustom};
  Layout->CustomMenuItemCaption = "&Scan...";
  TBitmap Glyph(16, 16);
  Glyph.Canvas()->Brush()->SetColor(clWhite);
  Glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
  Glyph.Canvas()->Brush()->SetColor(clRed);
  Glyph.Canvas()->FillRect(Rect(4, 4, 12, 12));
  Layout->SetCustomMenuItemGlyph(&Glyph);
  Glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));  // the layout keeps a copy
  Menu = Image->ContextMenu();
  const int Custom = Menu->Items()->Items(8)->ImageIndex();
  ASSERT_GE(Custom, 6);
  TBitmap Shown;
  Menu->Images()->GetBitmap(Custom, &Shown);
  EXPECT_EQ(Shown.Canvas()->Pixels(8, 8), clRed);
  bool Seen = false;
  H.Click(Image->ClientToScreen({30, 30}), mbRight);
  H.Then([&] {
    Seen = true;
    H.SaveScreen(::testing::TempDir() + "image-menu.png");
    H.Key(VK_ESCAPE);
  });
  H.RunUntilIdle();
  EXPECT_TRUE(Seen);
  // No glyph any more: the item has no picture.
  Layout->SetCustomMenuItemGlyph(nullptr);
  EXPECT_EQ(Image->ContextMenu()->Items()->Items(8)->ImageIndex(), -1);
  EXPECT_FALSE(Layout->HasCustomMenuItemGlyph());
}

TEST_F(ImageClipboard, AssignPictureSeesThePictureBeforeItIsValidated) {
  std::vector<int> Widths;
  TObject* Sender = nullptr;
  Image->Properties()->OnAssignPicture = [&](TObject* S, TPicture* Picture) {
    Sender = S;
    Widths.push_back(Picture->Width());
  };
  int Editing = 0;
  Image->OnEditing = [&](TObject*, bool& Allow) {
    ++Editing;
    Allow = true;
  };
  PutBitmapOnClipboard(9, 4);
  H.Key(VK_INSERT, true);  // Shift+Insert
  H.RunUntilIdle();
  ASSERT_TRUE(Image->EditModified());
  const int EditingBefore = Editing;
  EXPECT_TRUE(Image->ValidateEdit(false));
  ASSERT_EQ(Widths.size(), 1u);
  EXPECT_EQ(Widths[0], 9);
  EXPECT_EQ(Sender, Image->Properties());
  EXPECT_GT(Editing, EditingBefore) << "the editor asks again whether it may change its value";
  // A copy of the properties keeps the handler.
  auto Copy = TcxCustomEditProperties::Create(TcxImageProperties::StaticClass(), nullptr);
  Copy->Assign(Image->Properties());
  EXPECT_TRUE(bool(static_cast<TcxImageProperties*>(Copy.get())->OnAssignPicture));
}

// A picture pasted into a cell with ImmediatePost is posted before OnChange reports it: the
// change events wait until the whole change is done.
TEST_F(ImageClipboard, AnImmediatelyPostedPictureIsReportedAfterItsPost) {
  TcxInplaceEditList List;
  auto P = TcxCustomEditProperties::Create(TcxImageProperties::StaticClass(), nullptr);
  static_cast<TcxImageProperties*>(P.get())->SetImmediatePost(true);
  std::vector<String> Seen;
  P->OnChange = [&](TObject*) { Seen.push_back("change"); };
  auto* E = dynamic_cast<TcxCustomImage*>(List.GetEdit(P.get()));
  ASSERT_NE(E, nullptr);
  E->SetParent(Form.get());
  E->SetBounds(10, 10, 120, 80);
  E->OnInplacePost = [&](TObject*) { Seen.push_back("post"); };
  H.RunUntilIdle();
  TcxCustomEditData* Data = nullptr;
  E->Activate(Data);
  std::unique_ptr<TcxCustomEditData> HostsData(Data);
  H.RunUntilIdle();
  PutBitmapOnClipboard(7, 5);
  E->PasteFromClipboard();
  EXPECT_EQ(E->Picture()->Width(), 7);
  EXPECT_EQ(Seen, (std::vector<String>{"post", "change"}));
}

TEST(ImagePublished, MenuLayoutIsStreamedAndTheEventsPublished) {
  THarness H;
  RegisterClasses({TcxImage::StaticClass(), TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  Form->SetName("PhotoForm");
  auto* Image = new TcxImage(Form.get());
  Image->AfterConstruction();
  Image->SetParent(Form.get());
  Image->SetName("Photo");
  auto* Layout = Image->Properties()->PopupMenuLayout();
  Layout->MenuItems = TcxPopupMenuItems{pmiCopy, pmiCustom};
  Layout->CustomMenuItemCaption = "&Scan...";
  for (const char* Event : {"OnAssignPicture", "OnCustomClick"})
    EXPECT_NE(GetPropInfo(Image->Properties(), Event), nullptr) << Event;
  TMemoryStream Stream;
  TWriter Writer(&Stream);
  Writer.WriteRootComponent(Form.get());
  Stream.SetPosition(0);
  auto Copy = MakeTestForm(Rect(0, 0, 300, 200));
  TReader Reader(&Stream);
  Reader.ReadRootComponent(Copy.get());
  auto* Read = dynamic_cast<TcxImage*>(Copy->FindComponent("Photo"));
  ASSERT_NE(Read, nullptr);
  auto* ReadLayout = Read->Properties()->PopupMenuLayout();
  EXPECT_TRUE(ReadLayout->MenuItems == (TcxPopupMenuItems{pmiCopy, pmiCustom}));
  EXPECT_EQ(ReadLayout->CustomMenuItemCaption, "&Scan...");
}

}  // namespace

namespace {

// A 400 x 300 picture, blue with a red band down its first eight columns.
String BandedPicture() {
  TBitmap B(400, 300);
  B.Canvas()->Brush()->SetColor(clBlue);
  B.Canvas()->FillRect(Rect(0, 0, 400, 300));
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(Rect(0, 0, 8, 300));
  const TBytes Bytes = B.SaveToBytes();
  return String(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
}

// A picture larger than the uncentred, unstretched editor scrolls in steps of eight pixels; a
// new picture starts at its origin again; centred, stretched or sized to it, nothing scrolls.
TEST(ImageControl, ALargerPictureScrollsAndANewOneStartsAtItsOrigin) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 400, 300));
  auto* Image = new TcxImage(Form.get());
  Image->AfterConstruction();
  Image->SetParent(Form.get());
  Image->SetBounds(10, 10, 140, 100);
  Form->Show();
  Image->SetEditValue(Variant(BandedPicture()));
  H.RunUntilIdle();
  EXPECT_FALSE(Image->HScrollBar()->Visible()) << "a centred picture does not scroll";
  Image->Properties()->SetCenter(false);
  H.RunUntilIdle();
  TcxControlScrollBar* Bar = Image->HScrollBar();
  ASSERT_TRUE(Bar->Visible());
  EXPECT_TRUE(Image->VScrollBar()->Visible());
  EXPECT_EQ(Bar->Max(), 399);
  const TRect C = Image->ViewInfo()->ClientRect();
  EXPECT_EQ(Bar->PageSize(), C.Width());
  auto Colour = [&](int X) { return H.Pixel(Image->ClientToScreen({X, C.Top + 20})) & 0xFFFFFF; };
  EXPECT_EQ(Colour(C.Left + 2), ColorToRGB(clRed) & 0xFFFFFF);
  const TRect B = Bar->ClientRect();
  EXPECT_EQ(Bar->Top() + Bar->Height(), C.Bottom + Bar->Height()) << "the bar lies under the picture's area";
  H.Click(Bar->ClientToScreen({B.Right - B.Height() / 2, B.Height() / 2}));  // the right arrow
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 8);
  EXPECT_EQ(Colour(C.Left + 2), ColorToRGB(clBlue) & 0xFFFFFF);
  Image->SetEditValue(Variant(BandedPicture()));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Colour(C.Left + 2), ColorToRGB(clRed) & 0xFFFFFF);
  Image->Properties()->SetStretch(true);
  H.RunUntilIdle();
  EXPECT_FALSE(Bar->Visible());
}

// Sized to its picture, the editor is as large as the picture plus its border.
TEST(ImageControl, AutoSizeTakesThePicturesSize) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 400, 300));
  auto* Image = new TcxImage(Form.get());
  Image->AfterConstruction();
  Image->SetParent(Form.get());
  Image->SetBounds(10, 10, 140, 100);
  Form->Show();
  H.RunUntilIdle();
  Image->SetAutoSize(true);
  Image->SetEditValue(Variant(BitmapBytes(60, 30, clRed)));
  H.RunUntilIdle();
  const TRect C = Image->ViewInfo()->ClientRect();
  EXPECT_EQ(C.Width(), 60);
  EXPECT_EQ(C.Height(), 30);
  EXPECT_FALSE(Image->HScrollBar()->Visible());
}

}  // namespace

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace {

// The file dialogs of the menu take the focus while they are up; the editor still counts as
// focused meanwhile and stops doing so once the dialog is gone.
TEST_F(ImageClipboard, TheEditorCountsAsFocusedWhileItsFileDialogIsUp) {
  TWindowedDialogService Service;
  PutBitmapOnClipboard(6, 6);
  Image->PasteFromClipboard();
  ASSERT_TRUE(Image->Focused());
  const struct {
    const char* Name;
    void (TcxCustomImage::*Run)();
  } Cases[] = {{"Load", &TcxCustomImage::LoadFromFileDialog}, {"Save As", &TcxCustomImage::SaveToFileDialog}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Asked = false;
    H.Then([&] {
      Asked = true;
      EXPECT_NE(Screen->ActiveCustomForm(), Form.get()) << "the dialog is the active window";
      EXPECT_TRUE(Image->Focused());
      EXPECT_TRUE(Image->IsEditFocused());
      H.Key(VK_ESCAPE);
    });
    (Image->*C.Run)();
    EXPECT_TRUE(Asked);
  }
  // With the focus given elsewhere, the editor is no longer focused.
  auto* Other = new TcxImage(Form.get());
  Other->AfterConstruction();
  Other->SetParent(Form.get());
  Other->SetBounds(150, 0, 60, 60);
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_FALSE(Image->Focused());
}

}  // namespace

namespace {

// The focused editor frames its client area with a black line on its edge and keeps the
// picture inside that line; without ShowFocusRect the picture reaches the edge.
TEST_F(ImageClipboard, TheFocusFrameIsABlackLineOnTheEdgeWithThePictureInside) {
  Image->SetEditValue(Variant(BitmapBytes(400, 400, clRed)));
  H.RunUntilIdle();
  ASSERT_TRUE(Image->Focused());
  const TRect C = Image->ViewInfo()->ClientRect();
  auto At = [&](int X, int Y) { return H.Pixel(Image->ClientToScreen({X, Y})) & 0xFFFFFF; };
  const std::uint32_t Red = ColorToRGB(clRed) & 0xFFFFFF;
  const int MidX = (C.Left + C.Right) / 2, MidY = (C.Top + C.Bottom) / 2;
  const TPoint Edge[4] = {{C.Left, MidY}, {C.Right - 1, MidY}, {MidX, C.Top}, {MidX, C.Bottom - 1}};
  const TPoint Inside[4] = {{C.Left + 1, MidY}, {C.Right - 2, MidY}, {MidX, C.Top + 1}, {MidX, C.Bottom - 2}};
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(At(Edge[I].X, Edge[I].Y), 0u) << I;
    EXPECT_EQ(At(Inside[I].X, Inside[I].Y), Red) << I;
  }
  Image->Properties()->SetShowFocusRect(false);
  H.RunUntilIdle();
  for (const TPoint& P : Edge) EXPECT_EQ(At(P.X, P.Y), Red);
}

// GraphicTransparency reaches the editor's own picture, whether the picture or the setting
// comes last: the picture's corner colour then shows the editor's background.
TEST(ImageControl, GraphicTransparencyReachesTheEditorsOwnPicture) {
  THarness H;
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  auto* Image = new TcxImage(Form.get());
  Image->AfterConstruction();
  Image->SetParent(Form.get());
  Image->SetBounds(10, 10, 140, 100);
  Image->Style()->SetColor(clWhite);
  Image->Properties()->SetGraphicTransparency(gtTransparent);
  Form->Show();
  // Red all round, a blue square in the middle: red is the transparent colour.
  TBitmap B(40, 40);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(Rect(0, 0, 40, 40));
  B.Canvas()->Brush()->SetColor(clBlue);
  B.Canvas()->FillRect(Rect(10, 10, 30, 30));
  const TBytes Bytes = B.SaveToBytes();
  const String Value(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
  Image->SetEditValue(Variant(Value));
  H.RunUntilIdle();
  ASSERT_NE(Image->Picture()->Graphic(), nullptr);
  EXPECT_TRUE(Image->Picture()->Graphic()->Transparent());
  const TRect C = Image->ViewInfo()->ClientRect();
  const TPoint Corner{(C.Left + C.Right) / 2 - 17, (C.Top + C.Bottom) / 2 - 17};
  auto At = [&](TPoint P) { return H.Pixel(Image->ClientToScreen(P)) & 0xFFFFFF; };
  EXPECT_EQ(At(Corner), ColorToRGB(clWhite) & 0xFFFFFF);
  EXPECT_EQ(At({(C.Left + C.Right) / 2, (C.Top + C.Bottom) / 2}), ColorToRGB(clBlue) & 0xFFFFFF);
  EXPECT_EQ(Image->GetEditValue().AsString(), Value);

  Image->Properties()->SetGraphicTransparency(gtOpaque);
  H.RunUntilIdle();
  EXPECT_FALSE(Image->Picture()->Graphic()->Transparent());
  EXPECT_EQ(At(Corner), ColorToRGB(clRed) & 0xFFFFFF);
  // The default leaves the graphic as it is.
  Image->Properties()->SetGraphicTransparency(gtDefault);
  EXPECT_FALSE(Image->Picture()->Graphic()->Transparent());
}

}  // namespace

#include "platform/rtl/DialogService.h"

namespace {

// The file dialogs of the menu describe their file types to the operator in Chinese, by the
// graphic class of the editor (Load) or of its picture (Save As); a custom filter stands as
// given, and the Save As dialog proposes the extension of the picture's kind.
TEST_F(ImageClipboard, TheFileDialogsDescribeThePictureKindsInChinese) {
  const struct {
    const char* ClassName;
    const char* Filter;
  } Cases[] = {
      {"TBitmap", "位图 (*.bmp)|*.bmp"},
      {"TJPEGImage", "JPEG 图像 (*.jpg;*.jpeg)|*.jpg;*.jpeg"},
      {"TIcon", "图标 (*.ico)|*.ico"},
      {"TMetafile", "图元文件 (*.wmf;*.emf)|*.wmf;*.emf"},
      {"", "所有图片 (*.bmp;*.jpg;*.jpeg;*.ico;*.wmf;*.emf)|*.bmp;*.jpg;*.jpeg;*.ico;*.wmf;*.emf"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.ClassName);
    Image->Properties()->SetGraphicClassName(C.ClassName);
    TScriptedDialogService Dialogs;
    Dialogs.AnswerFile(false);
    Image->LoadFromFileDialog();
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    EXPECT_EQ(Dialogs.Calls()[0].File.Filter, C.Filter);
    EXPECT_FALSE(Dialogs.Calls()[0].File.Save);
  }
  // Save As follows the picture's own kind.
  Image->Properties()->SetGraphicClassName("TBitmap");
  PutBitmapOnClipboard(6, 6);
  Image->PasteFromClipboard();
  {
    TScriptedDialogService Dialogs;
    Dialogs.AnswerFile(false);
    Image->SaveToFileDialog();
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    EXPECT_EQ(Dialogs.Calls()[0].File.Filter, "位图 (*.bmp)|*.bmp");
    EXPECT_EQ(Dialogs.Calls()[0].File.DefaultExt, "bmp");
    EXPECT_TRUE(Dialogs.Calls()[0].File.Save);
  }
  // A filter of the program's own is used as it stands.
  Image->Properties()->SetCustomFilter("照片|*.jpg");
  TScriptedDialogService Dialogs;
  Dialogs.AnswerFile(false);
  Image->LoadFromFileDialog();
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].File.Filter, "照片|*.jpg");
}

}  // namespace
