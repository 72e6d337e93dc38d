// The report library's shared controls: the font box with its recently used fonts, the
// flat combo box and the edit with a button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/rtl/Format.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/preview/frxCtrls.h"

namespace {

class FontBoxTest : public ::testing::Test {
protected:
  THarness H;
  TForm* Form = nullptr;
  TfrxFontComboBox* Box = nullptr;
  String Folder;

  void SetUp() override {
    // A folder of this run's own: other runs of the suite may be going at the same time.
    Folder = testing::TempDir() + "fontbox-registry-" + std::to_string(getpid());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    SetRegistryFolder(Folder);
    Form = new TForm(Application);
    Form->SetBounds(20, 20, 400, 300);
    Box = new TfrxFontComboBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(10, 10, 150, 21);
    Form->Show();
    Box->ReloadFonts();
    H.RunUntilIdle();
    ASSERT_GE(Screen->Fonts()->Count(), 7);
  }
  void TearDown() override {
    delete Form;
    SetRegistryFolder("");
    std::filesystem::remove_all(Folder);
  }

  String Installed(int Index) { return Screen->Fonts()->Strings(Index); }
  void Choose(const String& Name) {
    // The last occurrence: the entry in the full list below the recent ones.
    int index = -1;
    for (int i = 0; i < Box->Items()->Count(); ++i)
      if (Box->Items()->Strings(i) == Name) index = i;
    ASSERT_GE(index, 0) << Name;
    Box->SetItemIndex(index);
    Box->FontChosen();
  }
  std::vector<String> Recent() {
    std::vector<String> r;
    for (int i = 0; i <= Box->LastMRUIndex(); ++i) r.push_back(Box->Items()->Strings(i));
    return r;
  }
  String Stored(int N) {
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(frxDefaultMRUFontKey, false));
    return reg.ReadString("Font" + IntToStr(N));
  }
};

}  // namespace

TEST_F(FontBoxTest, ChosenFontsGoToTheTopFiveAtMostAndAreKept) {
  EXPECT_EQ(Box->LastMRUIndex(), -1);
  EXPECT_EQ(Box->Items()->Count(), Screen->Fonts()->Count());
  EXPECT_EQ(Box->FontType(0), 4);
  for (int i = 1; i <= 6; ++i) Choose(Installed(i));
  // Six distinct fonts: the oldest has gone.
  EXPECT_EQ(Recent(), (std::vector<String>{Installed(6), Installed(5), Installed(4), Installed(3), Installed(2)}));
  EXPECT_EQ(Box->Items()->Count(), Screen->Fonts()->Count() + 5);
  EXPECT_EQ(Box->ItemIndex(), 0);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(Stored(n), Installed(6 - n)) << n;
  // A recent font chosen again moves to the top, nothing is added.
  Choose(Installed(4));
  EXPECT_EQ(Recent(), (std::vector<String>{Installed(4), Installed(6), Installed(5), Installed(3), Installed(2)}));
  EXPECT_EQ(Box->Items()->Count(), Screen->Fonts()->Count() + 5);
  // Reloading (as on a system font change), twice, gives the same five.
  Box->Perform(WM_FONTCHANGE);
  Box->ReloadFonts();
  EXPECT_EQ(Recent(), (std::vector<String>{Installed(4), Installed(6), Installed(5), Installed(3), Installed(2)}));
  EXPECT_EQ(Box->LastMRUIndex(), 4);
}

TEST_F(FontBoxTest, AFontNoLongerInstalledLeavesTheRecentList) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(frxDefaultMRUFontKey, true));
    reg.WriteString("Font0", Installed(2));
    reg.WriteInteger("FontType0", 4);
    reg.WriteString("Font1", "Removed Font Family");
    reg.WriteInteger("FontType1", 4);
  }
  Box->ReloadFonts();
  EXPECT_EQ(Recent(), (std::vector<String>{Installed(2)}));
  EXPECT_EQ(Stored(1), "");
  EXPECT_EQ(Stored(0), Installed(2));
  // An empty key name means the default key.
  Box->SetMRURegKey("");
  EXPECT_EQ(Box->MRURegKey(), "\\Software\\PageForge\\MRUFont");
  Box->SetMRURegKey("\\Software\\Tours\\Fonts");
  Box->ReloadFonts();
  EXPECT_EQ(Box->LastMRUIndex(), -1);
}

TEST_F(FontBoxTest, PickingFromTheListShowsASampleAndRemembersTheFont) {
  H.Click(Box->ClientToScreen({Box->Width() - 5, 10}));
  H.RunUntilIdle();
  ASSERT_TRUE(Box->DroppedDown());
  EXPECT_TRUE(Box->Sample()->Visible());
  TPoint corner = Box->ClientToScreen({Box->Width(), Box->Height()});
  EXPECT_EQ(Box->Sample()->Left(), corner.X);
  // The sample is written on a window-coloured panel in a single border without bevels.
  TPanel* panel = Box->Sample()->Panel();
  EXPECT_EQ(panel->BorderStyle(), bsSingle);
  EXPECT_EQ(panel->BevelOuter(), bvNone);
  EXPECT_EQ(panel->BevelInner(), bvNone);
  EXPECT_EQ(panel->ClientWidth(), panel->Width() - 4);
  EXPECT_EQ(panel->Color(), clWindow);
  EXPECT_EQ(panel->Font()->Size(), 18);
  H.SaveScreen("/tmp/preview-fontbox.png");
  // The third row of the list.
  TCustomListBox* list = Box->ListBox();
  TRect row = list->ItemRect(2);
  H.Click(list->ClientToScreen({row.Left + 20, row.Top + row.Height() / 2}));
  H.RunUntilIdle();
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_FALSE(Box->Sample()->Visible());
  EXPECT_EQ(Recent(), (std::vector<String>{Installed(2)}));
  EXPECT_EQ(Box->Text(), Installed(2));
  EXPECT_EQ(Stored(0), Installed(2));
}

TEST_F(FontBoxTest, TheRecentFontsAreSetApartOnlyWhenThereAreAny) {
  const std::uint32_t shadow = ColorToRGB(clBtnShadow) & 0xFFFFFF;
  auto dropAndLook = [&](int Index, bool Bottom) {
    Box->SetFocus();
    H.Click(Box->ClientToScreen({Box->Width() - 5, 10}));
    H.RunUntilIdle();
    EXPECT_TRUE(Box->DroppedDown());
    TCustomListBox* list = Box->ListBox();
    TRect row = list->ItemRect(Index);
    std::uint32_t pixel = H.Pixel(list->ClientToScreen({row.Left + 40, Bottom ? row.Bottom - 2 : row.Top})) & 0xFFFFFF;
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    return pixel;
  };
  // No recent font: nothing to set apart, no line above the first font.
  ASSERT_EQ(Box->LastMRUIndex(), -1);
  EXPECT_NE(dropAndLook(0, false), shadow);
  // One recent font: a line under it and across the top of the first installed font.
  Choose(Installed(3));
  ASSERT_EQ(Box->LastMRUIndex(), 0);
  EXPECT_EQ(dropAndLook(0, true), shadow);
  EXPECT_EQ(dropAndLook(1, false), shadow);
}

TEST(ComboEditTest, TheButtonSitsAtTheRightEndAndFocusesTheBoxFirst) {
  THarness h;
  TForm form;
  form.SetBounds(0, 0, 300, 200);
  auto* e = new TfrxComboEdit(&form);
  e->SetParent(&form);
  e->SetBounds(10, 10, 200, 21);
  auto* other = new TButton(&form);
  other->SetParent(&form);
  other->SetBounds(10, 60, 75, 25);
  form.Show();
  h.RunUntilIdle();
  other->SetFocus();
  TControl* panel = e->Button()->Parent();
  EXPECT_EQ(panel->BoundsRect(), Rect(200 - 21 + 2, 2, 200 - 21 + 2 + 17, 19));
  bool focusedAtClick = false;
  int clicks = 0;
  e->OnButtonClick = [&](TObject*) {
    ++clicks;
    focusedAtClick = e->Focused();
  };
  h.Click(e->Button()->ClientToScreen({5, 5}));
  h.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(focusedAtClick);
  // Disabling the box disables its button.
  e->SetEnabled(false);
  EXPECT_FALSE(e->ButtonEnabled());
  e->SetEnabled(true);
  EXPECT_TRUE(e->ButtonEnabled());
  e->SetButtonHint("Edit the expression");
  EXPECT_EQ(e->Button()->Hint(), "Edit the expression");
  e->SetBounds(10, 10, 260, 21);
  EXPECT_EQ(panel->Left(), 260 - 21 + 2);
}

TEST(ComboEditTest, EnterAndEscapeInTheTextReachTheDialogButtons) {
  THarness h;
  for (auto [key, expect] : {std::pair<Word, int>{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}}) {
    TForm form;
    form.SetBounds(0, 0, 300, 200);
    auto* e = new TfrxComboEdit(&form);
    e->SetParent(&form);
    e->SetBounds(10, 10, 200, 21);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetBounds(10, 60, 75, 25);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetBounds(90, 60, 75, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    h.Then([&, key = key] {
      e->SetFocus();
      h.Type("[Price]");
      h.Key(key);
    });
    EXPECT_EQ(form.ShowModal(), expect);
    EXPECT_EQ(e->Text(), "[Price]");
  }
}

// The boxes' rows are as high as their font, also after the font changes; the font box
// makes room for its TrueType picture when the font is smaller than the picture.
TEST_F(FontBoxTest, RowsAreAsHighAsTheFontOrThePicture) {
  auto* plain = new TfrxComboBox(Form);
  plain->SetParent(Form);
  plain->SetBounds(10, 60, 100, 21);
  H.RunUntilIdle();
  const int picture = 10;  // the TrueType picture's height
  for (int size : {8, 14, 3}) {
    SCOPED_TRACE(size);
    Box->Font()->SetSize(size);
    plain->Font()->SetSize(size);
    H.RunUntilIdle();
    const int font = frxFontHeight(Box->Font());
    EXPECT_EQ(Box->ItemHeight(), picture >= font ? picture + 1 : font);
    EXPECT_EQ(plain->ItemHeight(), frxFontHeight(plain->Font()));
    EXPECT_TRUE(Box->HandleAllocated());
  }
  // The last size is smaller than the picture, so that case was met.
  EXPECT_LT(frxFontHeight(Box->Font()), picture);
}

// The dropped list of the flat boxes carries a raised edge in place of a plain line; near
// the bottom of the screen it opens upward, 2 pixels clear of the box, and the font sample
// then stands above the box instead of below it.
TEST_F(FontBoxTest, TheListIsRaisedAndOpensUpwardNearTheScreenBottom) {
  auto* plain = new TfrxComboBox(Form);
  plain->SetParent(Form);
  plain->SetBounds(170, 10, 100, 21);
  for (int i = 0; i < 20; ++i) plain->Items()->Add(IntToStr(i * 25) + "%");
  H.RunUntilIdle();
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const struct {
    int FormTop;
    bool Up;
  } cases[] = {{20, false}, {screenHeight - 60, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FormTop);
    Form->SetTop(c.FormTop);
    H.RunUntilIdle();
    for (TfrxCustomComboBox* box : {static_cast<TfrxCustomComboBox*>(plain), static_cast<TfrxCustomComboBox*>(Box)}) {
      box->SetDroppedDown(true);
      H.RunUntilIdle();
      ASSERT_TRUE(box->DroppedDown());
      HWND list = box->ListBox()->Handle();
      EXPECT_EQ(GetWindowLong(list, GWL_STYLE) & WS_BORDER, 0);
      EXPECT_NE(GetWindowLong(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
      TRect lr;
      GetWindowRect(list, lr);
      // The raised edge: its outer line is the dark shadow at the bottom right.
      EXPECT_EQ(H.Pixel({lr.Right - 1, lr.Bottom - 1}) & 0xFFFFFF, GetSysColor(COLOR_3DDKSHADOW) & 0xFFFFFF);
      const TPoint top = box->ClientToScreen({0, 0});
      EXPECT_EQ(box->DropUp(), c.Up);
      if (c.Up) EXPECT_EQ(lr.Bottom, top.Y - 2);
      else EXPECT_EQ(lr.Top, top.Y + box->Height());
      if (box == Box) {
        ASSERT_TRUE(Box->Sample()->Visible());
        if (c.Up) EXPECT_EQ(Box->Sample()->Top() + Box->Sample()->Height(), top.Y);
        else EXPECT_EQ(Box->Sample()->Top(), top.Y + Box->Height());
      }
      box->SetDroppedDown(false);
      H.RunUntilIdle();
    }
  }
}

// The flat box is drawn highlighted (a sunken line round it) while it is being designed,
// has the focus, is dropped down or has the mouse over it, and flat in the button face
// otherwise; disabled it is button face framed in the window colour. Its narrow button
// carries a black arrow of 5, 3 and 1 pixels, one pixel further down and right while the
// list is down.
TEST_F(FontBoxTest, TheFlatFrameLightsUpWhileDesignedFocusedDroppedOrUnderTheMouse) {
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 120, 80, 21);
  auto* plain = new TfrxComboBox(Form);
  plain->SetParent(Form);
  plain->SetBounds(170, 60, 100, 21);
  plain->Items()->Add("100%");
  H.RunUntilIdle();
  const std::uint32_t face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
  const std::uint32_t shadow = GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
  const std::uint32_t window = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
  auto at = [&](int X, int Y) { return H.Pixel(plain->ClientToScreen({X, Y})) & 0xFFFFFF; };
  // The arrow's top line starts at width - button width - 4 + button width div 2.
  auto arrowAt = [&](int Shift) {
    const int x = plain->Width() - 11 - 4 + 11 / 2 + Shift, y = 1 + (plain->Height() - 4) / 2 + Shift;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(at(x + i, y), 0u) << "top line " << i;
    for (int i = 1; i < 4; ++i) EXPECT_EQ(at(x + i, y + 1), 0u) << "middle line " << i;
    EXPECT_EQ(at(x + 2, y + 2), 0u);
    EXPECT_NE(at(x - 1, y), 0u);
    EXPECT_NE(at(x + 5, y), 0u);
    EXPECT_NE(at(x, y + 1), 0u);
  };
  const struct {
    const char* Name;
    std::function<void(bool)> Set;
  } states[] = {
      {"designed", [&](bool On) { plain->SetDesigning(On); }},
      {"focused", [&](bool On) { (On ? static_cast<TWinControl*>(plain) : other)->SetFocus(); }},
      {"dropped down", [&](bool On) { plain->SetDroppedDown(On); }},
      {"mouse over it", [&](bool On) { plain->Perform(On ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0); }},
  };
  other->SetFocus();
  for (const auto& s : states) {
    SCOPED_TRACE(s.Name);
    plain->Invalidate();
    H.RunUntilIdle();
    EXPECT_FALSE(plain->Highlighted());
    EXPECT_EQ(at(0, 0), face);
    EXPECT_EQ(at(1, plain->Height() / 2), face);
    arrowAt(0);
    s.Set(true);
    plain->Invalidate();
    H.RunUntilIdle();
    EXPECT_TRUE(plain->Highlighted());
    EXPECT_EQ(at(0, 0), shadow);
    EXPECT_EQ(at(0, plain->Height() / 2), shadow);
    arrowAt(plain->DroppedDown() ? 1 : 0);
    s.Set(false);
    H.RunUntilIdle();
  }
  plain->SetEnabled(false);
  H.RunUntilIdle();
  EXPECT_EQ(at(0, 0), window);
  EXPECT_EQ(at(plain->Width() / 3, plain->Height() / 2), face);
  arrowAt(0);
}

// On a form being designed the font box keeps no sample window and does not fill its list
// when it is loaded; at run time it does both.
TEST_F(FontBoxTest, OnAFormBeingDesignedTheFontBoxHasNoSampleAndNoFontList) {
  for (bool designing : {true, false}) {
    SCOPED_TRACE(designing);
    TForm form(nullptr);
    form.SetDesigning(designing);
    auto* box = new TfrxFontComboBox(&form);
    box->SetParent(&form);
    box->Loaded();
    EXPECT_EQ(box->Sample() == nullptr, designing);
    EXPECT_EQ(box->Items()->Count() == 0, designing);
  }
}
