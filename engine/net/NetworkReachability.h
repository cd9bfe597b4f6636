// NetworkReachability: whether the device has a network to reach servers
// through, by carrier data or by local area network. On a desktop that is an
// interface other than loopback that is up, running and has an address.
// Any thread.
#pragma once

namespace Gs {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

NetworkReachability GetInternetReachability();

}  // namespace Gs
