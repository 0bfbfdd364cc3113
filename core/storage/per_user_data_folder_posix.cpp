#include "per_user_data_folder.h"

#include <QStandardPaths>

namespace ostrel {

QString perUserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

}  // namespace ostrel
