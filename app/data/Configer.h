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

// The server's port when cfg.ini names none (the database server we connect to).
inline constexpr int DefaultServerPort = 5432;
// The connection string with the port after the server name of its Data Source, unless it
// names a port already.
String WithServerPort(const String& ConnectionString, int Port);
// Makes cfg.ini readable and writable by its owner only; a missing one is made empty so
// unless CreateMissing is false.
void KeepConfigPrivate(bool CreateMissing = true);

// A new ini file object on cfg.ini in the program's folder.
std::unique_ptr<TIniFile> OpenConfigIni();

class TConfiger {
public:
  TConfiger();
  ~TConfiger();

  // Writes the settings and the connection string they give (scrambled as ConnStr).
  void Save();
  // The connection string to use: the default desktop file beside the program, or the
  // string stored by the last save (for the server with the port of mssqlPort).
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
  int mssqlPort = DefaultServerPort;
  String mssqlDb, mssqlUser, mssqlPw;
  bool SmartConnect = false;  // never stored
  String jetfile, jetUser, jetPw;
  String dipUrl, dipUser;
  int providerIdx = 0;
  bool defaultCon = true;

private:
  std::unique_ptr<TIniFile> FIni;
};
