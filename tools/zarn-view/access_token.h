#pragma once

#include <string>

namespace zarnview {

// Shortest token accepted from a file: 32 hex digits are 128 bits.
constexpr std::size_t kMinTokenLength = 32;

// 256 random bits from the system's generator, as 64 hex digits; empty when
// the generator fails.
std::string makeAccessToken();

// The token in `path`: its content without surrounding blanks. Refused
// (false, `error` set) when the file is readable or writable by anyone but
// its owner, or when the token is shorter than kMinTokenLength or holds
// characters that a URL or a cookie would have to escape.
bool readTokenFile(const std::string& path, std::string& token, std::string& error);

// Compares in a time that does not depend on where the texts differ.
bool sameToken(const std::string& given, const std::string& expected);

}  // namespace zarnview
