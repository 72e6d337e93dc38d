#include <gtest/gtest.h>

#include "platform/gfx/ImageList.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/data/cxVariants.h"
#include "suite/editors-extra/cxHyperLinkEdit.h"
#include "suite/editors-extra/cxImage.h"
#include "suite/editors-extra/cxImageComboBox.h"
#include "platform/gfx/Picture.h"
#include "suite/editors-extra/cxMRUEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

bool Stored(TObject* O, const char* Name) {
  PPropInfo Info = GetPropInfo(O, Name);
  EXPECT_NE(Info, nullptr) << Name;
  return Info != nullptr && IsStoredProp(O, Info) && !IsDefaultPropValue(O, Info);
}

TEST(ExtraEditorsPublished, DefaultsAreNotWrittenAndChangedValuesAre) {
  auto Link = TcxCustomEditProperties::Create(TcxHyperLinkEditProperties::StaticClass(), nullptr);
  auto Mru = TcxCustomEditProperties::Create(TcxMRUEditProperties::StaticClass(), nullptr);
  auto Image = TcxCustomEditProperties::Create(TcxImageComboBoxProperties::StaticClass(), nullptr);
  auto* L = static_cast<TcxHyperLinkEditProperties*>(Link.get());
  auto* M = static_cast<TcxMRUEditProperties*>(Mru.get());
  auto* I = static_cast<TcxImageComboBoxProperties*>(Image.get());
  auto Picture = TcxCustomEditProperties::Create(TcxImageProperties::StaticClass(), nullptr);
  auto* G = static_cast<TcxImageProperties*>(Picture.get());
  struct Case {
    TObject* Object;
    const char* Name;
    std::function<void()> Set;
  } Cases[] = {
      {L, "LinkColor", [&] { L->SetLinkColor(clRed); }},
      {L, "SingleClick", [&] { L->SetSingleClick(true); }},
      {L, "StartKey", [&] { L->SetStartKey(0); }},
      {L, "AutoSelect", [&] { L->SetAutoSelect(true); }},
      {M, "MaxItemCount", [&] { M->SetMaxItemCount(5); }},
      {M, "ShowEllipsis", [&] { M->SetShowEllipsis(false); }},
      {I, "ImageAlign", [&] { I->SetImageAlign(iaRight); }},
      {I, "ShowDescriptions", [&] { I->SetShowDescriptions(false); }},
      {I, "DefaultImageIndex", [&] { I->SetDefaultImageIndex(3); }},
      {G, "GraphicClassName", [&] { G->SetGraphicClassName("TJPEGImage"); }},
      {G, "Center", [&] { G->SetCenter(false); }},
      {G, "GraphicTransparency", [&] { G->SetGraphicTransparency(gtOpaque); }},
  };
  for (const Case& C : Cases) {
    EXPECT_FALSE(Stored(C.Object, C.Name)) << C.Name;
    C.Set();
    EXPECT_TRUE(Stored(C.Object, C.Name)) << C.Name;
  }
}

TEST(ExtraEditorsPublished, EditorsOnAFormSurviveWritingAndReading) {
  THarness H;
  RegisterClasses({TcxHyperLinkEdit::StaticClass(), TcxImageComboBox::StaticClass(), TcxImage::StaticClass(), TImageList::StaticClass(),
                   TForm::StaticClass()});
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  Form->SetName("TourForm");
  auto* Images = new TImageList(16, 16, Form.get());
  Images->SetName("TransportImages");
  auto* Link = new TcxHyperLinkEdit(Form.get());
  Link->AfterConstruction();
  Link->SetParent(Form.get());
  Link->SetName("SiteLink");
  Link->Properties()->SetLinkColor(clGreen);
  Link->Properties()->SetSingleClick(true);
  Link->SetText("www.example.com");
  auto* Combo = new TcxImageComboBox(Form.get());
  Combo->AfterConstruction();
  Combo->SetParent(Form.get());
  Combo->SetName("TransportCombo");
  Combo->Properties()->SetImages(Images);
  Combo->Properties()->SetImageAlign(iaRight);
  auto* Item = Combo->Properties()->Items()->Add();
  Item->SetDescription("火车");
  Item->SetValue(Variant(2));
  Combo->Properties()->Items()->Add()->SetDescription("none");
  Combo->SetEditValue(Variant(2));
  auto* Photo = new TcxImage(Form.get());
  Photo->AfterConstruction();
  Photo->SetParent(Form.get());
  Photo->SetName("GuidePhoto");
  Photo->Properties()->SetGraphicClassName("");  // a class name that streams as nothing
  Photo->Properties()->SetStretch(true);
  Photo->Properties()->SetCaption("无照片");

  TMemoryStream Stream;
  TWriter Writer(&Stream);
  Writer.WriteRootComponent(Form.get());
  Stream.SetPosition(0);
  auto Copy = MakeTestForm(Rect(0, 0, 300, 200));
  TReader Reader(&Stream);
  Reader.ReadRootComponent(Copy.get());
  auto* L = dynamic_cast<TcxHyperLinkEdit*>(Copy->FindComponent("SiteLink"));
  auto* C = dynamic_cast<TcxImageComboBox*>(Copy->FindComponent("TransportCombo"));
  ASSERT_NE(L, nullptr);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(L->Properties()->LinkColor(), clGreen);
  EXPECT_TRUE(L->Properties()->SingleClick());
  EXPECT_EQ(L->Text(), "www.example.com");
  EXPECT_EQ(C->Properties()->Images(), Copy->FindComponent("TransportImages"));
  EXPECT_EQ(C->Properties()->ImageAlign(), iaRight);
  ASSERT_EQ(C->Properties()->Items()->Count(), 2);
  EXPECT_EQ(C->Properties()->Items()->GetItem(0)->Description(), "火车");
  // The stream keeps integers in their smallest width: the value is equal, not of the same type.
  EXPECT_TRUE(cxVarEquals(C->Properties()->Items()->GetItem(0)->Value(), Variant(2)));
  EXPECT_TRUE(C->Properties()->Items()->GetItem(1)->Value().IsNull());
  EXPECT_TRUE(cxVarEquals(C->GetEditValue(), Variant(2)));
  auto* ReadPhoto = dynamic_cast<TcxImage*>(Copy->FindComponent("GuidePhoto"));
  ASSERT_NE(ReadPhoto, nullptr);
  EXPECT_EQ(ReadPhoto->Properties()->GraphicClass(), nullptr);
  EXPECT_TRUE(ReadPhoto->Properties()->Stretch());
  EXPECT_EQ(ReadPhoto->Properties()->Caption(), "无照片");
  EXPECT_EQ(ReadPhoto->Height(), 100);
  EXPECT_EQ(C->Text(), "火车");
}

}  // namespace
