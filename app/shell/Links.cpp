/*
 * Stores the operator's links in table link, opens them, and checks what the link editor was
 * given. A TLink carries one row: Load fills it, Save chooses between insert and update by its Id,
 * and Run chooses between browser and associated program by its lpFile. Opening goes through
 * OpenInBrowser or OpenWithProgram, which turn a refusal by ShellOpen into a notice and false.
 */
#include "app/shell/Links.h"

#include <filesystem>

#include "app/data/Configer.h"
#include "app/data/Notices.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Shell.h"

// Saved in lpFile and compared as a whole by IsWebLink: with another value here, rows already
// stored would no longer count as web links.
const char* const WebLinkFile = "IEXPLORE.EXE";

namespace {

// Shared by insert and update. Id is added only for the update, as the insert statement has no
// :Id.
std::vector<TDBParameter> LinkParams(const TLink& l, bool WithId) {
  std::vector<TDBParameter> p{DBParam("GroupId", l.GroupId), DBParam("Title", l.Title), DBParam("lpFile", l.lpFile),
                              DBParam("lpParameters", l.lpParameters), DBParam("Note", l.Note)};
  if (WithId) p.push_back(DBParam("Id", l.Id));
  return p;
}

}  // namespace

bool TLink::Load(int AId) {
  AppRecordSet->Open("select * from link where Id=:Id", {DBParam("Id", AId)});
  TDataSet* ds = AppRecordSet->DataSet();
  // When no row matches, the members keep the values they had before.
  bool found = ds->RecordCount() == 1;
  if (found) {
    Id = ds->FieldByName("Id")->AsInteger();
    GroupId = ds->FieldByName("GroupId")->AsInteger();
    Title = ds->FieldByName("Title")->AsString();
    lpFile = ds->FieldByName("lpFile")->AsString();
    lpParameters = ds->FieldByName("lpParameters")->AsString();
    Note = ds->FieldByName("Note")->AsString();
  }
  ds->Close();
  return found;
}

// The new row's Id is not read back: the object still holds -1 afterwards, and only a Load gives
// it the stored one.
bool TLink::Insert() {
  return AppDatabase->ExecSQL(
             "insert into link(GroupId,Title,lpFile,lpParameters,[Note])values(:GroupId,:Title,:lpFile,:lpParameters,:Note)",
             LinkParams(*this, false)) == 1;
}

bool TLink::Update() {
  return AppDatabase->ExecSQL(
             "update link set GroupId=:GroupId,Title=:Title,lpFile=:lpFile,lpParameters=:lpParameters,[Note]=:Note "
             "where Id=:Id",
             LinkParams(*this, true)) == 1;
}

bool TLink::Delete() { return AppDatabase->ExecSQL("delete from link where Id=:Id", {DBParam("Id", Id)}) == 1; }

void TLink::Save() {
  // -1 marks a link that has no row yet.
  bool ok = Id == -1 ? Insert() : Update();
  // If the row was deleted meanwhile, the update changes 0 rows, Update answers false and the
  // exception is raised here.
  if (!ok) throw Exception(Format("链接 \"%s\" 没有保存成功,它可能已被别人删除.", {Title}));
}

bool TLink::Run() const {
  // A web link keeps its address in lpParameters; its lpFile is only the marker and is not
  // started.
  if (IsWebLink()) return OpenInBrowser(lpParameters, "网页");
  return OpenWithProgram(lpFile, lpParameters);
}

bool OpenWithProgram(const String& Target, const String& Parameters) {
  if (ShellOpen(Target, Parameters)) return true;
  ShowInfo(Format("无法打开 %s.", {Target}));
  return false;
}

TRAVEL_IMPLEMENT_CLASS(TLinkSet, TRecordSet)

TLinkSet::TLinkSet(TComponent* AOwner) : TRecordSet(AOwner) {
  AddField(TIntegerField::StaticClass(), "Id", -1, false, "Id");
  AddField(TWideStringField::StaticClass(), "Title", -1, true, "标题");
  AddField(TWideStringField::StaticClass(), "lpFile", -1, true, "文件");
  AddField(TWideStringField::StaticClass(), "lpParameters", -1, true, "参数");
  AddField(TWideStringField::StaticClass(), "Note", -1, true, "说明");
  Open("select Id,GroupId,Title,lpFile,lpParameters,Note from link order by Id");
}

// Gathers the problems instead of stopping at the first, so one box can show them together.
std::vector<String> LinkEditorProblems(const String& Title, bool WebLink, const String& Url, const String& File) {
  std::vector<String> problems;
  if (Title.empty()) problems.push_back("\"标题\" 不能为空");
  if (WebLink) {
    if (Url.empty()) problems.push_back("\"网址\" 不能为空且应以 \"http://\" 开头");
  } else if (File.empty()) {
    problems.push_back("\"文件地址\" 不能为空");
  } else {
    // With an error code, exists answers false instead of throwing when the path cannot be
    // examined, and the PATH search still gets its turn.
    std::error_code ec;
    // A program named without a folder is found in PATH, as the opener would find it.
    if (!std::filesystem::exists(File, ec) && FindProgram(File).empty())
      problems.push_back(Format("文件 %s 不存在", {File}));
  }
  return problems;
}

String LinkEditorMessage(const std::vector<String>& Problems) {
  // The heading ends in \r and each problem starts with one, so a blank line separates heading and
  // list. Problems A and B give "\rA\rB." after the heading.
  String text = "请按以下提示完成各项内容:\t\r";
  for (const auto& p : Problems) text += "\r" + p;
  return text + ".";
}

String HelpPageFile(const String& Topic) {
  // Built from the program's own path, not the current folder: topic "faq" gives help/faq.htm
  // beside the program.
  auto folder = std::filesystem::path(ProgramFileName()).parent_path();
  return (folder / "help" / (Topic + ".htm")).string();
}

void OpenHelpTopic(const String& Topic) {
  String page = HelpPageFile(Topic);
  if (!std::filesystem::exists(page)) {
    ShowInfo(Format("没有找到帮助页 %s.", {page}));
    return;
  }
  OpenInBrowser(page, "帮助页");
}

bool OpenInBrowser(const String& Target, const String& What) {
  // Without a browser the opener would fail where nobody sees it.
  if (FindWebBrowser().empty()) {
    ShowInfo(Format("没有找到网页浏览器,无法打开%s %s.\r\n请先安装一个网页浏览器(例如 Firefox).", {What, Target}));
    return false;
  }
  // The browser search above only proves that one exists; which program opens Target is left to
  // ShellOpen.
  if (ShellOpen(Target)) return true;
  ShowInfo(Format("无法打开%s %s.", {What, Target}));
  return false;
}
