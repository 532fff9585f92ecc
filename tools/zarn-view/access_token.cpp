/*
 * Makes, reads and compares the view's access token. makeAccessToken draws random bytes from
 * OpenSSL and hex-encodes them. readTokenFile accepts a token file only if it is a regular file
 * that no group or other user can use, then trims it and checks its length and characters.
 * sameToken compares a presented token with the expected one without revealing where they differ.
 */
#include "access_token.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace zarnview {

namespace {

// 32 bytes, 256 bits, become 64 hex digits.
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kMaxFileBytes = 4096;

// Characters that travel in a URL's query and in a cookie unescaped.
bool urlSafe(char c)
{
    // The unreserved characters of a URL: letters, digits, '-', '.', '_' and '~'.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    // Example: for "  ab\n", first is 2 and the last non-blank is at 3, giving substr(2, 2) ==
    // "ab"; an all-blank text gives "".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string octalMode(mode_t mode)
{
    char text[8];
    // Keeps the permission and special bits only, so a regular file's 0100640 prints as "0640".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

std::string makeAccessToken()
{
    unsigned char bytes[kTokenBytes];
    // RAND_bytes returns 1 only on success; any other result yields the empty token.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return "";
    static const char digits[] = "0123456789abcdef";
    std::string token;
    // High nibble first, so byte 0xa7 becomes "a7".
    for (unsigned char b : bytes) {
        token.push_back(digits[b >> 4]);
        token.push_back(digits[b & 15]);
    }
    OPENSSL_cleanse(bytes, sizeof bytes);
    return token;
}

bool readTokenFile(const std::string& path, std::string& token, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the token file " + path + ": " + std::strerror(errno);
        return false;
    }
    // The mode of the file that was opened, not of whatever the name points
    // to a moment later.
    struct stat st {};
    std::string text;
    // fstat on the open descriptor checks the very file that will be read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
        error = "the token file " + path + " is not a regular file";
    } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = "the token file " + path + " is readable by others (mode " + octalMode(st.st_mode) +
                "); make it the owner's alone: chmod 600 " + path;
        ok = false;
    } else {
        char buf[kMaxFileBytes];
        ssize_t n;
        // Reading stops at end of file or once 4096 bytes are held; a longer token then fails the
        // length check below.
        while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < kMaxFileBytes)
            text.append(buf, static_cast<std::size_t>(n));
        // The loop ends with n == 0 at end of file, n > 0 at the limit, or -1 on a read error.
        ok = n >= 0;
        if (!ok)
            error = "cannot read the token file " + path + ": " + std::strerror(errno);
    }
    ::close(fd);
    if (!ok)
        return false;
    const std::string value = trimmed(text);
    bool safe = value.size() >= kMinTokenLength && value.size() <= kMaxFileBytes;
    for (char c : value)
        safe = safe && urlSafe(c);
    if (!safe) {
        error = "the token in " + path + " must be at least " + std::to_string(kMinTokenLength) +
                " characters of A-Z a-z 0-9 - . _ ~ (for one: openssl rand -hex 32)";
        return false;
    }
    token = value;
    return true;
}

bool sameToken(const std::string& given, const std::string& expected)
{
    // The length is no secret; the content is compared in constant time.
    return !expected.empty() && given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

}  // namespace zarnview
