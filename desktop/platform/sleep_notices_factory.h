#pragma once

#include "desktop/sleep/sleep_notices.h"

#include <memory>

namespace ostrel {

// The sleep and wake notices of the platform the program runs on.
std::unique_ptr<SleepNotices> createSleepNotices();

}  // namespace ostrel
