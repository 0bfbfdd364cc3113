#include "per_user_data_folder.h"

namespace ostrel {

QString perUserDataFolder()
{
    // The roaming application-data folder, as on the rest of the maker's products.
    return qEnvironmentVariable("APPDATA");
}

}  // namespace ostrel
