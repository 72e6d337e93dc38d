/*
 * Asks which range of data to clear, has it deleted, then closes the main window and starts the
 * program again. The work happens in CloseQuery, which the dialog runs when it is about to close:
 * each refusal there returns false and keeps the dialog open. The restart goes through a
 * replaceable hook held in one static variable.
 */
#include "app/shell/ClearDataDlg.h"

#include "app/data/Configer.h"
#include "app/data/Notices.h"
#include "app/shell/ClearData.h"
#include "app/shell/DialogLayout.h"
#include "app/shell/Operators.h"
#include "app/shell/ShellPictures.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/sys/Shell.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TClearDataFrm, TADlgFrm)

namespace {

// The static inside the function is built at the first call, so the hook can be set at any time
// without depending on initialization order.
TRestartHook& RestartHook() {
  static TRestartHook hook;
  return hook;
}

void Restart() {
  if (RestartHook())
    RestartHook()();
  else
    RestartProgram(ProgramFileName());
}

TLabel* AddBoldLabel(TWinControl* Parent, const String& Caption, TColor Color, int Left, int Top) {
  TLabel* label = AddLabel(Parent, Caption, Left, Top);
  label->Font()->SetStyle(TFontStyles{fsBold});
  label->Font()->SetColor(Color);
  return label;
}

}  // namespace

void SetRestartHook(TRestartHook Hook) { RestartHook() = std::move(Hook); }

TClearDataFrm::TClearDataFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("ClearDataFrm");
  SetCaption("数据清理");
  SetFormClientSize(this, 500, 294);
  Image1 = AddShellPicture(this, "Image1", ppClearing, Bounds(20, 16, 48, 48));
  AddBoldLabel(this, "警告：", clRed, 84, 16);
  AddBoldLabel(this, "数据清除之后将不可恢复！", clMaroon, 130, 16);
  AddLabel(this, "请选择清除范围:", 84, 48);
  RadioButton1 = AddRadioButton(this, "仅业务数据，包括：", "RadioButton1", 100, 76);
  RadioButton1->SetWidth(360);
  AddLabel(this, "游客咨询、报名、团队及投诉等", 120, 100);
  RadioButton2 = AddRadioButton(this, "所有数据，包括客户资料和行业信息", "RadioButton2", 100, 132);
  RadioButton2->SetWidth(360);
  AddLabel(this, "除以上的各类数据外，还包括清除客户资料和行业数据等所有记录", 120, 156);
}

// Cancel passes straight through; only an OK result reaches the checks and the deletion.
bool TClearDataFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  if (ModalResult() != mrOk) return true;
  if (!RadioButton1->Checked() && !RadioButton2->Checked()) {
    ShowInfo("必须选择要清除的数据范围!");
    return false;
  }
  if (!ConfirmDelete("所选中的数据")) return false;
  try {
    // One button was proved checked above, so an unchecked RadioButton2 means RadioButton1: the
    // business tables only.
    ClearData(RadioButton2->Checked());
  } catch (const Exception& e) {
    ShowInfo(e.Message());
    return false;
  }
  ShowInfo("操作已完成,软件将需要重新启动!");
  // The main window's close path closes the child windows, runs the plan's automatic
  // backup and closes the connection.
  if (TCustomForm* main = Application->MainForm()) main->Close();
  try {
    Restart();
  } catch (const Exception& e) {
    // The data is cleared: the dialog closes all the same, so that nobody clears twice.
    ShowInfo(e.Message());
  }
  return true;
}

void ShowClearDataDialog() {
  AppOperator->CheckRight(33, true);
  TClearDataFrm dlg(nullptr);
  dlg.ShowModal();
}
