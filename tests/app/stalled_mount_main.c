/* A FUSE file system of the tests' own that stands for a network mount that stalls: its root
 * holds a folder "quick" (answered at once) and an entry "stalled" whose every lookup sleeps
 * for the given seconds before it answers (as a folder). Mounts at <mountpoint> in the
 * foreground and prints "mounted" once the mount serves.
 *
 *   stalled_mount <mountpoint> <seconds>
 */
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned stall_seconds = 30;

static int stalled_getattr(const char *path, struct stat *st, struct fuse_file_info *fi)
{
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0 || strcmp(path, "/quick") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, "/stalled") == 0 || strncmp(path, "/stalled/", 9) == 0) {
        sleep(stall_seconds);
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    return -ENOENT;
}

static int stalled_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset,
                           struct fuse_file_info *fi, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    if (strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buf, ".", NULL, 0, 0);
    fill(buf, "..", NULL, 0, 0);
    fill(buf, "quick", NULL, 0, 0);
    fill(buf, "stalled", NULL, 0, 0);
    return 0;
}

static void *stalled_init(struct fuse_conn_info *conn, struct fuse_config *cfg)
{
    (void)conn;
    cfg->entry_timeout = 0;  /* every lookup reaches us */
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    printf("mounted\n");
    fflush(stdout);
    return NULL;
}

static const struct fuse_operations operations = {
    .getattr = stalled_getattr,
    .readdir = stalled_readdir,
    .init = stalled_init,
};

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    stall_seconds = (unsigned)atoi(argv[2]);
    /* Foreground, several threads (a stalled lookup must not hold the quick ones). */
    char *args[] = {argv[0], "-f", "-o", "auto_unmount", argv[1], NULL};
    return fuse_main(5, args, &operations, NULL);
}
