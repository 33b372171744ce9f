/* A preloaded allocator for dialogue tests of out-of-memory paths in a real
 * process. With FAILAFTER=N in the environment, the first N calls of malloc
 * and calloc succeed and every later one returns null. With
 * FAILAFTER_COUNT=<path>, the number of calls made is written to that file
 * when the process ends, so a test can aim at one particular allocation,
 * followed by the number of blocks still allocated then (of malloc, calloc
 * and realloc, less those given to free and realloc), so a test can see
 * what a run left behind. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t nmemb, size_t size);
extern void* __libc_realloc(void* ptr, size_t size);
extern void __libc_free(void* ptr);

static unsigned long calls;
static long live;
static long limit = -2; /* -2: not read yet; -1: no limit */

static int refuse(void) {
  if (limit == -2) {
    const char* text = getenv("FAILAFTER");
    limit = text != NULL ? strtol(text, NULL, 10) : -1;
  }
  ++calls;
  return limit >= 0 && calls > (unsigned long)limit;
}

/* A refusal says ENOMEM, as the C library's own allocator does. */
static void* refused(void) {
  errno = ENOMEM;
  return NULL;
}

/* Counts a block that an allocation gave. */
static void* counted(void* block) {
  if (block != NULL) {
    ++live;
  }
  return block;
}

void* malloc(size_t size) { return refuse() ? refused() : counted(__libc_malloc(size)); }

void* calloc(size_t nmemb, size_t size) {
  return refuse() ? refused() : counted(__libc_calloc(nmemb, size));
}

/* Never refused: only malloc and calloc are, as the tests count them. */
void* realloc(void* ptr, size_t size) {
  void* moved = __libc_realloc(ptr, size);
  if (ptr == NULL) {
    return counted(moved);
  }
  if (size == 0 && moved == NULL) {
    --live; /* glibc frees the block */
  }
  return moved;
}

void free(void* ptr) {
  if (ptr != NULL) {
    --live;
  }
  __libc_free(ptr);
}

__attribute__((destructor)) static void report(void) {
  const char* path = getenv("FAILAFTER_COUNT");
  if (path == NULL) {
    return;
  }
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    return;
  }
  char text[64];
  const int length = snprintf(text, sizeof text, "%lu %ld\n", calls, live);
  if (length > 0) {
    (void)!write(fd, text, (size_t)length);
  }
  close(fd);
}
