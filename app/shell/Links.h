// The user's own entries of the Tools menu: web links opened in the browser, and documents
// or programs opened with their associated program; rows of table link.
#pragma once

#include <vector>

#include "app/data/DataSets.h"

// The program that marks a web link; its parameters are the address.
extern const char* const WebLinkFile;  // "IEXPLORE.EXE"

class TLink : public TObject {
public:
  // Reads the link of Id; false when there is none.
  bool Load(int AId);
  // Each answers whether exactly one row changed.
  bool Insert();
  bool Update();
  bool Delete();
  // Inserts a new link (Id -1) or updates a stored one; raises Exception when the row was
  // not written, so that the editor stays open with what the user typed.
  void Save();
  // Opens the link: a web address in the browser, a document or program with its
  // associated program. False when nothing could be started; a notice then tells the
  // operator why (no browser installed, nothing could open the file).
  bool Run() const;
  bool IsWebLink() const { return lpFile == WebLinkFile; }

  int Id = -1;
  int GroupId = 0;
  String Title, lpFile, lpParameters, Note;
};

// Every link in Id order (the Tools menu and its settings window list them).
class TLinkSet : public TRecordSet {
  TRAVEL_CLASS(TLinkSet, TRecordSet)
public:
  explicit TLinkSet(TComponent* AOwner = nullptr);
};

// The link editor's checks before saving, in order: the title; for a web link the
// address; for a document or program the file and that it exists. Empty when all hold.
std::vector<String> LinkEditorProblems(const String& Title, bool WebLink, const String& Url, const String& File);
// The box that lists them: "请按以下提示完成各项内容:" and one line per problem.
String LinkEditorMessage(const std::vector<String>& Problems);

// Opens the HTML help page of a topic beside the program (help/<topic>.htm); a missing
// page is reported.
void OpenHelpTopic(const String& Topic);
// Opens a document, a folder or a "mailto:" link with the program the desktop gives it;
// where nothing could open it, a notice says so ("无法打开 <Target>.") and the answer is
// false.
bool OpenWithProgram(const String& Target, const String& Parameters = String());
// Opens a web page or address in the browser. Where no browser is installed, or nothing
// could be started, a notice names What ("网页", "帮助页") and Target, and the answer is false.
bool OpenInBrowser(const String& Target, const String& What);
String HelpPageFile(const String& Topic);
