#include "app/data/Configer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "app/data/Notices.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/sys/Http.h"

namespace {

const char* const ScrambleKey = "brisolvane";
const char* const WorkstationName = "TRAVEL";
const char* const AliasKey = "\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo";

String& ProgramFileOverride() {
  static String value;
  return value;
}

// The length of the well-formed UTF-8 sequence at Text[At], or 0 where none starts there.
std::size_t Utf8SequenceAt(std::string_view Text, std::size_t At) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(Text[At + k]); };
  const unsigned char b = byte(0);
  if (b < 0x80) return 1;
  std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || At + n > Text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(k) & 0xC0) != 0x80) return 0;
  // No overlong forms, surrogates or code points past U+10FFFF.
  if ((b == 0xE0 && byte(1) < 0xA0) || (b == 0xED && byte(1) > 0x9F) || (b == 0xF0 && byte(1) < 0x90) ||
      (b == 0xF4 && byte(1) > 0x8F))
    return 0;
  return n;
}

}  // namespace

// Character i (from 1) has the low four bits of its code XORed with the code of key letter
// (i mod 10) + 1, modulo 10. Those bits are in the last byte of a character's UTF-8 form,
// and a code changed in them stays in its block of sixteen: the text keeps its length and
// stays well-formed, so cfg.ini stays UTF-8 whatever secret it holds. (Scrambling bytes
// instead made a Chinese password into bytes that are no UTF-8, and the whole file was then
// read back as GBK.) A byte that starts no well-formed character counts as one of its own.
String ScrambleText(const String& Text) {
  String out = Text;
  const std::size_t L = 10;
  std::size_t i = 1;
  for (std::size_t at = 0; at < out.size(); ++i) {
    const std::size_t n = std::max<std::size_t>(Utf8SequenceAt(out, at), 1);
    const unsigned char k = static_cast<unsigned char>(ScrambleKey[i % L]);
    char& last = out[at + n - 1];
    last = static_cast<char>(static_cast<unsigned char>(last) ^ (k % 10));
    at += n;
  }
  return out;
}

String ProgramFileName() {
  if (!ProgramFileOverride().empty()) return ProgramFileOverride();
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? String("travel") : p.string();
}

void SetProgramFileName(const String& FileName) { ProgramFileOverride() = FileName; }

std::unique_ptr<TIniFile> OpenConfigIni() {
  auto folder = std::filesystem::path(ProgramFileName()).parent_path();
  return std::make_unique<TIniFile>((folder / "cfg.ini").string());
}

TConfiger::TConfiger() : FIni(OpenConfigIni()) {
  mssqlServer = FIni->ReadString("db", "mssqlServer", "");
  mssqlPort = FIni->ReadInteger("db", "mssqlPort", DefaultServerPort);
  mssqlDb = FIni->ReadString("db", "mssqlDb", "");
  mssqlUser = FIni->ReadString("db", "mssqlUser", "");
  mssqlPw = ScrambleText(FIni->ReadString("db", "mssqlPw", ""));
  jetfile = ScrambleText(FIni->ReadString("db", "jetfile", ""));
  jetUser = FIni->ReadString("db", "jetUser", "");
  jetPw = ScrambleText(FIni->ReadString("db", "jetPw", ""));
  dipUrl = FIni->ReadString("db", "dipUrl", "");
  dipUser = FIni->ReadString("db", "dipUser", "");
  providerIdx = FIni->ReadInteger("db", "providerIdx", 0);
  defaultCon = FIni->ReadBool("db", "defaultCon", true);
}

TConfiger::~TConfiger() = default;

void TConfiger::Save() {
  // Every value may hold any character: each goes into the string quoted as it must be, so
  // that a ";" or a quote in a password cannot end its item or start another.
  const auto q = QuoteConnectionValue;
  String connStr;
  if (providerIdx == 0) {
    connStr = Format(
        "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=%s;Password=%s;Initial Catalog=%s;Data Source=%s;"
        "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=%s;"
        "Use Encryption for Data=False;Tag with column collation when possible=False",
        {q(mssqlUser), q(mssqlPw), q(mssqlDb), q(mssqlServer), String(WorkstationName)});
  } else if (providerIdx == 1) {
    connStr = Format(
        "Provider=Microsoft.Jet.OLEDB.4.0;Mode = ReadWrite;Jet OLEDB:Database Password=%s;Data Source=%s;"
        "Persist Security Info=True",
        {q(jetPw), q(jetfile)});
  }
  const std::pair<const char*, String> values[] = {
      {"mssqlServer", mssqlServer},
      {"mssqlPort", IntToStr(mssqlPort)},
      {"mssqlDb", mssqlDb},
      {"mssqlUser", mssqlUser},
      {"mssqlPw", ScrambleText(mssqlPw)},
      {"jetfile", ScrambleText(jetfile)},
      {"jetUser", jetUser},
      {"jetPw", ScrambleText(jetPw)},
      {"dipUrl", dipUrl},
      {"dipUser", dipUser},
      {"providerIdx", IntToStr(providerIdx)},
      {"defaultCon", defaultCon ? "1" : "0"},
  };
  const String storedConnStr = ScrambleText(connStr);
  // Scrambling turns some control characters into line breaks, which the file cannot hold:
  // such settings are refused before the first key is written, not left half saved.
  for (const auto& [key, value] : values) TCustomIniFile::CheckWritable("db", key, value);
  TCustomIniFile::CheckWritable("db", "ConnStr", storedConnStr);
  KeepConfigPrivate();
  for (const auto& [key, value] : values) FIni->WriteString("db", key, value);
  if (providerIdx == 0) SetServerAlias(mssqlServer, IntToStr(mssqlPort), SmartConnect);
  FIni->WriteString("db", "ConnStr", storedConnStr);
}

String TConfiger::GetConnectionString() {
  if (providerIdx == 2) return DipConnectionString();
  if (providerIdx == 1 && defaultCon) {
    String file = std::filesystem::path(ProgramFileName()).replace_extension(".mdb").string();
    return Format("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Database Password=ferntide;"
                  "Persist Security Info=True",
                  {QuoteConnectionValue(file)});
  }
  String stored = ScrambleText(FIni->ReadString("db", "ConnStr", ""));
  return providerIdx == 0 ? WithServerPort(stored, mssqlPort) : stored;
}

// The stored string names the server alone (the original client found the port in the
// alias). Ours is told the port of cfg.ini itself, so that the file connects to the same
// server on any workstation and for any user; a Data Source with a port keeps it. An
// empty server is this computer, on the port given (",5433"), never the default port in
// its place, where another server may answer.
String WithServerPort(const String& ConnectionString, int Port) {
  const String server = ConnectionStringValue(ConnectionString, "Data Source");
  if (Port <= 0 || ConnectionString.empty() || server.find(',') != String::npos) return ConnectionString;
  return WithConnectionValue(ConnectionString, "Data Source", server + "," + IntToStr(Port));
}

// cfg.ini holds the server password: readable by its owner only. A file that is not there
// yet is made so before anything is written into it.
void KeepConfigPrivate(bool CreateMissing) {
  auto file = std::filesystem::path(ProgramFileName()).parent_path() / "cfg.ini";
  if (CreateMissing) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  ::chmod(file.c_str(), 0600);
}

void TConfiger::SetServerAlias(const String& Server, const String& Port, bool Remove) {
  String data = Port.empty() ? Server : Server + "," + Port;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(AliasKey, true)) return;
  if (Remove) reg.DeleteValue(Server);
  else reg.WriteString(Server, Format("DBMSSOCN,%s", {data}));
  reg.CloseKey();
}

String TConfiger::DipConnectionString() {
  try {
    // The user name is encoded: a name with "&" or blanks must not change the request.
    return DipConnectionStringFromReply(HttpGet(Format("%s?user=%s", {dipUrl, UrlEncode(dipUser)})));
  } catch (const Exception&) {
    ShowInfo("无法获得DIP连接信息,请检查网络是否畅通.");
    return String();
  }
}

String TConfiger::DipConnectionStringFromReply(const String& Reply) {
  std::vector<String> lines;
  std::size_t b = 0;
  while (b < Reply.size()) {
    auto e = Reply.find('\n', b);
    String line = Reply.substr(b, e == String::npos ? String::npos : e - b);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (e == String::npos) break;
    b = e + 1;
  }
  if (lines.size() != 5) return String();
  SetServerAlias(lines[0], lines[1], false);
  const auto q = QuoteConnectionValue;
  return Format("Provider=SQLOLEDB.1;Data Source=%s;User ID=%s;Password=%s;Initial Catalog=%s;Persist Security Info=True",
                {q(lines[0]), q(lines[2]), q(lines[3]), q(lines[4])});
}

String TConfiger::ReadLastLoginId() { return OpenConfigIni()->ReadString("Login", "LastLoginId", ""); }

void TConfiger::WriteLastLoginId(const String& LoginId) {
  KeepConfigPrivate();
  OpenConfigIni()->WriteString("Login", "LastLoginId", LoginId);
}
