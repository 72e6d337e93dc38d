/*
 * Runs the file, folder, font and colour dialogs and answers them with simulated mouse and keys.
 * The calls that show a dialog do not return until it closes, so a test first queues its steps
 * with the harness; these run one after another while the dialog is up, and a step often ends with
 * the key that closes a window or opens the next. The helpers look up the active form afresh, so
 * they reach whichever dialog or prompt is on top. Each test gets a small folder of its own,
 * removed afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Harness.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"

namespace fs = std::filesystem;

namespace {

// A folder with 团队.txt, 报价.txt, 照片.jpg and the sub-folder 存档 (holding 旧.txt).
class FileDialogsTest : public ::testing::Test {
protected:
  // The process id keeps runs at the same time apart, and clearing first drops what a broken-off
  // run with the same id left. The sub-folder has to exist before the loop, since a file stream
  // creates no folders.
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("travel-dialogs-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir / "存档");
    for (const char* name : {"团队.txt", "报价.txt", "照片.jpg", "存档/旧.txt"}) std::ofstream(Dir / name) << "x";
  }
  void TearDown() override { fs::remove_all(Dir); }

  TCustomForm* Dialog() { return Screen->ActiveCustomForm(); }
  // The Index-th control of class T on the dialog, depth first.
  template <class T>
  T* Find(int Index = 0, TWinControl* Parent = nullptr) {
    if (Parent == nullptr) Parent = Dialog();
    for (int i = 0; i < Parent->ControlCount(); ++i) {
      if (auto* t = dynamic_cast<T*>(Parent->Controls(i)); t != nullptr && Index-- == 0) return t;
      if (auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i)))
        if (T* inner = Find<T>(Index, w)) return inner;
    }
    return nullptr;
  }
  std::vector<String> Listed() {
    std::vector<String> out;
    TListView* list = Find<TListView>();
    for (int i = 0; i < list->Items()->Count(); ++i) out.push_back(list->Items()->Item(i)->Caption());
    return out;
  }
  void ClickItem(const String& Caption, bool Double = false) {
    TListView* list = Find<TListView>();
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Items()->Item(i)->Caption() == Caption) {
        TRect r = list->Items()->Item(i)->DisplayRect(drLabel);
        TPoint p = list->ClientToScreen({r.Left + 3, (r.Top + r.Bottom) / 2});
        if (Double) H.DoubleClick(p);
        else H.Click(p);
        return;
      }
    // Reports the missing item and lets the step go on, so that its later keys can still close the
    // dialog.
    ADD_FAILURE() << "no item " << Caption;
  }
  String P(const String& Name) { return (Dir / Name).string(); }

  THarness H;
  TWindowedDialogService Service;
  fs::path Dir;
};

TEST_F(FileDialogsTest, OpenDialogListsTheFolderByTypeAndReturnsTheClickedFile) {
  TOpenDialog dlg;
  dlg.SetFilter("文本文件 (*.txt)|*.txt|全部文件|*.*");
  dlg.SetInitialDir(Dir.string());
  dlg.SetOptions({ofFileMustExist});
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "打开");
    // Folders first, then the files of the type, in name order.
    EXPECT_EQ(Listed(), (std::vector<String>{"存档", "报价.txt", "团队.txt"}));
    TListBox* types = Find<TListBox>();
    types->SetItemIndex(1);
    // The handler is called directly once the second type is chosen; it lists the folder again
    // with *.*, which adds the picture to the folder and the two text files.
    types->OnClick(types);
    EXPECT_EQ(Listed().size(), 4u);
    ClickItem("照片.jpg");
    H.RunUntilIdle();
    EXPECT_EQ(Find<TEdit>(1)->Text(), "照片.jpg");
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName(), P("照片.jpg"));
  // Filter positions count from 1, list items from 0: item 1 is filter 2.
  EXPECT_EQ(dlg.FilterIndex(), 2);
  EXPECT_EQ(dlg.Files()->Count(), 1);
}

TEST_F(FileDialogsTest, FoldersOpenWithADoubleClickAndBackspaceGoesUp) {
  TOpenDialog dlg;
  dlg.SetFilter("文本文件|*.txt");
  dlg.SetInitialDir(Dir.string());
  H.Then([&] {
    ClickItem("存档", true);
    H.RunUntilIdle();
    EXPECT_EQ(Find<TEdit>(0)->Text(), P("存档"));
    EXPECT_EQ(Listed(), (std::vector<String>{"旧.txt"}));
    // The list needs the focus, so that Backspace goes to it and not to the text of an edit.
    Find<TListView>()->SetFocus();
    H.Key(VK_BACK);
    H.RunUntilIdle();
    EXPECT_EQ(Find<TEdit>(0)->Text(), Dir.string());
    // A folder typed as the name opens it; then the file is chosen by name.
    Find<TEdit>(1)->SetFocus();
    H.Type("存档");
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_EQ(Listed(), (std::vector<String>{"旧.txt"}));
    // Typed straight on, with no clearing, so the folder's name must no longer be in the way once
    // it has opened.
    H.Type("旧.txt");
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName(), P("存档/旧.txt"));
}

TEST_F(FileDialogsTest, SaveAsksBeforeReplacingAndAddsTheDefaultExtension) {
  TSaveDialog dlg;
  dlg.SetFilter("文本文件|*.txt");
  dlg.SetDefaultExt("txt");
  dlg.SetInitialDir(Dir.string());
  dlg.SetOptions({ofOverwritePrompt});
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "另存为");
    // The name box has the focus from the start. The default extension turns the typed name into
    // 团队.txt, which exists, hence the prompt.
    H.Type("团队");
    H.Key(VK_RETURN);
  });
  H.Then([&] {
    // The prompt: "No" keeps the save dialog open.
    EXPECT_EQ(Dialog()->Caption(), "警告");
    H.Key(VK_ESCAPE);
  });
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "另存为");
    // The name is still in the box, so Return alone brings the prompt up again for the next step.
    H.Key(VK_RETURN);
  });
  H.Then([&] { H.Key(VK_RETURN); });  // "Yes" replaces
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName(), P("团队.txt"));
  // A new name needs no question.
  H.Then([&] {
    H.Type("新团队");
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName(), P("新团队.txt"));
}

TEST_F(FileDialogsTest, MissingFileOrFolderIsRefusedAndEscapeCancels) {
  TOpenDialog dlg;
  dlg.SetInitialDir(Dir.string());
  dlg.SetOptions({ofFileMustExist, ofPathMustExist});
  String warning;
  H.Then([&] {
    H.Type("没有.txt");
    H.Key(VK_RETURN);
  });
  H.Then([&] {
    warning = static_cast<TForm*>(Dialog())->Caption();
    H.Key(VK_RETURN);
  });
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "打开");  // still open
    H.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(warning, "警告");
  EXPECT_EQ(dlg.FileName(), "");
}

TEST_F(FileDialogsTest, MultiSelectReturnsEveryChosenFile) {
  TOpenDialog dlg;
  dlg.SetFilter("文本文件|*.txt");
  dlg.SetInitialDir(Dir.string());
  dlg.SetOptions({ofAllowMultiSelect, ofFileMustExist});
  H.Then([&] {
    Find<TListView>()->SetFocus();
    // The last flag is Ctrl, so this is Ctrl+A. The folder 存档 is in the list too but must not be
    // among the names, which are quoted and parted by spaces.
    H.Key('A', false, true);
    H.RunUntilIdle();
    EXPECT_EQ(Find<TEdit>(1)->Text(), "\"报价.txt\" \"团队.txt\"");
    Find<TEdit>(1)->SetFocus();
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  ASSERT_EQ(dlg.Files()->Count(), 2);
  EXPECT_EQ(dlg.Files()->Strings(0), P("报价.txt"));
  EXPECT_EQ(dlg.Files()->Strings(1), P("团队.txt"));
}

TEST_F(FileDialogsTest, SelectDirectoryOpensTheWayToTheStartAndReturnsTheChoice) {
  // Goes in as the folder to start from and comes back as the choice.
  String dir = P("存档");
  H.Then([&] {
    TTreeView* tree = Find<TTreeView>();
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->Text(), "存档");
    EXPECT_EQ(Find<TEdit>()->Text(), P("存档"));
    H.Key(VK_LEFT);  // up to the root folder
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(SelectDirectory("选择备份文件夹", Dir.string(), dir));
  EXPECT_EQ(dir, Dir.string());
  H.Then([&] { H.Key(VK_ESCAPE); });
  String unchanged = "x";
  // Cancelled, the call leaves the caller's string as it was.
  EXPECT_FALSE(SelectDirectory("", Dir.string(), unchanged));
  EXPECT_EQ(unchanged, "x");
}

TEST_F(FileDialogsTest, FontDialogListsTheScreenFontsAndReturnsTheChoice) {
  TStrings* fonts = Screen->Fonts();
  EXPECT_GE(fonts->IndexOf("宋体"), 0);
  EXPECT_GE(fonts->IndexOf("WenQuanYi Zen Hei"), 0);
  TFontDialog dlg;
  dlg.Font()->SetName("宋体");
  dlg.Font()->SetSize(9);
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "字体");
    TListBox* names = Find<TListBox>(0);
    EXPECT_EQ(names->Items()->Strings(names->ItemIndex()), "宋体");
    H.Key(VK_TAB);  // to the styles
    // The list starts at regular, the style of the font set above, and bold is two below it.
    H.Key(VK_DOWN);
    H.Key(VK_DOWN);  // 粗体
    H.Key(VK_TAB);
    H.Key(VK_DOWN);  // 10
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Font()->Name(), "宋体");
  EXPECT_EQ(dlg.Font()->Size(), 10);
  EXPECT_TRUE(dlg.Font()->Style().Contains(fsBold));
  H.Then([&] {
    // The name moved to here is dropped by Esc: the font changes only when the dialog is accepted.
    H.Key(VK_DOWN);
    H.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Font()->Size(), 10);
}

TEST_F(FileDialogsTest, ColorDialogPicksASwatchWithTheKeys) {
  TColorDialog dlg;
  dlg.SetColor(static_cast<TColor>(RGB(255, 0, 0)));
  H.Then([&] {
    TDrawGrid* grid = Find<TDrawGrid>();
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->Row(), 1);
    // Red sits at column 0 of the second row; one to the right is yellow, which is red and green
    // at full.
    H.Key(VK_RIGHT);
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(ColorToRGB(dlg.Color()), RGB(255, 255, 0));
}

TEST_F(FileDialogsTest, ColorDialogOffersItsCustomColours) {
  TColorDialog dlg;
  // Values in blue, green, red order; a place without a valid value shows white.
  dlg.CustomColors()->Add("ColorA=C8D0D4");
  dlg.CustomColors()->Add("ColorB=336699");
  dlg.CustomColors()->Add("ColorC=nonsense");
  dlg.SetColor(static_cast<TColor>(0x336699));
  H.Then([&] {
    TDrawGrid* custom = Find<TDrawGrid>(1);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->RowCount(), 2);
    EXPECT_EQ(custom->ColCount(), 8);
    // The start colour is no basic colour but the second custom one: it is chosen there.
    EXPECT_TRUE(custom->Focused());
    EXPECT_EQ(custom->Col(), 1);
    H.SaveScreen("/tmp/color-dialog-custom.png");
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Color(), static_cast<TColor>(0x336699));
  // The first custom colour with the keys; then the invalid third one gives white.
  const std::pair<int, COLORREF> picks[] = {{0, 0xC8D0D4}, {2, RGB(255, 255, 255)}};
  for (auto [place, colour] : picks) {
    // The keys go to the custom grid, since the dialog starts with a custom colour each time. Home
    // goes to the start of the row and Ctrl+Home to the first row, so place counts from the first
    // swatch whatever was chosen before. It is copied under its own name because C++17 lets no
    // lambda capture a structured binding.
    H.Then([&, place = place] {
      H.Key(VK_HOME);
      H.Key(VK_HOME, false, true);
      for (int i = 0; i < place; ++i) H.Key(VK_RIGHT);
      H.Key(VK_RETURN);
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(ColorToRGB(dlg.Color()), colour) << place;
  }
  // Back in the basic colours, a basic one.
  dlg.SetColor(static_cast<TColor>(0xC8D0D4));
  // The start colour is a custom one, so the focus has to be moved to the basic grid first.
  H.Then([&] {
    Find<TDrawGrid>(0)->SetFocus();
    H.Key(VK_HOME);
    H.Key(VK_HOME, false, true);
    H.Key(VK_RETURN);
  });
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(ColorToRGB(dlg.Color()), RGB(255, 128, 128));
}

}  // namespace
