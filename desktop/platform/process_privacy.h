#pragma once

class QString;

namespace ostrel {

// Keeps what the process writes and holds to the user who runs it: every file it creates from
// now on is private (0600, folders 0700, whatever creates it: the store, Qt, the image saver),
// and no core file is written when it crashes, since one would hold copied passwords and the
// history key. Called first thing in main(), before any thread exists.
void makeProcessPrivate();

// Narrows the folder, and every folder and file below it (links are not followed), to the user
// alone: folders 0700, files 0600. For a support folder that an earlier version or the user
// left readable to others. Fails with std::runtime_error naming the first path that could not
// be narrowed, after trying all of them.
void narrowToUser(const QString &folder);

}  // namespace ostrel
