// The PostgreSQL server of a suite of server roads: a server of the suite's own on loopback
// (a port of its own, never the default one), which a road may stop and start again without
// the shared server of the other tests seeing it. Each road has a database of its own on it.
#pragma once

#include "DbTestSupport.h"
#include "app/data/Configer.h"

struct TSuiteServer {
  // For the suite's SetUpTestSuite and TearDownTestSuite.
  static void Start() { Server = new dbtest::TPrivateServer; }
  static void Stop() {
    delete Server;
    Server = nullptr;
  }
  static bool Started() { return Server != nullptr && Server->Started(); }
  // cfg.ini of the running program's folder names a new database on the server, as the
  // connection-settings dialog saves it; answers the connection string the program makes.
  static String UseInProgramFolder() {
    TConfiger settings;
    settings.providerIdx = 0;
    settings.mssqlServer = Server->Host();
    settings.mssqlPort = Server->Port();
    settings.mssqlDb = Server->FreshDatabase();
    settings.mssqlUser = Server->User();
    settings.mssqlPw = "";
    settings.Save();
    return settings.GetConnectionString();
  }
  inline static dbtest::TPrivateServer* Server = nullptr;
};
