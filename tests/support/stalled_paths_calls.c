/* The calls StalledPaths holds (tests/support/stalled_paths.h): each asks the gate, which waits
 * while its path is stalled, then hands the call on to the next definition of its name (the C
 * library's, or a sanitizer's interceptor of it). Each name is defined as the C library declares
 * it, without the large-file or fortify renames, so every name a caller may reach is here. */
#undef _FILE_OFFSET_BITS
#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

/* Default visibility keeps these definitions exported from the shared object even when the build
   hides symbols by default; without it nothing would come before the C library's names. */
#define EXPORT __attribute__((visibility("default")))

/* Every call below passes its path here before handing it on. dirfd is AT_FDCWD for path-only
   calls, and emptyMeansFd is set only when AT_EMPTY_PATH was given, where an empty path names
   dirfd itself. */
void sorvane_stalled_paths_gate(int dirfd, const char* path, int emptyMeansFd);

/* The next definition of `name`, looked up on first use (every thread finds the same one). */
#define NEXT(type, name)                                               \
    static type name##Next = 0;                                        \
    type next_##name = __atomic_load_n(&name##Next, __ATOMIC_ACQUIRE); \
    if (next_##name == 0) {                                            \
        next_##name = (type)dlsym(RTLD_NEXT, #name);                   \
        __atomic_store_n(&name##Next, next_##name, __ATOMIC_RELEASE);  \
    }

/* Whether an open passes a mode (O_CREAT or O_TMPFILE). */
static int takesMode(int flags) {
    /* O_TMPFILE shares bits with O_DIRECTORY, so all of its bits must be present: openat(base,
       "mount/sub", O_RDONLY | O_DIRECTORY) has some of them, but not all, and reads no mode. */
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

/* One pointer type per C library signature. The open and openat types stay variadic so the mode
   reaches the next definition as it would from a direct caller. */
typedef int (*StatFn)(const char*, struct stat*);
typedef int (*Stat64Fn)(const char*, struct stat64*);
typedef int (*StatAtFn)(int, const char*, struct stat*, int);
typedef int (*StatAt64Fn)(int, const char*, struct stat64*, int);
typedef int (*StatxFn)(int, const char*, int, unsigned int, struct statx*);
typedef int (*OpenFn)(const char*, int, ...);
typedef int (*OpenAtFn)(int, const char*, int, ...);
typedef int (*Open2Fn)(const char*, int);
typedef int (*OpenAt2Fn)(int, const char*, int);
typedef DIR* (*OpenDirFn)(const char*);
typedef int (*AccessFn)(const char*, int);
typedef int (*AccessAtFn)(int, const char*, int, int);
typedef FILE* (*FopenFn)(const char*, const char*);

EXPORT int stat(const char* path, struct stat* buf) {
    /* The next definition is looked up before the gate, so a call that was held still finds it at
       once on release. */
    NEXT(StatFn, stat);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next_stat(path, buf);
}

EXPORT int stat64(const char* path, struct stat64* buf) {
    NEXT(Stat64Fn, stat64);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next_stat64(path, buf);
}

EXPORT int lstat(const char* path, struct stat* buf) {
    NEXT(StatFn, lstat);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next_lstat(path, buf);
}

EXPORT int lstat64(const char* path, struct stat64* buf) {
    NEXT(Stat64Fn, lstat64);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next_lstat64(path, buf);
}

/* fstatat and fstatat64 pass dirfd on, so a relative path counts from that folder and not from the
   current one. */
EXPORT int fstatat(int dirfd, const char* path, struct stat* buf, int flags) {
    NEXT(StatAtFn, fstatat);
    sorvane_stalled_paths_gate(dirfd, path, (flags & AT_EMPTY_PATH) != 0);
    return next_fstatat(dirfd, path, buf, flags);
}

EXPORT int fstatat64(int dirfd, const char* path, struct stat64* buf, int flags) {
    NEXT(StatAt64Fn, fstatat64);
    sorvane_stalled_paths_gate(dirfd, path, (flags & AT_EMPTY_PATH) != 0);
    return next_fstatat64(dirfd, path, buf, flags);
}

/* statx takes its flags before the mask, unlike fstatat, and they are tested for AT_EMPTY_PATH in
   the same way. */
EXPORT int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buf) {
    NEXT(StatxFn, statx);
    sorvane_stalled_paths_gate(dirfd, path, (flags & AT_EMPTY_PATH) != 0);
    return next_statx(dirfd, path, flags, mask, buf);
}

/* The mode is read only when the flags say the caller passed one, since va_arg beyond the given
   arguments is undefined. A mode_t arrives promoted to unsigned int. Otherwise 0 is handed on,
   which the next open ignores without O_CREAT or O_TMPFILE. */
#define OPEN_BODY(name, ...)                       \
    mode_t mode = 0;                               \
    if (takesMode(flags)) {                        \
        va_list args;                              \
        va_start(args, flags);                     \
        mode = (mode_t)va_arg(args, unsigned int); \
        va_end(args);                              \
    }                                              \
    return next_##name(__VA_ARGS__, mode);

/* open and open64 have no folder descriptor, so the path counts from the current folder. */
EXPORT int open(const char* path, int flags, ...) {
    NEXT(OpenFn, open);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    OPEN_BODY(open, path, flags)
}

EXPORT int open64(const char* path, int flags, ...) {
    NEXT(OpenFn, open64);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    OPEN_BODY(open64, path, flags)
}

/* openat has no AT_EMPTY_PATH flag to test, so emptyMeansFd is always 0 here. */
EXPORT int openat(int dirfd, const char* path, int flags, ...) {
    NEXT(OpenAtFn, openat);
    sorvane_stalled_paths_gate(dirfd, path, 0);
    OPEN_BODY(openat, dirfd, path, flags)
}

EXPORT int openat64(int dirfd, const char* path, int flags, ...) {
    NEXT(OpenAtFn, openat64);
    sorvane_stalled_paths_gate(dirfd, path, 0);
    OPEN_BODY(openat64, dirfd, path, flags)
}

/* The checked opens of _FORTIFY_SOURCE take no mode argument, so they are handed on with exactly
   the two arguments they got. */
EXPORT int __open_2(const char* path, int flags) {
    NEXT(Open2Fn, __open_2);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next___open_2(path, flags);
}

EXPORT int __open64_2(const char* path, int flags) {
    NEXT(Open2Fn, __open64_2);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next___open64_2(path, flags);
}

/* The checked openat forms pass dirfd to the gate like openat does. */
EXPORT int __openat_2(int dirfd, const char* path, int flags) {
    NEXT(OpenAt2Fn, __openat_2);
    sorvane_stalled_paths_gate(dirfd, path, 0);
    return next___openat_2(dirfd, path, flags);
}

EXPORT int __openat64_2(int dirfd, const char* path, int flags) {
    NEXT(OpenAt2Fn, __openat64_2);
    sorvane_stalled_paths_gate(dirfd, path, 0);
    return next___openat64_2(dirfd, path, flags);
}

/* opendir takes only a path, which counts from the current folder. */
EXPORT DIR* opendir(const char* path) {
    NEXT(OpenDirFn, opendir);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next_opendir(path);
}

/* access checks its path against the current folder, so it is gated with AT_FDCWD. */
EXPORT int access(const char* path, int how) {
    NEXT(AccessFn, access);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next_access(path, how);
}

/* faccessat is the only access call with flags, so it alone can name dirfd by an empty path. */
EXPORT int faccessat(int dirfd, const char* path, int how, int flags) {
    NEXT(AccessAtFn, faccessat);
    sorvane_stalled_paths_gate(dirfd, path, (flags & AT_EMPTY_PATH) != 0);
    return next_faccessat(dirfd, path, how, flags);
}

/* The mode string is passed on untouched; only the path is gated. */
EXPORT FILE* fopen(const char* path, const char* how) {
    NEXT(FopenFn, fopen);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next_fopen(path, how);
}

/* fopen64 is gated like fopen, so a caller built with large-file renames is held too. */
EXPORT FILE* fopen64(const char* path, const char* how) {
    NEXT(FopenFn, fopen64);
    sorvane_stalled_paths_gate(AT_FDCWD, path, 0);
    return next_fopen64(path, how);
}
