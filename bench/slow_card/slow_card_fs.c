// slow_card_fs: serves a folder read-only through FUSE as a memory card in a USB reader would.
//
//   slow_card_fs FOLDER MOUNTPOINT --rate MBPS [--latency MS] [--stats FILE] [FUSE options]
//
// The card is one device: every read request pays a fixed command latency and then moves its
// bytes at the set bandwidth, and requests queue behind each other, however many threads the
// readers use. Direct I/O keeps the kernel's page cache (and its read-ahead) from hiding the
// card: every byte a program reads crosses the card. The bytes and requests read so far are
// counted per file and written to FILE as JSON ({"bytes": {"/x": N}, "reads": {"/x": N}})
// whenever a file is closed, so a bench can tell how much of a clip a program read.
//
// The default latency of 0.5 ms is what one read command typically costs through a USB card
// reader (the mass-storage command and status transfers around each READ, usually 0.3-1 ms);
// the transfers themselves are at most 128 KiB, as such readers split them. The bandwidth is
// the card's transfer rate: with the latency on top, a whole-file read of 128 KiB requests
// runs at about 87% of it (40 MB/s: 35 MB/s plus the FUSE round trip), which the bench
// measures side by side.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define MAX_FILES 256
// The largest transfer a USB card reader makes of one read command.
#define MAX_READ 131072
#define STR(x) #x
#define XSTR(x) STR(x)

static struct options
{
    const char *rate;
    const char *latency;
    const char *stats;
} options;

#define OPTION(t, p)                                                                               \
    {                                                                                              \
        t, offsetof(struct options, p), 1                                                          \
    }
static const struct fuse_opt option_spec[] = {OPTION("--rate=%s", rate),
                                              OPTION("--latency=%s", latency),
                                              OPTION("--stats=%s", stats), FUSE_OPT_END};

static int root_fd = -1;
static double bytes_per_ns;
static int64_t latency_ns;

// The card's clock: the time at which it finishes the requests queued so far. A request that
// arrives while the card is idle starts at once; one that arrives while it is busy waits for
// the requests ahead of it. This is a token bucket without burst: tokens (bytes) accrue at the
// bandwidth, a request takes its bytes plus the command latency, and no credit is saved up
// while the card is idle.
static pthread_mutex_t card_mutex = PTHREAD_MUTEX_INITIALIZER;
static int64_t busy_until_ns;
// How late the last reply left after the card had finished it (thread wake-up on a busy machine).
static int64_t late_ns;

struct file_count
{
    char *path;
    uint64_t bytes;
    uint64_t reads;
};
static struct file_count counts[MAX_FILES];
static int count_len;

static int64_t now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static void sleep_until_ns(int64_t t)
{
    struct timespec ts = {.tv_sec = t / 1000000000, .tv_nsec = t % 1000000000};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL) == EINTR) {
    }
}

// Under card_mutex.
static void count_read(const char *path, size_t bytes)
{
    for (int i = 0; i < count_len; ++i) {
        if (strcmp(counts[i].path, path) == 0) {
            counts[i].bytes += bytes;
            counts[i].reads += 1;
            return;
        }
    }
    if (count_len == MAX_FILES)
        return;
    counts[count_len].path = strdup(path);
    counts[count_len].bytes = bytes;
    counts[count_len].reads = 1;
    ++count_len;
}

static void write_json_string(FILE *f, const char *s)
{
    fputc('"', f);
    for (; *s; ++s) {
        if (*s == '"' || *s == '\\')
            fputc('\\', f);
        if ((unsigned char)*s < 0x20)
            fprintf(f, "\\u%04x", *s);
        else
            fputc(*s, f);
    }
    fputc('"', f);
}

static void write_stats(void)
{
    if (!options.stats)
        return;
    char tmp[4096];
    snprintf(tmp, sizeof tmp, "%s.tmp", options.stats);
    pthread_mutex_lock(&card_mutex);
    FILE *f = fopen(tmp, "w");
    if (f) {
        const char *keys[2] = {"bytes", "reads"};
        fputc('{', f);
        for (int k = 0; k < 2; ++k) {
            fprintf(f, "%s\"%s\": {", k ? ", " : "", keys[k]);
            for (int i = 0; i < count_len; ++i) {
                fputs(i ? ", " : "", f);
                write_json_string(f, counts[i].path);
                fprintf(f, ": %llu", (unsigned long long)(k ? counts[i].reads : counts[i].bytes));
            }
            fputc('}', f);
        }
        fputs("}\n", f);
        if (fclose(f) == 0)
            rename(tmp, options.stats);
    }
    pthread_mutex_unlock(&card_mutex);
}

// FUSE paths start with '/'; the folder's own entries are reached relative to its descriptor.
static const char *relative(const char *path)
{
    while (*path == '/')
        ++path;
    return *path ? path : ".";
}

static void *card_init(struct fuse_conn_info *conn, struct fuse_config *cfg)
{
    conn->max_read = MAX_READ;
    cfg->direct_io = 1;
    cfg->kernel_cache = 0;
    cfg->use_ino = 0;
    return NULL;
}

static int card_getattr(const char *path, struct stat *st, struct fuse_file_info *fi)
{
    (void)fi;
    if (fstatat(root_fd, relative(path), st, AT_SYMLINK_NOFOLLOW) != 0)
        return -errno;
    st->st_mode &= ~(mode_t)0222;
    return 0;
}

static int card_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset,
                        struct fuse_file_info *fi, enum fuse_readdir_flags flags)
{
    (void)offset, (void)fi, (void)flags;
    int fd = openat(root_fd, relative(path), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -errno;
    DIR *dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return -errno;
    }
    struct dirent *e;
    while ((e = readdir(dir)) != NULL)
        fill(buf, e->d_name, NULL, 0, 0);
    closedir(dir);
    return 0;
}

static int card_open(const char *path, struct fuse_file_info *fi)
{
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    int fd = openat(root_fd, relative(path), O_RDONLY);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    fi->direct_io = 1;
    return 0;
}

static int card_read(const char *path, char *buf, size_t size, off_t offset,
                     struct fuse_file_info *fi)
{
    const int64_t arrived = now_ns();
    ssize_t n = pread((int)fi->fh, buf, size, offset);
    if (n < 0)
        return -errno;
    pthread_mutex_lock(&card_mutex);
    // A reply this server sent late (its thread woke after the card's time) delayed the
    // reader's next request by as much: that request is taken as having come on time.
    const int64_t on_time = arrived - late_ns;
    late_ns = 0;
    const int64_t start = busy_until_ns > on_time ? busy_until_ns : on_time;
    busy_until_ns = start + latency_ns + (int64_t)((double)n / bytes_per_ns);
    const int64_t done = busy_until_ns;
    count_read(path, (size_t)n);
    pthread_mutex_unlock(&card_mutex);
    sleep_until_ns(done);
    const int64_t woke = now_ns();
    pthread_mutex_lock(&card_mutex);
    // Only a reply held past both the card's time and the request's arrival was late: credit
    // already given is not passed on again.
    const int64_t due = done > arrived ? done : arrived;
    if (busy_until_ns == done && woke > due)
        late_ns = woke - due;
    pthread_mutex_unlock(&card_mutex);
    return (int)n;
}

// Called as the reading program closes the file, before its close() returns: the counts are
// on disk when the program ends.
static int card_flush(const char *path, struct fuse_file_info *fi)
{
    (void)path, (void)fi;
    write_stats();
    return 0;
}

static int card_release(const char *path, struct fuse_file_info *fi)
{
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int card_statfs(const char *path, struct statvfs *st)
{
    (void)path;
    return fstatvfs(root_fd, st) == 0 ? 0 : -errno;
}

static const struct fuse_operations card_ops = {
    .init = card_init,
    .getattr = card_getattr,
    .readdir = card_readdir,
    .open = card_open,
    .read = card_read,
    .flush = card_flush,
    .release = card_release,
    .statfs = card_statfs,
};

static int usage(const char *program)
{
    fprintf(stderr,
            "usage: %s FOLDER MOUNTPOINT --rate MBPS [--latency MS] [--stats FILE] "
            "[FUSE options]\n",
            program);
    return 2;
}

int main(int argc, char **argv)
{
    // --opt VALUE is accepted as well as --opt=VALUE.
    char **args = calloc((size_t)argc + 1, sizeof *args);
    char *joined[3] = {0};
    int nargs = 0, njoined = 0;
    for (int i = 0; i < argc; ++i) {
        const int takes_value = strcmp(argv[i], "--rate") == 0 ||
                                strcmp(argv[i], "--latency") == 0 ||
                                strcmp(argv[i], "--stats") == 0;
        if (takes_value && i + 1 < argc && njoined < 3) {
            const size_t len = strlen(argv[i]) + strlen(argv[i + 1]) + 2;
            joined[njoined] = malloc(len);
            snprintf(joined[njoined], len, "%s=%s", argv[i], argv[i + 1]);
            args[nargs++] = joined[njoined++];
            ++i;
        } else {
            args[nargs++] = argv[i];
        }
    }

    struct fuse_args fargs = FUSE_ARGS_INIT(nargs, args);
    if (fuse_opt_parse(&fargs, &options, option_spec, NULL) == -1)
        return 2;
    // FOLDER is the first plain argument; the rest (MOUNTPOINT, FUSE options) go to FUSE.
    if (fargs.argc < 3 || fargs.argv[1][0] == '-' || !options.rate)
        return usage(argv[0]);
    const char *folder = fargs.argv[1];
    root_fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (root_fd < 0) {
        perror(folder);
        return 1;
    }
    // FUSE moves the server to / when it mounts: the counts file is named from here.
    char stats_path[4096];
    if (options.stats && options.stats[0] != '/') {
        char cwd[2048];
        if (!getcwd(cwd, sizeof cwd))
            return 1;
        snprintf(stats_path, sizeof stats_path, "%s/%s", cwd, options.stats);
        options.stats = stats_path;
    }
    const double rate = atof(options.rate);
    if (rate <= 0)
        return usage(argv[0]);
    bytes_per_ns = rate * 1e6 / 1e9;
    latency_ns = (int64_t)((options.latency ? atof(options.latency) : 0.5) * 1e6);

    // Drop FOLDER; run in the foreground, read-only, in reads as a card reader splits them.
    for (int i = 1; i + 1 < fargs.argc; ++i)
        fargs.argv[i] = fargs.argv[i + 1];
    fargs.argc -= 1;
    fuse_opt_add_arg(&fargs, "-f");
    fuse_opt_add_arg(&fargs, "-o");
    fuse_opt_add_arg(
        &fargs,
        "ro,max_read=" XSTR(
            MAX_READ) ",max_threads=16,max_idle_threads=16,default_permissions,fsname=slow_card");
    const int rc = fuse_main(fargs.argc, fargs.argv, &card_ops, NULL);
    write_stats();
    fuse_opt_free_args(&fargs);
    for (int i = 0; i < njoined; ++i)
        free(joined[i]);
    free(args);
    close(root_fd);
    return rc;
}
