#pragma once

#include <QString>

namespace ostrel {

// "0 B" .. "1023 B", "1 KB" .. "1024 KB", "1.0 MB" .. "1024.0 MB", "1.0 GB" ...
QString formatByteSize(qint64 bytes);

}  // namespace ostrel
