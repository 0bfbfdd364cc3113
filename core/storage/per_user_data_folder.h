#pragma once

#include <QString>

namespace ostrel {

// The platform's per-user application-data folder, without the maker and product names; empty
// when the platform names none. One implementation per platform, chosen by CMake.
QString perUserDataFolder();

}  // namespace ostrel
