#include "communication/hostaddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace hostaddress {

namespace {
bool isLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}
}  // namespace

// Labels of letters, digits and inner hyphens, 1-63 characters, at most 253
// in all; the last label is not all digits (that is a mistyped address).
bool isHostName(const std::string& text)
{
    if (text.empty() || text.size() > 253) return false;
    std::size_t start = 0;
    bool lastAllDigits = true;
    for (;;) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::size_t length = end - start;
        if (length == 0 || length > 63 || text[start] == '-' || text[end - 1] == '-') return false;
        lastAllDigits = true;
        for (std::size_t i = start; i < end; ++i) {
            if (!isLabelChar(text[i])) return false;
            if (text[i] < '0' || text[i] > '9') lastAllDigits = false;
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return !lastAllDigits;
}

bool resolveIpv4(const std::string& host, in_addr& address, std::string& why)
{
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    if (!isHostName(host)) {
        why = "neither an IPv4 address nor a host name";
        return false;
    }
    struct addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        why = rc != 0 ? gai_strerror(rc) : "no IPv4 address";
        if (found != nullptr) freeaddrinfo(found);
        return false;
    }
    address = reinterpret_cast<const struct sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

}  // namespace hostaddress
