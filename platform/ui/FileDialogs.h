// The common dialogs, drawn by us over the real file system: open and save (through the
// dialog service, so that tests can answer them), the folder picker, the font dialog and
// the colour dialog. Each is modal and usable with the keyboard alone.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Set.h"

class TStrings;
class TStringList;
class TFont;
using TColor = std::int32_t;

enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
  ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption, 32>;

// What the common dialogs share: Execute shows the dialog modally and tells whether the
// user chose (OK) or cancelled.
class TCommonDialog : public TComponent {
  TRAVEL_CLASS(TCommonDialog, TComponent)
public:
  using TComponent::TComponent;
  virtual bool Execute() = 0;
};

class TOpenDialog : public TCommonDialog {
  TRAVEL_CLASS(TOpenDialog, TCommonDialog)
public:
  explicit TOpenDialog(TComponent* AOwner = nullptr);
  ~TOpenDialog() override;

  // "描述|*.ext;*.ext2|描述|*.*"
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value) { FFilter = Value; }
  // 1-based; after Execute the type the user chose.
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // Every chosen file (several with ofAllowMultiSelect).
  TStrings* Files() const;
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  const TOpenOptions& Options() const { return FOptions; }
  void SetOptions(const TOpenOptions& Value) { FOptions = Value; }

  // True when the user chose; FileName and Files hold the choice.
  bool Execute() override;

protected:
  virtual bool IsSave() const { return false; }

private:
  String FFilter;
  int FFilterIndex = 1;
  String FInitialDir;
  String FDefaultExt;
  String FFileName;
  std::unique_ptr<TStringList> FFiles;
  String FTitle;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
  TRAVEL_CLASS(TSaveDialog, TOpenDialog)
public:
  using TOpenDialog::TOpenDialog;

protected:
  bool IsSave() const override { return true; }
};

// The open or save dialog itself, drawn as a modal window (the windowed dialog service runs
// it). True when the user chose; Params.FileName and Params.Files hold full paths.
bool RunFileDialog(TFileDialogParams& Params);

// Lets the user pick a folder below Root (empty: the whole file system) in a tree of
// folders; Directory is the starting folder and, on true, the chosen one.
bool SelectDirectory(const String& Caption, const String& Root, String& Directory);

class TFontDialog : public TCommonDialog {
  TRAVEL_CLASS(TFontDialog, TCommonDialog)
public:
  explicit TFontDialog(TComponent* AOwner = nullptr);
  ~TFontDialog() override;
  // The font shown at the start and, after OK, the one chosen.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool Execute() override;

private:
  std::unique_ptr<TFont> FFont;
};

// The basic colours and, below them, sixteen custom colours: lines "ColorA=" to "ColorP="
// of CustomColors, each the colour value in hexadecimal (blue, green, red from the left);
// a place without a valid line shows white.
class TColorDialog : public TCommonDialog {
  TRAVEL_CLASS(TColorDialog, TCommonDialog)
public:
  explicit TColorDialog(TComponent* AOwner = nullptr);
  ~TColorDialog() override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TStrings* CustomColors() const;
  bool Execute() override;

private:
  TColor FColor = 0;
  std::unique_ptr<TStringList> FCustomColors;
};
