#pragma once

#include "core/host_channel.h"

#include <memory>

namespace ostrel {

// The host channel of the platform the program runs on.
std::unique_ptr<HostChannel> createHostChannel(QObject *parent = nullptr);

}  // namespace ostrel
