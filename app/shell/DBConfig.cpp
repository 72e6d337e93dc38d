/*
 * Lets the user edit the database connection settings, and connects AppDatabase at start-up with
 * them. The form owns a TConfiger: the constructor builds the controls and fills them from it, and
 * an accepted OK copies them back and saves. The provider box and the notebook share one index, so
 * choosing an entry shows its page of parameters. ConnectDatabase keeps one dialog for its whole
 * loop and takes each connection string from that dialog's TConfiger, so saved changes count at
 * the next attempt.
 */
#include "app/shell/DBConfig.h"

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/data/Notices.h"
#include "app/shell/BaseForms.h"
#include "app/shell/ShellPictures.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/TabCtrls.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TDBConfigFrm, TForm)

namespace {

// What each entry is to an office here; the order is the index cfg.ini stores.
const char* const ProviderNames[ProviderCount] = {
    "PostgreSQL 数据库服务器",
    "本机数据库文件 (SQLite)",
    "PostgreSQL 数据库服务器 (连接参数由DIP服务提供)",
};
// Must keep the order of ProviderNames: the index of the chosen provider is used directly as the
// page index.
const char* const PageNames[ProviderCount] = {"mssql", "jet4", "zrdip"};

// A labelled edit of a settings page: the label at the left, the edit from x = 110.
TEdit* AddField(TComponent* Owner, TWinControl* Page, const String& Name, const String& Caption, int Y,
                int Width = 220) {
  // Owner and parent differ: the form owns the edit and frees it, while the page displays it.
  auto* e = new TEdit(Owner);
  PlaceLabelled(e, Page, Name, Caption, 16, 110, Y, Width);
  return e;
}

}  // namespace

TDBConfigFrm::TDBConfigFrm(TComponent* AOwner) : TForm(AOwner), FConfiger(std::make_unique<TConfiger>()) {
  SetName("DBConfigFrm");
  SetCaption("");
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  // Centred on the main window; at start-up there is none yet, so on the screen.
  SetPosition(poMainFormCenter);
  // Lets the form's KeyDown see a key before the focused control does; Enter, Ctrl+Enter and F1
  // are handled there.
  SetKeyPreview(true);
  SetFormClientSize(this, 516, 368);
  // The controls must exist before LoadSettings, which writes to them without checking for null.
  BuildControls();
  LoadSettings();
}

// Defined here because the header only declares TConfiger, and unique_ptr needs the complete type
// to delete it.
TDBConfigFrm::~TDBConfigFrm() = default;

void TDBConfigFrm::BuildControls() {
  const char* lines[] = {"注意，程序无法正常连接到指定的数据库。", "1.单机版用户，请检查数据库文件是否存在或者已被破坏；",
                         "2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。", "另外，请检查以下连接参数是否正确："};
  Image1 = AddShellPicture(this, "Image1", ppDatabase, Bounds(20, 16, 48, 48));
  for (int i = 0; i < 4; ++i) {
    // The lines sit 20 apart, with tops at 14, 34, 54 and 74; the first one is bold.
    TLabel* l = AddLabel(this, lines[i], 84, 14 + i * 20);
    if (i == 0) l->Font()->SetStyle(TFontStyles{fsBold});
  }

  AddLabel(this, "提供者", 24, 106);
  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName("ComboBox1");
  ComboBox1->SetParent(this);
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->SetBounds(80, 102, 300, 21);
  ComboBox1->SetTabStop(true);
  for (const char* name : ProviderNames) ComboBox1->Items()->Add(name);
  ComboBox1->OnSelect = [this](TObject* S) { ComboBox1Select(S); };

  FParams = new TGroupBox(this);
  FParams->SetParent(this);
  FParams->SetCaption("参数");
  FParams->SetBounds(24, 140, 468, 180);
  Notebook1 = new TNotebook(this);
  Notebook1->SetName("Notebook1");
  Notebook1->SetParent(FParams);
  Notebook1->SetAlign(alClient);
  // The pages are added before Page(0), Page(1) and Page(2) are fetched below as parents for the
  // fields.
  for (const char* name : PageNames) Notebook1->Pages()->Add(name);

  TPage* mssql = Notebook1->Page(0);
  mssqlServerEdit1 = AddField(this, mssql, "mssqlServerEdit1", "服务器", 4);
  mssqlPortEdit1 = AddField(this, mssql, "mssqlPortEdit1", "端口", 30, 80);
  // Only a starting value: LoadSettings puts the configured port in its place.
  mssqlPortEdit1->SetText(IntToStr(DefaultServerPort));
  mssqlDbEdit1 = AddField(this, mssql, "mssqlDbEdit1", "数据库名", 56);
  mssqlUserEdit1 = AddField(this, mssql, "mssqlUserEdit1", "登陆名", 82);
  mssqlPwEdit1 = AddField(this, mssql, "mssqlPwEdit1", "密 码", 108);
  mssqlPwEdit1->SetPasswordChar(U'*');
  CheckBox1 = new TCheckBox(this);
  CheckBox1->SetName("CheckBox1");
  CheckBox1->SetParent(mssql);
  CheckBox1->SetCaption("采用智能连接");
  CheckBox1->SetBounds(346, 4, 110, 20);
  CheckBox1->SetTabStop(true);

  TPage* jet = Notebook1->Page(1);
  jetDefaultCheckBox1 = new TCheckBox(this);
  jetDefaultCheckBox1->SetName("jetDefaultCheckBox1");
  jetDefaultCheckBox1->SetParent(jet);
  jetDefaultCheckBox1->SetCaption("使用默认连接");
  jetDefaultCheckBox1->SetBounds(16, 4, 200, 20);
  jetDefaultCheckBox1->SetTabStop(true);
  jetDefaultCheckBox1->OnClick = [this](TObject* S) { jetDefaultCheckBox1Click(S); };
  jetfileEdit1 = AddField(this, jet, "jetfileEdit1", "数据库文件:", 30, 300);
  jetFileButton1 = new TButton(this);
  jetFileButton1->SetName("jetFileButton1");
  jetFileButton1->SetParent(jet);
  jetFileButton1->SetCaption("...");
  jetFileButton1->SetBounds(414, 30, 26, 21);
  jetFileButton1->SetTabStop(true);
  jetFileButton1->OnClick = [this](TObject* S) { jetFileButton1Click(S); };
  jetUserEdit1 = AddField(this, jet, "jetUserEdit1", "用户名:", 56);
  jetPwEdit1 = AddField(this, jet, "jetPwEdit1", "密码:", 82);
  jetPwEdit1->SetPasswordChar(U'*');

  TPage* dip = Notebook1->Page(2);
  edtDipUrl1 = AddField(this, dip, "edtDipUrl1", "DIP地址", 4, 330);
  edtDipUser1 = AddField(this, dip, "edtDipUser1", "DIP用户", 30);

  Button1 = new TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetCaption("确定(&Y)");
  Button1->SetBounds(322, 334, 80, 25);
  Button1->SetTabStop(true);
  // The modal result asks the dialog to close, so the port check and the save in CloseQuery run
  // from this button without a click handler.
  Button1->SetModalResult(mrOk);
  Button2 = new TButton(this);
  Button2->SetName("Button2");
  Button2->SetParent(this);
  Button2->SetCaption("取消");
  Button2->SetBounds(412, 334, 80, 25);
  Button2->SetTabStop(true);
  // Makes Esc press this button.
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);

  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
}

void TDBConfigFrm::LoadSettings() {
  TConfiger& c = *FConfiger;
  mssqlServerEdit1->SetText(c.mssqlServer);
  mssqlPortEdit1->SetText(IntToStr(c.mssqlPort));
  mssqlDbEdit1->SetText(c.mssqlDb);
  mssqlUserEdit1->SetText(c.mssqlUser);
  mssqlPwEdit1->SetText(c.mssqlPw);
  jetDefaultCheckBox1->SetChecked(c.defaultCon);
  // Called directly so that the fields are enabled or greyed to match the box even if setting it
  // raised no click, as when the value did not change.
  jetDefaultCheckBox1Click(jetDefaultCheckBox1);
  jetfileEdit1->SetText(c.jetfile);
  jetUserEdit1->SetText(c.jetUser);
  jetPwEdit1->SetText(c.jetPw);
  edtDipUrl1->SetText(c.dipUrl);
  edtDipUser1->SetText(c.dipUser);
  SetProviderIndex(c.providerIdx);
}

int TDBConfigFrm::ProviderIndex() const { return ComboBox1->ItemIndex(); }

// Switches the page itself, so the box and the notebook agree without relying on OnSelect for a
// change made in code.
void TDBConfigFrm::SetProviderIndex(int Index) {
  ComboBox1->SetItemIndex(Index);
  ComboBox1Select(ComboBox1);
}

// A stored index out of range chooses nothing and shows no page.
void TDBConfigFrm::ComboBox1Select(TObject*) { Notebook1->SetPageIndex(ComboBox1->ItemIndex()); }

TWinControl* TDBConfigFrm::Pages(int Index) const { return Notebook1->Page(Index); }

// A checked box greys the file, user and password fields and the browse button; their texts stay
// and are still saved.
void TDBConfigFrm::jetDefaultCheckBox1Click(TObject*) {
  bool custom = !jetDefaultCheckBox1->Checked();
  for (TEdit* e : {jetfileEdit1, jetUserEdit1, jetPwEdit1}) {
    // The handler is attached in BuildControls before these fields are created, so a click raised
    // in between would find them null.
    if (e == nullptr) continue;
    e->SetEnabled(custom);
    e->SetColor(custom ? clWindow : clBtnFace);
  }
  if (jetFileButton1 != nullptr) jetFileButton1->SetEnabled(custom);
}

void TDBConfigFrm::jetFileButton1Click(TObject*) {
  // The browse dialog starts from the path in the field, and cancelling it leaves that path
  // unchanged.
  OpenDialog1->SetFileName(jetfileEdit1->Text());
  if (OpenDialog1->Execute()) jetfileEdit1->SetText(OpenDialog1->FileName());
}

void TDBConfigFrm::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  // Must come before the VK_RETURN test, which does not look at Shift and would take Ctrl+Enter as
  // a move to the next field.
  if (PressOnCtrlEnter(ModalConfirmButton(this), Key, Shift)) return;
  if (Key == VK_RETURN) {
    SelectNext(ActiveControl(), true, true);
    // A zero key marks the key as handled, so the focused control does not act on it too.
    Key = 0;
  } else if (Key == VK_F1) {
    // The dialog shows before any window of the program's own, but its page is there.
    if (const THelpOpener& open = HelpOpener()) open("DBConfig");
    Key = 0;
  }
}

// Runs on each attempt to close; results other than OK skip the check and the save. For example,
// "abc" fails to parse and "70000" parses but is out of range; both keep the dialog open.
bool TDBConfigFrm::CloseQuery() {
  if (!TForm::CloseQuery()) return false;
  if (ModalResult() != mrOk) return true;
  int port = 0;
  String refusal;
  // Decimal digits only: "$1538" would otherwise be read as hexadecimal and the program
  // would try another server's port than the one typed.
  if (!TryDecimalStrToInt(mssqlPortEdit1->Text(), port))
    refusal = Format("端口 \"%s\" 不是有效的整数,请输入数据库服务器的端口号.", {mssqlPortEdit1->Text()});
  else if (port < 1 || port > 65535)
    // Else the driver would refuse it in its own words at the next attempt.
    refusal = Format("端口 \"%s\" 不在 1 到 65535 之间, 请输入数据库服务器的端口号 (PostgreSQL 通常是 5432).",
                     {mssqlPortEdit1->Text()});
  if (!refusal.empty()) {
    ShowInfo(refusal);
    // The port is checked whichever provider is chosen, so its field may be on a page that is not
    // shown and unable to take the focus.
    if (mssqlPortEdit1->CanFocus()) mssqlPortEdit1->SetFocus();
    return false;
  }
  SaveSettings(port);
  return true;
}

// Takes the port as a number so that the text is not parsed a second time. The object is updated
// first and then saved, so Configer() gives the new values to the next connection attempt.
void TDBConfigFrm::SaveSettings(int Port) {
  TConfiger& c = *FConfiger;
  c.mssqlServer = mssqlServerEdit1->Text();
  c.mssqlPort = Port;
  c.mssqlDb = mssqlDbEdit1->Text();
  c.mssqlUser = mssqlUserEdit1->Text();
  c.mssqlPw = mssqlPwEdit1->Text();
  c.SmartConnect = CheckBox1->Checked();
  c.jetfile = jetfileEdit1->Text();
  c.jetUser = jetUserEdit1->Text();
  c.jetPw = jetPwEdit1->Text();
  c.dipUrl = edtDipUrl1->Text();
  c.dipUser = edtDipUser1->Text();
  c.defaultCon = jetDefaultCheckBox1->Checked();
  c.providerIdx = ProviderIndex();
  c.Save();
}

bool ConnectDatabase() {
  auto dlg = std::make_unique<TDBConfigFrm>(nullptr);
  // C++ does not call this hook by itself once the constructor has finished.
  dlg->AfterConstruction();
  // The first attempt uses the stored settings with no dialog on screen. If two attempts fail and
  // the third succeeds, the dialog has been shown twice.
  for (;;) {
    if (AppDatabase->Connect(dlg->Configer().GetConnectionString())) break;
    if (dlg->ShowModal() != mrOk) break;
    // Handles waiting messages, such as repaints after the dialog closes, before the next attempt
    // occupies this thread.
    Application->ProcessMessages();
  }
  // Both exits of the loop arrive here, so the answer comes from the connection's own state.
  return AppDatabase->Connected();
}
