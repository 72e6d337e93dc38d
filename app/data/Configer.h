// The connection settings in cfg.ini beside the program: reading, saving, the connection
// string of the chosen provider, the server's client alias, and the last login id.
#pragma once

#include <memory>

#include "platform/rtl/Types.h"

class TIniFile;

// The reversible character scramble of the secret values (its own inverse).
String ScrambleText(const String& Text);

// The program file (the running executable unless set, as tests do).
String ProgramFileName();
void SetProgramFileName(const String& FileName);

// A new ini file object on cfg.ini in the program's folder.
std::unique_ptr<TIniFile> OpenConfigIni();

class TConfiger {
public:
  TConfiger();
  ~TConfiger();

  // Writes the settings and the connection string they give (scrambled as ConnStr).
  void Save();
  // The connection string to use: the default desktop file beside the program, or the
  // string stored by the last save.
  String GetConnectionString();
  // Writes (or, with Remove, deletes) the client alias of a server: "DBMSSOCN,server,port".
  static void SetServerAlias(const String& Server, const String& Port, bool Remove);
  // Asks the lookup service (a GET of dipUrl?user=dipUser) for the server's connection
  // data; a failed request is shown ("无法获得DIP连接信息,...") and gives an empty string.
  String DipConnectionString();
  // The connection string of the lookup service's five-line reply (server, port, user,
  // password, catalog), registering the alias; empty for any other number of lines.
  String DipConnectionStringFromReply(const String& Reply);

  static String ReadLastLoginId();
  static void WriteLastLoginId(const String& LoginId);

  String mssqlServer;
  int mssqlPort = 1433;
  String mssqlDb, mssqlUser, mssqlPw;
  bool SmartConnect = false;  // never stored
  String jetfile, jetUser, jetPw;
  String dipUrl, dipUser;
  int providerIdx = 0;
  bool defaultCon = true;

private:
  std::unique_ptr<TIniFile> FIni;
};
