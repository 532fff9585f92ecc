#ifndef ZARN_HOSTADDRESS_H
#define ZARN_HOSTADDRESS_H

#include <netinet/in.h>

#include <string>

namespace hostaddress {

// An IPv4 address in dotted form, or a host name resolved by the system's
// resolver (hosts file, DNS) to its first IPv4 address. False, with the
// resolver's reason in `why`, when neither works.
bool resolveIpv4(const std::string& host, in_addr& address, std::string& why);

}  // namespace hostaddress

#endif  // ZARN_HOSTADDRESS_H
