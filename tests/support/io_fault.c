/* An I/O fault for tests, loaded with LD_PRELOAD into a program under test: the Nth call of
 * the chosen file-system functions fails with an errno, as a full disk or a failing device
 * would make it fail. Without TARVIK_FAULT_CALLS the library changes nothing.
 *
 *   TARVIK_FAULT_CALLS   comma-separated names of the calls that are counted: rename (rename,
 *                        renameat, renameat2), write (write, pwrite), fsync, fdatasync, open (open, openat and creat for
 *                        writing), unlink (unlink, unlinkat), mkdir (mkdir, mkdirat), link
 *                        (link, linkat, symlink), ftruncate
 *   TARVIK_FAULT_AT      the counted call that fails (1 for the first); 0 or unset: none fails,
 *                        the calls are only counted
 *   TARVIK_FAULT_ERRNO   the errno it fails with: EIO (the default), ENOSPC, EACCES, EROFS
 *   TARVIK_FAULT_PATH    only calls on a path that holds this text are counted (a descriptor's
 *                        path is read from /proc/self/fd)
 *   TARVIK_FAULT_PROGRAM only in the process whose program name is this (children that the
 *                        program starts inherit LD_PRELOAD and are left alone)
 *   TARVIK_FAULT_COUNT   a file to which the number of counted calls is appended at exit, so a
 *                        test can count a run's calls once and then fail each of them in turn
 *   TARVIK_FAULT_KILL    1: the process is killed (SIGKILL) at that call instead, as a crash or
 *                        a power cut would stop it, with nothing done of the call
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static atomic_long counted;
static int active = -1; /* -1 not yet read */
static long fail_at;
static int fail_errno = EIO;
static char calls[256];
static const char* path_filter;
static int kill_instead;

static void read_settings(void) {
  const char* c = getenv("TARVIK_FAULT_CALLS");
  const char* program = getenv("TARVIK_FAULT_PROGRAM");
  if (!c || !*c || (program && *program && strcmp(program, program_invocation_short_name) != 0)) {
    active = 0;
    return;
  }
  snprintf(calls, sizeof calls, ",%s,", c);
  const char* at = getenv("TARVIK_FAULT_AT");
  fail_at = at ? atol(at) : 0;
  const char* e = getenv("TARVIK_FAULT_ERRNO");
  if (e && strcmp(e, "ENOSPC") == 0) fail_errno = ENOSPC;
  if (e && strcmp(e, "EACCES") == 0) fail_errno = EACCES;
  if (e && strcmp(e, "EROFS") == 0) fail_errno = EROFS;
  const char* k = getenv("TARVIK_FAULT_KILL");
  kill_instead = k && strcmp(k, "1") == 0;
  path_filter = getenv("TARVIK_FAULT_PATH");
  if (path_filter && !*path_filter) path_filter = NULL;
  active = 1;
}

static void report_count(void) __attribute__((destructor));
static void report_count(void) {
  const char* file = getenv("TARVIK_FAULT_COUNT");
  if (active < 0) read_settings();
  if (active != 1 || !file || !*file) return;
  FILE* f = fopen(file, "a");
  if (!f) return;
  fprintf(f, "%ld\n", atomic_load(&counted));
  fclose(f);
}

static int path_matches(const char* path) {
  if (active < 0) read_settings();
  return !path_filter || (path && strstr(path, path_filter));
}

static int fd_matches(int fd) {
  if (active < 0) read_settings();
  if (!path_filter) return 1;
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return 0;
  target[n] = '\0';
  return strstr(target, path_filter) != NULL;
}

/* True when this call is counted and is the one that fails (errno is then set). */
static int fails(const char* kind, int matches) {
  if (active < 0) read_settings();
  if (active != 1 || !matches) return 0;
  char key[40];
  snprintf(key, sizeof key, ",%s,", kind);
  if (!strstr(calls, key)) return 0;
  long n = atomic_fetch_add(&counted, 1) + 1;
  if (fail_at > 0 && n == fail_at) {
    if (kill_instead) raise(SIGKILL);
    errno = fail_errno;
    return 1;
  }
  return 0;
}

#define REAL(name) \
  static __typeof__(&name) real = NULL; \
  if (!real) real = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

int rename(const char* from, const char* to) {
  REAL(rename);
  if (fails("rename", path_matches(from) || path_matches(to))) return -1;
  return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  REAL(renameat);
  if (fails("rename", fd_matches(toDir) || path_matches(to))) return -1;
  return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  REAL(renameat2);
  if (fails("rename", fd_matches(toDir) || path_matches(to))) return -1;
  return real(fromDir, from, toDir, to, flags);
}

ssize_t write(int fd, const void* data, size_t size) {
  REAL(write);
  if (fd > 2 && fails("write", fd_matches(fd))) return -1;
  return real(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  REAL(pwrite);
  if (fd > 2 && fails("write", fd_matches(fd))) return -1;
  return real(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) __attribute__((alias("pwrite")));

int fsync(int fd) {
  REAL(fsync);
  if (fails("fsync", fd_matches(fd))) return -1;
  return real(fd);
}

int fdatasync(int fd) {
  REAL(fdatasync);
  if (fails("fdatasync", fd_matches(fd))) return -1;
  return real(fd);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate);
  if (fails("ftruncate", fd_matches(fd))) return -1;
  return real(fd, length);
}

static int for_writing(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

int open(const char* path, int flags, ...) {
  REAL(open);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = (mode_t)va_arg(args, int);
    va_end(args);
  }
  if (for_writing(flags) && fails("open", path_matches(path))) return -1;
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int dir, const char* path, int flags, ...) {
  REAL(openat);
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = (mode_t)va_arg(args, int);
    va_end(args);
  }
  if (for_writing(flags) && fails("open", fd_matches(dir) || path_matches(path))) return -1;
  return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) __attribute__((alias("openat")));

int creat(const char* path, mode_t mode) {
  REAL(creat);
  if (fails("open", path_matches(path))) return -1;
  return real(path, mode);
}

int unlink(const char* path) {
  REAL(unlink);
  if (fails("unlink", path_matches(path))) return -1;
  return real(path);
}

int unlinkat(int dir, const char* path, int flags) {
  REAL(unlinkat);
  if (fails("unlink", fd_matches(dir) || path_matches(path))) return -1;
  return real(dir, path, flags);
}

int mkdir(const char* path, mode_t mode) {
  REAL(mkdir);
  if (fails("mkdir", path_matches(path))) return -1;
  return real(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode) {
  REAL(mkdirat);
  if (fails("mkdir", fd_matches(dir) || path_matches(path))) return -1;
  return real(dir, path, mode);
}

int link(const char* from, const char* to) {
  REAL(link);
  if (fails("link", path_matches(to))) return -1;
  return real(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  REAL(linkat);
  if (fails("link", fd_matches(toDir) || path_matches(to))) return -1;
  return real(fromDir, from, toDir, to, flags);
}

int symlink(const char* target, const char* path) {
  REAL(symlink);
  if (fails("link", path_matches(path))) return -1;
  return real(target, path);
}
