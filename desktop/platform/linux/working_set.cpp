#include "desktop/platform/working_set.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ostrel {

void trimWorkingSet()
{
    // Only private file mappings that cannot be written and hold no page of their own (the
    // "Anonymous" count of smaps): dropping their pages loses nothing, since each is the file's.
    // A mapping made read-only after relocation holds such pages and is left alone.
    std::FILE *maps = std::fopen("/proc/self/smaps", "re");
    if (!maps)
        return;
    char line[512];
    std::uintptr_t start = 0, end = 0;
    bool candidate = false;
    while (std::fgets(line, sizeof line, maps)) {
        char perms[5] = {};
        unsigned long long inode = 0;
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %llu", &from, &to, perms, &inode) == 4) {
            start = from;
            end = to;
            candidate = inode != 0 && perms[1] != 'w' && perms[3] == 'p';
            continue;
        }
        unsigned long kb = 0;
        if (candidate && std::sscanf(line, "Anonymous: %lu kB", &kb) == 1) {
            if (kb == 0)
                madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED);
            candidate = false;
        }
    }
    std::fclose(maps);
}

}  // namespace ostrel
