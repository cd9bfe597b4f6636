/*
 * Answers from the system's interface list, stopping at the first usable entry, without contacting
 * any server.
 */
#include "engine/net/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace Gs {

NetworkReachability GetInternetReachability() {
  ifaddrs* list = nullptr;
  // A list that cannot be read counts as no network.
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool reachable = false;
  for (ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
    // Entries may come without an address.
    if (!entry->ifa_addr) continue;
    int family = entry->ifa_addr->sa_family;
    // Other families, such as link-layer entries, do not show that IP is configured.
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = entry->ifa_flags;
    reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  // A desktop has no carrier data: any network it has counts as local.
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace Gs
