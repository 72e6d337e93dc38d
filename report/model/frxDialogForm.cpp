#include "report/model/frxDialogForm.h"

#include <cmath>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "report/model/frxEngine.h"
#include "report/model/frxRes.h"
#include "script/fs_iinterpreter.h"

TRAVEL_IMPLEMENT_CLASS(TfrxDialogForm, TForm)
TRAVEL_IMPLEMENT_CLASS(TfrxDialogPage, TfrxPage)

TRAVEL_PUBLISHED(TfrxDialogPage) {
  using D = TfrxDialogPage;
  P.Property("Caption", &D::Caption, &D::SetCaption);
  P.Property("Color", &D::Color, &D::SetColor).Default(clBtnFace);
  P.Property("Height", &TfrxComponent::Height, &D::SetHeight);
  P.Property("Left", &TfrxComponent::Left, &D::SetLeft);
  P.Property("Top", &TfrxComponent::Top, &D::SetTop);
  P.Property("Width", &TfrxComponent::Width, &D::SetWidth);
  P.Property("OnActivate", &D::OnActivate, &D::OnActivate);
  P.Property("OnClick", &D::OnClick, &D::OnClick);
  P.Property("OnCloseQuery", &D::OnCloseQuery, &D::OnCloseQuery);
  P.Property("OnDeactivate", &D::OnDeactivate, &D::OnDeactivate);
  P.Property("OnHide", &D::OnHide, &D::OnHide);
  P.Property("OnKeyDown", &D::OnKeyDown, &D::OnKeyDown);
  P.Property("OnKeyPress", &D::OnKeyPress, &D::OnKeyPress);
  P.Property("OnKeyUp", &D::OnKeyUp, &D::OnKeyUp);
  P.Property("OnShow", &D::OnShow, &D::OnShow);
  P.Property("OnResize", &D::OnResize, &D::OnResize);
}

namespace {
const bool kRegistered = [] {
  RegisterClasses({TfrxDialogPage::StaticClass()});
  return true;
}();
}  // namespace

TfrxDialogForm::TfrxDialogForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(" ");
  SetBounds(0, 0, 123, 86);
  SetColor(clBtnFace);
  SetKeyPreview(true);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
}

TfrxDialogPage::TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner), FForm(std::make_unique<TfrxDialogForm>()) {
  (void)kRegistered;
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  FForm->SetColor(clBtnFace);
}

TfrxDialogPage::~TfrxDialogPage() = default;

String TfrxDialogPage::GetDescription() { return frxResString("obDlgPage"); }

void TfrxDialogPage::SetLeft(double Value) {
  TfrxPage::SetLeft(Value);
  FForm->SetLeft(static_cast<int>(std::lround(Value)));
}

void TfrxDialogPage::SetTop(double Value) {
  TfrxPage::SetTop(Value);
  FForm->SetTop(static_cast<int>(std::lround(Value)));
}

void TfrxDialogPage::SetWidth(double Value) {
  TfrxPage::SetWidth(Value);
  FForm->SetWidth(static_cast<int>(std::lround(Value)));
}

void TfrxDialogPage::SetHeight(double Value) {
  TfrxPage::SetHeight(Value);
  FForm->SetHeight(static_cast<int>(std::lround(Value)));
}

void TfrxDialogPage::NotifyFontChange() {
  TfrxPage::NotifyFontChange();
  FForm->Font()->Assign(Font());
}

void TfrxDialogPage::CallScript(const String& Name, std::vector<Variant>& Params) {
  TfrxReport* report = Report();
  if (report == nullptr || Name.empty() || !report->Engine()->Running) return;
  Variant args = VarArrayOf(Params);
  report->Script()->RunFunctionVar(Name, args);
  for (size_t i = 0; i < Params.size(); ++i) Params[i] = args[static_cast<int>(i)];
}

void TfrxDialogPage::Initialize() {
  if (FForm->Visible()) FForm->Hide();
  FForm->SetPosition(FPosition);
  FForm->SetWindowState(FWindowState);
  auto notify = [this](const String* Name) {
    return [this, Name](TObject* Sender) {
      std::vector<Variant> params{Variant(Sender)};
      CallScript(*Name, params);
    };
  };
  FForm->OnActivate = notify(&OnActivate);
  FForm->OnClick = notify(&OnClick);
  FForm->OnDeactivate = notify(&OnDeactivate);
  FForm->OnHide = notify(&OnHide);
  FForm->OnShow = notify(&OnShow);
  FForm->OnResize = notify(&OnResize);
  FForm->OnCloseQuery = [this](TObject* Sender, bool& CanClose) {
    std::vector<Variant> params{Variant(Sender), Variant(CanClose)};
    CallScript(OnCloseQuery, params);
    CanClose = params[1].AsBoolean();
  };
}

int TfrxDialogPage::ShowModal() {
  FForm->SetBorderStyle(FBorderStyle);
  FForm->SetFormStyle(fsNormal);
  const int result = FForm->ShowModal();
  FForm->SetFormStyle(fsStayOnTop);
  return result;
}
