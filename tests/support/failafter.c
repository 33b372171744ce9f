/* A preloaded allocator for dialogue tests of out-of-memory paths in a real
 * process. With FAILAFTER=N in the environment, the first N calls of malloc
 * and calloc succeed and every later one returns null. With
 * FAILAFTER_COUNT=<path>, the number of calls made is written to that file
 * when the process ends, so a test can aim at one particular allocation. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t nmemb, size_t size);

static unsigned long calls;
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

void* malloc(size_t size) { return refuse() ? refused() : __libc_malloc(size); }

void* calloc(size_t nmemb, size_t size) {
  return refuse() ? refused() : __libc_calloc(nmemb, size);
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
  char text[32];
  const int length = snprintf(text, sizeof text, "%lu\n", calls);
  if (length > 0) {
    (void)!write(fd, text, (size_t)length);
  }
  close(fd);
}
