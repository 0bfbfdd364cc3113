#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// The file name of the inspection socket inside the user's runtime folder.
inline constexpr char inspectionSocketName[] = "ostrel-inspect.socket";

// The path of the inspection socket: the user's runtime folder ($XDG_RUNTIME_DIR) joined with
// the socket's name. None, with the reason in `problem`, when the variable is unset or not an
// absolute path, or the folder is missing, not a folder, not the user's own or open to others:
// a socket there could be reached or replaced by someone else.
std::optional<QString> inspectionSocketPath(QString *problem = nullptr);

}  // namespace ostrel
