#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/StdCtrls.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class TTextRepositoryItem : public TcxEditRepositoryItem {
  TRAVEL_CLASS(TTextRepositoryItem, TcxEditRepositoryItem)
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetEditPropertiesClass() override { return TcxTextEditProperties::StaticClass(); }
};
TRAVEL_IMPLEMENT_CLASS(TTextRepositoryItem, TcxEditRepositoryItem)

class RepositoryTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 400, 300));
  TcxTextEdit* MakeEdit(int Y) {
    auto* E = new TcxTextEdit(Form.get());
    E->AfterConstruction();
    E->SetParent(Form.get());
    E->SetBounds(10, Y, 150, 21);
    return E;
  }
};

TEST_F(RepositoryTest, EditorsShareTheItemsPropertiesUntilItGoes) {
  TcxEditRepository Repository(nullptr);
  auto* Item = static_cast<TTextRepositoryItem*>(Repository.CreateItemEx(TTextRepositoryItem::StaticClass(), nullptr));
  EXPECT_EQ(Repository.Count(), 1);
  EXPECT_EQ(Item->Repository(), &Repository);
  auto* A = MakeEdit(10);
  auto* B = MakeEdit(40);
  A->SetRepositoryItem(Item);
  B->SetRepositoryItem(Item);
  EXPECT_EQ(Item->ListenerCount(), 2);
  EXPECT_EQ(A->GetActiveProperties(), Item->Properties());
  static_cast<TcxTextEditProperties*>(Item->Properties())->SetCharCase(ecUpperCase);
  A->SetEditValue(Variant("oslo"));
  EXPECT_EQ(A->Text(), "OSLO");  // the item's character case reached the editor
  delete Item;
  EXPECT_EQ(Repository.Count(), 0);
  EXPECT_EQ(A->RepositoryItem(), nullptr);
  EXPECT_EQ(B->RepositoryItem(), nullptr);
  EXPECT_EQ(A->GetActiveProperties(), A->Properties());
  // The editor's own properties work again.
  A->Properties()->SetCharCase(ecLowerCase);
  A->SetEditValue(Variant("OSLO"));
  EXPECT_EQ(A->Text(), "oslo");
}

// A listener told that the item goes may look it up once more and add itself again (a grid
// column asks the registries for its editor anew): the going item refuses it, so nobody
// keeps an item that is freed; an editor given the going item takes none. A listener
// removed by another while they are told is not told.
class TRelistener : public IcxEditRepositoryItemListener {
public:
  std::function<void(TcxEditRepositoryItem*)> OnRemoved;
  int Removed = 0;
  void ItemRemoved(TcxEditRepositoryItem* AItem) override {
    ++Removed;
    if (OnRemoved) OnRemoved(AItem);
  }
  void PropertiesChanged(TcxEditRepositoryItem*) override {}
};

TEST_F(RepositoryTest, AnItemThatGoesTellsEachListenerOnceAndTakesNoneAgain) {
  auto* Item = new TTextRepositoryItem(nullptr);
  Item->AfterConstruction();
  TRelistener Again, Removed, Remover;
  auto* Edit = MakeEdit(10);
  bool Refused = false;
  Again.OnRemoved = [&](TcxEditRepositoryItem* AItem) {
    EXPECT_TRUE(AItem->IsBeingRemoved());
    AItem->AddListener(&Again);
    Edit->SetRepositoryItem(AItem);
    Refused = AItem->ListenerCount() == 0 && Edit->RepositoryItem() == nullptr;
  };
  Remover.OnRemoved = [&](TcxEditRepositoryItem* AItem) { AItem->RemoveListener(&Removed); };
  Item->AddListener(&Again);
  Item->AddListener(&Removed);
  Item->AddListener(&Remover);
  EXPECT_FALSE(Item->IsBeingRemoved());
  Item->BeforeDestruction();
  delete Item;
  EXPECT_TRUE(Refused);
  EXPECT_EQ(Again.Removed, 1);
  EXPECT_EQ(Remover.Removed, 1);
  EXPECT_EQ(Removed.Removed, 0);
}

TEST_F(RepositoryTest, InplaceListReusesOneEditorPerPropertiesObject) {
  TcxInplaceEditList List;
  auto P1 = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  auto P2 = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  int Events = 0;
  P1->OnChange = [&](TObject*) { ++Events; };
  P1->OnEditValueChanged = [&](TObject*) { ++Events; };
  static_cast<TcxTextEditProperties*>(P1.get())->SetMaxLength(7);
  TcxCustomEdit* E1 = List.GetEdit(P1.get());
  EXPECT_EQ(Events, 0);
  EXPECT_TRUE(E1->IsInplace());
  EXPECT_FALSE(E1->Visible());
  EXPECT_FALSE(E1->AutoSize());
  EXPECT_EQ(static_cast<TcxTextEditProperties*>(E1->Properties())->GetMaxLength(), 7);
  EXPECT_EQ(List.GetEdit(P1.get()), E1);
  TcxCustomEdit* E2 = List.GetEdit(P2.get());
  EXPECT_NE(E2, E1);
  EXPECT_EQ(List.Count(), 2);
  // Settings are copied again on every request.
  static_cast<TcxTextEditProperties*>(P1.get())->SetMaxLength(3);
  EXPECT_EQ(static_cast<TcxTextEditProperties*>(List.GetEdit(P1.get())->Properties())->GetMaxLength(), 3);
  auto Unused = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  List.DisposeEdit(Unused.get());
  EXPECT_EQ(List.Count(), 2);
  List.DisposeEdit(P2.get());
  EXPECT_EQ(List.Count(), 1);
  TcxCustomEdit* ByClass = List.GetEditByPropertiesClass(TcxTextEditProperties::StaticClass());
  EXPECT_EQ(ByClass, E1);
}

// A host finds the entry of a properties object by identity and may remove it: the editor
// goes with it, and the next request for those properties makes a new one.
TEST_F(RepositoryTest, AHostFindsAnEntryByItsPropertiesAndRemovesItWithItsEditor) {
  TcxInplaceEditList List;
  auto P1 = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  auto P2 = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  TcxCustomEdit* E1 = List.GetEdit(P1.get());
  TcxCustomEdit* E2 = List.GetEdit(P2.get());
  EXPECT_EQ(List.FindItem(nullptr), nullptr);
  EXPECT_EQ(List.FindItem(E1->Properties()), nullptr);  // the key is the host's object, not the editor's
  TcxInplaceEditList::TEntry* Entry = List.FindItem(P1.get());
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->Edit, E1);
  EXPECT_EQ(Entry->Properties, P1.get());
  ASSERT_NE(List.FindItem(P2.get()), nullptr);
  EXPECT_EQ(List.FindItem(P2.get())->Edit, E2);

  TObjectRef Alive(E1);
  List.RemoveItem(Entry);
  EXPECT_FALSE(Alive);
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(List.FindItem(P1.get()), nullptr);
  EXPECT_EQ(List.FindItem(P2.get())->Edit, E2);
  EXPECT_NE(List.GetEdit(P1.get()), nullptr);
  EXPECT_EQ(List.Count(), 2);
}

// A popup editor started in place by a typed character opens its popup and hands the
// character to the popup's control: a Chinese character as much as a Latin one, whether the
// popup opens with the editor or because of the character.
TEST_F(RepositoryTest, AnInplacePopupEditorStartedByACharacterHandsItToItsPopup) {
  auto* Field = new TEdit(Form.get());
  Field->SetParent(Form.get());
  Field->SetBounds(200, 50, 120, 21);
  for (bool ImmediatePopup : {true, false}) {
  for (char32_t Typed : {U'b', U'北'}) {
    SCOPED_TRACE(int(Typed));
    SCOPED_TRACE(ImmediatePopup);
    TcxInplaceEditList List;
    auto P = TcxCustomEditProperties::Create(TcxPopupEditProperties::StaticClass(), nullptr);
    static_cast<TcxPopupEditProperties*>(P.get())->SetPopupControl(Field);
    static_cast<TcxPopupEditProperties*>(P.get())->SetImmediatePopup(ImmediatePopup);
    auto* E = static_cast<TcxCustomDropDownEdit*>(List.GetEdit(P.get()));
    E->SetParent(Form.get());
    E->SetBounds(10, 10, 120, 20);
    Field->SetText("");
    Form->Show();
    H.RunUntilIdle();
    bool Opened = false;
    String Seen;
    H.Then([&] {
      Opened = E->DroppedDown();
      H.RunUntilIdle();
      Seen = Field->Text();
      E->CloseUp(false);
    });
    TcxCustomEditData* Data = nullptr;
    E->ActivateByKey(Typed, Data);
    // The host keeps the edit data the editor made, and frees it, as a grid column does.
    std::unique_ptr<TcxCustomEditData> HostsData(Data);
    H.RunUntilIdle();
    EXPECT_TRUE(Opened);
    EXPECT_EQ(Seen, Utf32ToUtf8(std::u32string(1, Typed)));
    E->Deactivate();
    H.RunUntilIdle();
  }
  }
}

TEST_F(RepositoryTest, InplaceEditorHandsNavigationKeysToItsHost) {
  TcxInplaceEditList List;
  auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  TcxCustomEdit* E = List.GetEdit(P.get());
  E->SetParent(Form.get());
  E->SetBounds(10, 10, 120, 20);
  std::vector<Word> HostKeys;
  bool HostKeepsTab = false;
  E->OnInplaceKeyDown = [&](TObject*, Word& Key, TShiftState) {
    HostKeys.push_back(Key);
    if (Key == VK_TAB && HostKeepsTab) Key = 0;
  };
  int Posts = 0;
  E->OnInplacePost = [&](TObject*) { ++Posts; };
  Form->Show();
  H.RunUntilIdle();
  TcxCustomEditData* Data = nullptr;
  E->SetEditValue(Variant("cell"));
  E->ActivateByKey(U'x', Data);
  H.RunUntilIdle();
  EXPECT_TRUE(E->Visible());
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(static_cast<TcxTextEdit*>(E)->Text(), "x");  // the activating key replaced the selection
  EXPECT_TRUE(E->EditModified());
  HostKeepsTab = true;
  H.Key(VK_TAB);
  H.Key(VK_UP);
  H.Key(VK_NEXT);
  H.RunUntilIdle();
  EXPECT_EQ(HostKeys, (std::vector<Word>{VK_TAB, VK_UP, VK_NEXT}));
  EXPECT_TRUE(E->Focused());  // the host kept the focus where it was
  // Left at the start of the text is of no use to the edit: the host gets it.
  static_cast<TcxTextEdit*>(E)->SetSelStart(0);
  HostKeys.clear();
  H.Key(VK_LEFT);
  H.RunUntilIdle();
  EXPECT_EQ(HostKeys, (std::vector<Word>{VK_LEFT}));
  EXPECT_TRUE(E->Deactivate());
  EXPECT_EQ(E->EditValue(), Variant("x"));
  // AutoSize cannot be switched on in place.
  E->SetAutoSize(true);
  EXPECT_FALSE(E->AutoSize());
  E->InternalPostEditValue(false);
  EXPECT_EQ(Posts, 1);
}

TEST_F(RepositoryTest, ActivationByMouseFollowedByASecondClickIsADoubleClick) {
  TcxInplaceEditList List;
  auto P = TcxCustomEditProperties::Create(TcxTextEditProperties::StaticClass(), nullptr);
  TcxCustomEdit* E = List.GetEdit(P.get());
  E->SetParent(Form.get());
  E->SetBounds(10, 10, 120, 20);
  int DoubleClicks = 0;
  E->OnDblClick = [&](TObject*) { ++DoubleClicks; };
  Form->Show();
  H.RunUntilIdle();
  TcxCustomEditData* Data = nullptr;
  E->ActivateByMouse({ssLeft}, 10 + 30, 10 + 5, Data);
  EXPECT_TRUE(E->IsDoubleClickTimerRunning());
  H.Press(E->ClientToScreen({30, 5}));
  H.Release(E->ClientToScreen({30, 5}));
  H.RunUntilIdle();
  EXPECT_EQ(DoubleClicks, 1);
  EXPECT_FALSE(E->IsDoubleClickTimerRunning());
}

}  // namespace

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

namespace {

TEST(RepositoryStreaming, ItemsAreWrittenAsChildrenAndJoinTheRepositoryTheyAreReadInto) {
  RegisterClass(TTextRepositoryItem::StaticClass());
  RegisterClass(TcxEditRepository::StaticClass());
  TMemoryStream Stream;
  {
    TcxEditRepository Source(nullptr);
    Source.SetName("Repository");
    auto* Item = static_cast<TTextRepositoryItem*>(Source.CreateItem(TTextRepositoryItem::StaticClass()));
    Item->SetName("CityItem");
    static_cast<TcxTextEditProperties*>(Item->Properties())->SetMaxLength(12);
    static_cast<TcxTextEditProperties*>(Item->Properties())->SetCharCase(ecUpperCase);
    TWriter Writer(&Stream);
    Writer.WriteRootComponent(&Source);
  }
  Stream.SetPosition(0);
  TcxEditRepository Target(nullptr);
  TReader Reader(&Stream);
  Reader.ReadRootComponent(&Target);
  ASSERT_EQ(Target.Count(), 1);
  auto* Read = Target.Items(0);
  EXPECT_EQ(Read->Name(), "CityItem");
  auto* P = static_cast<TcxTextEditProperties*>(Read->Properties());
  EXPECT_EQ(P->GetMaxLength(), 12);
  EXPECT_TRUE(P->GetAssignedValues()->MaxLength);
  EXPECT_EQ(P->CharCase(), ecUpperCase);
  EXPECT_TRUE(P->AutoSelect());  // a default stays a default
}

}  // namespace

namespace {
class PopupInplaceTest : public RepositoryTest {
public:
  TcxInplaceEditList List;
  std::unique_ptr<TcxCustomEditProperties> Properties =
      TcxCustomEditProperties::Create(TcxPopupEditProperties::StaticClass(), nullptr);
  TEdit* Field = nullptr;
  TcxCustomDropDownEdit* Edit = nullptr;
  void SetUp() override {
    Field = new TEdit(Form.get());
    Field->SetParent(Form.get());
    Field->SetBounds(200, 50, 120, 21);
    static_cast<TcxPopupEditProperties*>(Properties.get())->SetPopupControl(Field);
    Edit = static_cast<TcxCustomDropDownEdit*>(List.GetEdit(Properties.get()));
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 120, 20);
    Form->Show();
    H.RunUntilIdle();
  }
};
}  // namespace

// In place, the size the user gave the popup belongs to the edited cell: it is kept in the
// cell's data for its next opening, and the shared settings keep theirs. (A popup sized by
// its content takes the content's size each time.)
TEST_F(PopupInplaceTest, AUserSizeIsKeptPerCell) {
  auto* P = static_cast<TcxPopupEditProperties*>(Properties.get());
  P->SetPopupAutoSize(false);
  List.GetEdit(P);  // the host hands the editor its settings before each activation
  TcxCustomEditData* Data = nullptr;
  int Shown = 0;
  H.Then([&] {
    ++Shown;
    EXPECT_TRUE(Edit->DroppedDown());
    Edit->PopupWindow()->SetBounds(Edit->PopupWindow()->Left(), Edit->PopupWindow()->Top(), 320, 180);
    Edit->SetPopupSizeChanged(true);
    Edit->CloseUp(false);
  });
  Edit->Activate(Data);  // the popup editor opens as it is activated
  std::unique_ptr<TcxCustomEditData> HostsData(Data);
  H.RunUntilIdle();
  ASSERT_EQ(Shown, 1);
  auto* D = dynamic_cast<TcxCustomDropDownEditData*>(Data);
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(D->SizeChanged);
  EXPECT_EQ(D->PopupWidth, 320);
  EXPECT_EQ(D->PopupHeight, 180);
  EXPECT_EQ(P->PopupWidth(), 250);
  EXPECT_EQ(P->PopupHeight(), 200);
  Edit->Deactivate();
  H.RunUntilIdle();
  // The next activation on the same cell opens at that size.
  TRect Seen;
  H.Then([&] {
    Seen = Edit->PopupWindow()->BoundsRect();
    Edit->CloseUp(false);
  });
  Edit->Activate(Data);
  H.RunUntilIdle();
  EXPECT_EQ(Seen.Right - Seen.Left, 320);
  EXPECT_EQ(Seen.Bottom - Seen.Top, 180);
  Edit->Deactivate();
  H.RunUntilIdle();
}

// A popup asked for just before the editor is deactivated never shows.
TEST_F(PopupInplaceTest, DeactivatingDropsAPopupNotYetShown) {
  TcxCustomEditData* Data = nullptr;
  bool Shown = false;
  static_cast<TcxPopupEditProperties*>(Properties.get())->OnPopup = [&](TObject*) { Shown = true; };
  const TRect Place = Field->BoundsRect();
  Edit->Activate(Data);
  std::unique_ptr<TcxCustomEditData> HostsData(Data);
  // The opening asked for takes the control into the popup before the popup shows.
  ASSERT_EQ(Field->Parent(), Edit->PopupWindow());
  Edit->Deactivate();
  H.RunUntilIdle();
  EXPECT_FALSE(Shown);
  EXPECT_FALSE(Edit->DroppedDown());
  // Dropped, it gives the control back to its own place at once.
  EXPECT_EQ(Field->Parent(), Form.get());
  EXPECT_EQ(Field->BoundsRect(), Place);
  EXPECT_TRUE(Field->Visible());
}

// An in-place combo box with ImmediatePost posts the item chosen in its list while the
// choice is accepted, once; closing without a choice posts nothing.
TEST_F(RepositoryTest, AnImmediatePostComboPostsTheAcceptedItem) {
  TcxInplaceEditList List;
  auto P = TcxCustomEditProperties::Create(TcxComboBoxProperties::StaticClass(), nullptr);
  auto* CP = static_cast<TcxComboBoxProperties*>(P.get());
  for (const char* City : {"Beijing", "Chengdu", "Guangzhou"}) CP->Items()->Add(City);
  CP->SetImmediatePost(true);
  auto* E = static_cast<TcxComboBox*>(List.GetEdit(P.get()));
  E->SetParent(Form.get());
  E->SetBounds(10, 10, 120, 20);
  std::vector<String> Posted;
  E->OnInplacePost = [&](TObject*) { Posted.push_back(E->Text()); };
  Form->Show();
  H.RunUntilIdle();
  TcxCustomEditData* Data = nullptr;
  E->Activate(Data);
  std::unique_ptr<TcxCustomEditData> HostsData(Data);
  H.RunUntilIdle();
  H.Key(VK_F4);
  H.RunUntilIdle();
  ASSERT_TRUE(E->DroppedDown());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_TRUE(Posted.empty());
  H.Key(VK_F4);
  H.RunUntilIdle();
  H.Key(VK_DOWN);
  H.Key(VK_DOWN);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(Posted, (std::vector<String>{"Chengdu"}));
  E->Deactivate();
  H.RunUntilIdle();
}

// An in-place spin editor with ImmediatePost posts every step at once; a step that does not
// move the value (at a bound) posts nothing.
TEST_F(RepositoryTest, AnImmediatePostSpinEditorPostsEachStep) {
  TcxInplaceEditList List;
  auto P = TcxCustomEditProperties::Create(TcxSpinEditProperties::StaticClass(), nullptr);
  auto* SP = static_cast<TcxSpinEditProperties*>(P.get());
  SP->SetImmediatePost(true);
  SP->SetMinValue(0);
  SP->SetMaxValue(2);
  auto* E = static_cast<TcxSpinEdit*>(List.GetEdit(P.get()));
  E->SetParent(Form.get());
  E->SetBounds(10, 10, 120, 20);
  std::vector<String> Posted;
  E->OnInplacePost = [&](TObject*) { Posted.push_back(VarToStr(E->EditValue())); };
  Form->Show();
  H.RunUntilIdle();
  TcxCustomEditData* Data = nullptr;
  E->SetEditValue(Variant(1.0));
  E->Activate(Data);
  std::unique_ptr<TcxCustomEditData> HostsData(Data);
  H.RunUntilIdle();
  H.Key(VK_UP);
  H.RunUntilIdle();
  H.Key(VK_UP);  // already at the maximum
  H.RunUntilIdle();
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Posted, (std::vector<String>{"2", "1"}));
  EXPECT_EQ(E->Text(), "1");
  E->Deactivate();
  H.RunUntilIdle();
}
