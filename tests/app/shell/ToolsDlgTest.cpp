/*
 * Drives the tool-link list and its editor through scripted clicks and keys, then checks what
 * reached the link table. The windows are modal, so a test first queues its dialog answers and its
 * H.Then steps, and then makes the blocking call, ShowToolsSettings or ShowModal, during which the
 * steps run in order. A click is made at the end of one step and its effect is read in the next.
 * Checks on stored rows come after the blocking call has returned.
 */
#include "app/shell/ToolsDlg.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/shell/Links.h"
#include "platform/gfx/Colors.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

class ToolsDlgTest : public DataWindowTest {
protected:
  // Looked up afresh in the steps, because the editor opens over the list and closes again between
  // them.
  TToolsFrm* Window() { return Top<TToolsFrm>(); }
  TToolEditorFrm* Editor() { return Top<TToolEditorFrm>(); }
  // Returns the highest Id in the table as that of the link just saved, so it relies on new rows
  // getting the largest Id.
  static int AddLink(const String& Title, const String& File, const String& Parameters, const String& Note = "") {
    TLink link;
    link.Title = Title;
    link.lpFile = File;
    link.lpParameters = Parameters;
    link.Note = Note;
    link.Save();
    return std::stoi(Value("select max(Id) from link"));
  }
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
  // After a failed load the caller still gets a non-null link, so its field checks fail instead of
  // crashing.
  static std::unique_ptr<TLink> Stored(int Id) {
    auto link = std::make_unique<TLink>();
    EXPECT_TRUE(link->Load(Id));
    return link;
  }
  // Dereferences Window() unchecked, so call it only while the list window is open.
  std::vector<String> Rows() {
    std::vector<String> rows;
    for (int i = 0; i < Window()->ListBox1->Items()->Count(); ++i) rows.push_back(Window()->ListBox1->Items()->Strings(i));
    return rows;
  }
};

TEST_F(ToolsDlgTest, NewWebLinkWithThePrefilledAddressIsStoredAndListed) {
  AddLink("记账", "/bin/true", "");
  H.Then([&] {
    // A failed ASSERT leaves just this lambda; the later steps and the test body still go on.
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->Caption(), "工具菜单设置");
    EXPECT_EQ(Rows(), std::vector<String>{"记账"});
    H.Click(Centre(Window()->Button1));
  });
  H.Then([&] {
    TToolEditorFrm* e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), "工具属性");
    EXPECT_TRUE(e->RadioButton1->Checked());
    EXPECT_EQ(e->edtUrl->Text(), "http://");
    EXPECT_EQ(e->edtFile->Text(), "IEXPLORE.EXE");
    EXPECT_TRUE(e->edtUrl->Enabled());
    EXPECT_FALSE(e->edtFile->Enabled());
    EXPECT_FALSE(e->Button1->Enabled());
    EXPECT_EQ(e->edtFile->Color(), clBtnFace);
    EXPECT_EQ(e->edtUrl->Color(), clWhite);
    e->edtTitle->SetText("旅游网");
    e->edtNote->SetText("行业新闻");
    H.Click(Centre(e->OkBtn1));
  });
  H.Then([&] {
    EXPECT_EQ(Rows(), (std::vector<String>{"记账", "旅游网"}));
    H.Click(Centre(Window()->CloseBtn1));
  });
  ShowToolsSettings();
  auto link = Stored(std::stoi(Value("select max(Id) from link")));
  EXPECT_EQ(link->Title, "旅游网");
  EXPECT_EQ(link->lpFile, "IEXPLORE.EXE");
  EXPECT_EQ(link->lpParameters, "http://");
  EXPECT_EQ(link->Note, "行业新闻");
  EXPECT_TRUE(Dialogs.Calls().empty());
}

TEST_F(ToolsDlgTest, EditorListsEveryProblemInOneBoxAndStaysOpen) {
  struct Case {
    bool Web;
    String Title, Url, File, Message;
  };
  const String missing = (Folder / "nope.doc").string();
  // The first two cases break two rules at once and expect two lines in one box. The third has a
  // title, so only the missing file is reported.
  const Case cases[] = {
      {true, "", "", "", "请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空\r\"网址\" 不能为空且应以 \"http://\" 开头."},
      {false, "", "", "", "请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空\r\"文件地址\" 不能为空."},
      {false, "文档", "", missing, "请按以下提示完成各项内容:\t\r\r文件 " + missing + " 不存在."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    Dialogs.Answer(IDOK);
    H.Then([&] {
      TToolEditorFrm* e = Editor();
      (c.Web ? e->RadioButton1 : e->RadioButton2)->SetChecked(true);
      e->edtTitle->SetText(c.Title);
      e->edtUrl->SetText(c.Url);
      // File is ignored for a web link, whose file box keeps what the editor put there.
      if (!c.Web) e->edtFile->SetText(c.File);
      H.Click(Centre(e->OkBtn1));
    });
    // Escape is what ends ShowModal with mrCancel below; had the refused OK closed the editor,
    // this step would not find it.
    H.Then([&] {
      ASSERT_NE(Editor(), nullptr) << "the editor stays open";
      H.Key(VK_ESCAPE);
    });
    TToolEditorFrm editor(nullptr, -1);
    EXPECT_EQ(editor.ShowModal(), mrCancel);
    ASSERT_FALSE(Dialogs.Calls().empty());
    // Calls() keeps growing over the loop, so the last entry belongs to the current case.
    EXPECT_EQ(Dialogs.Calls().back().Kind, TDialogCallKind::MessageBox);
    EXPECT_EQ(Dialogs.Calls().back().Caption, "提示");
    EXPECT_EQ(Dialogs.Calls().back().Text, c.Message);
  }
  EXPECT_EQ(Value("select count(*) from link"), "0");
}

TEST_F(ToolsDlgTest, PropertiesEditTheSelectedLinkAndNeedASelection) {
  const String doc = (Folder / "price.txt").string();
  // The file has to exist, or OK would be refused with the message for a missing file.
  std::ofstream(doc) << "list";
  int id = AddLink("价目表", doc, "--view");
  Dialogs.Answer(IDOK);  // nothing selected
  H.Then([&] {
    H.Click(Centre(Window()->Button2));
  });
  H.Then([&] {
    ASSERT_NE(Window(), nullptr) << "no editor opened";
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    EXPECT_EQ(Dialogs.Calls()[0].Text, "请先从列表中选中一个项目再操作.");
    EXPECT_EQ(Dialogs.Calls()[0].Caption, "提示");
    Window()->ListBox1->SetItemIndex(0);
    H.Click(Centre(Window()->Button2));
  });
  H.Then([&] {
    TToolEditorFrm* e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->RadioButton2->Checked());
    EXPECT_EQ(e->edtFile->Text(), doc);
    EXPECT_EQ(e->edtUrl->Text(), "--view");
    EXPECT_FALSE(e->edtUrl->Enabled());
    EXPECT_TRUE(e->Button1->Enabled());
    e->edtTitle->SetText("新价目表");
    H.Click(Centre(e->OkBtn1));
  });
  H.Then([&] {
    EXPECT_EQ(Rows(), std::vector<String>{"新价目表"});
    H.Key(VK_ESCAPE);
  });
  ShowToolsSettings();
  auto link = Stored(id);
  EXPECT_EQ(link->Title, "新价目表");
  EXPECT_EQ(link->lpFile, doc);
  EXPECT_EQ(link->lpParameters, "--view") << "a document keeps its own parameters";
}

TEST_F(ToolsDlgTest, DocumentLinkTakesTheBrowsedFileAndNoAddressAsParameters) {
  const String doc = (Folder / "notes.txt").string();
  std::ofstream(doc) << "x";
  Dialogs.AnswerFile(true, {doc});
  H.Then([&] {
    TToolEditorFrm* e = Editor();
    H.Click(Centre(e->RadioButton2));
  });
  H.Then([&] {
    TToolEditorFrm* e = Editor();
    EXPECT_FALSE(e->edtUrl->Enabled());
    EXPECT_EQ(e->edtUrl->Color(), clBtnFace);
    EXPECT_EQ(e->edtFile->Color(), clWhite);
    H.Click(Centre(e->Button1));
  });
  H.Then([&] {
    TToolEditorFrm* e = Editor();
    EXPECT_EQ(e->edtFile->Text(), doc);
    e->edtTitle->SetText("笔记");
    H.Click(Centre(e->OkBtn1));
  });
  TToolEditorFrm editor(nullptr, -1);
  EXPECT_EQ(editor.ShowModal(), mrOk);
  auto link = Stored(std::stoi(Value("select max(Id) from link")));
  EXPECT_EQ(link->lpFile, doc);
  EXPECT_EQ(link->lpParameters, "") << "not the address field's \"http://\"";
}

TEST_F(ToolsDlgTest, FailedSaveKeepsTheEditorOpenWithTheMessage) {
  int id = AddLink("旅游网", "IEXPLORE.EXE", "http://a.example");
  Dialogs.Answer(mrOk);
  H.Then([&] {
    // The row goes only once the editor is open on it, so that the save, not the opening, is what
    // fails.
    AppDatabase->Execute("delete from link");  // someone else deleted it meanwhile
    Editor()->edtTitle->SetText("改名");
    H.Click(Centre(Editor()->OkBtn1));
  });
  H.Then([&] {
    ASSERT_NE(Editor(), nullptr) << "still open";
    // The typed title survives the failed save, and the message names it instead of the stored
    // one.
    EXPECT_EQ(Editor()->edtTitle->Text(), "改名");
    H.Key(VK_ESCAPE);
  });
  TToolEditorFrm editor(nullptr, id);
  EXPECT_EQ(editor.ShowModal(), mrCancel);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, Info("链接 \"改名\" 没有保存成功,它可能已被别人删除."));
}

TEST_F(ToolsDlgTest, DeleteAsksFirstAndCancelChangesNothing) {
  AddLink("甲", "IEXPLORE.EXE", "http://a.example");
  int second = AddLink("乙", "IEXPLORE.EXE", "http://b.example");
  // Answers are used in the order queued: the first click on Button3 is cancelled, the second
  // confirmed.
  Dialogs.Answer(mrCancel);
  Dialogs.Answer(mrOk);
  H.Then([&] {
    Window()->ListBox1->SetItemIndex(1);
    H.Click(Centre(Window()->Button3));
  });
  H.Then([&] {
    EXPECT_EQ(Rows(), (std::vector<String>{"甲", "乙"}));
    EXPECT_EQ(Value("select count(*) from link"), "2");
    // Nothing is selected anew, so this also shows that the cancelled question left 乙 selected.
    H.Click(Centre(Window()->Button3));
  });
  H.Then([&] {
    EXPECT_EQ(Rows(), std::vector<String>{"甲"});
    H.Key(VK_ESCAPE);
  });
  ShowToolsSettings();
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "\r您确定要删除 乙 吗?\t\t");
  TLink gone;
  EXPECT_FALSE(gone.Load(second));
  EXPECT_EQ(Value("select Title from link"), "甲");
}

}  // namespace
