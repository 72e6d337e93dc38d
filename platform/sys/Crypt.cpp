#include "platform/sys/Crypt.h"

#include <crypt.h>

#include <cstring>
#include <memory>

#include "platform/rtl/Exceptions.h"

namespace {

// crypt_rn fills this large work area; one per call keeps the routine re-entrant.
String CryptWith(const String& Password, const char* Setting) {
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* out = crypt_rn(Password.c_str(), Setting, data.get(), sizeof(crypt_data));
  if (!out || out[0] == '*') return String();
  return out;
}

}  // namespace

String HashPassword(const String& Password) {
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn(nullptr, 0, nullptr, 0, setting, sizeof setting))
    throw Exception("无法生成密码的加密种子.");
  String hash = CryptWith(Password, setting);
  if (hash.empty()) throw Exception("无法加密密码.");
  return hash;
}

bool IsPasswordHash(const String& Stored) {
  if (Stored.size() < 13 || Stored[0] != '$') return false;
  // A hash is its own setting: the library recognises its method and salt.
  return crypt_checksalt(Stored.c_str()) != CRYPT_SALT_INVALID;
}

bool VerifyPassword(const String& Password, const String& Stored) {
  if (!IsPasswordHash(Stored)) return false;
  String hash = CryptWith(Password, Stored.c_str());
  if (hash.size() != Stored.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < hash.size(); ++i) diff |= static_cast<unsigned char>(hash[i] ^ Stored[i]);
  return diff == 0;
}
