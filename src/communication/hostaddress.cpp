/*
 * Turns a host string into an IPv4 address, first as a dotted literal and then through the system
 * resolver.
 */
#include "communication/hostaddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace hostaddress {

bool resolveIpv4(const std::string& host, in_addr& address, std::string& why)
{
    // A literal address never reaches the resolver.
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    if (host.empty()) {
        why = "empty host";
        return false;
    }
    struct addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        // Only a resolver error has a text; an empty result gets a fixed reason.
        why = rc != 0 ? gai_strerror(rc) : "no IPv4 address";
        if (found != nullptr) freeaddrinfo(found);
        return false;
    }
    // The AF_INET hint guarantees ai_addr is a sockaddr_in; only the first result is used.
    address = reinterpret_cast<const struct sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

}  // namespace hostaddress
