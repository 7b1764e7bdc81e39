// Remote content: bundles, addressables and streamed files behind one module.
#pragma once

#include "zorva/remote/IRemoteAddressables.hpp"
#include "zorva/remote/IRemoteBundles.hpp"
#include "zorva/remote/IRemoteStreaming.hpp"

namespace zorva {

class IRemote : public IRemoteBundles, public IRemoteAddressables, public IRemoteStreaming {};

}  // namespace zorva
