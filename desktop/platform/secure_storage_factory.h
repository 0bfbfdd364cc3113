#pragma once

#include "core/ports/secure_storage.h"

#include <memory>

namespace ostrel {

// The user's secure storage on the platform the program runs on.
std::unique_ptr<SecureStorage> createSecureStorage();

}  // namespace ostrel
