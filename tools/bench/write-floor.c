/* The floor of a run that writes: what writing its bytes costs and nothing
 * else. Writes the bytes of SOURCE to DEST (created, or emptied when it
 * exists), or to standard output without DEST, in as many writes as PLAN
 * has lines, each write as many bytes as its line says, in order.
 *
 *   write-floor PLAN SOURCE [DEST]
 *
 * tools/bench/floor-bench times a recorded run against this program writing
 * the same page to the same file system, and a run on a terminal against
 * it writing the same bytes to the same kind of terminal. SOURCE is mapped,
 * its pages read in, before the first write, so that the writes copy from
 * memory as the run's do. Exits 1 when a write fails or the plan asks
 * for more bytes than SOURCE holds, 2 on a wrong command line. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char* what) {
  perror(what);
  return 1;
}

/* Maps all of `path`, its pages read in at once; null when it cannot. */
static const char* mapAll(const char* path, size_t* size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return NULL;
  }
  struct stat status;
  const char* data = NULL;
  if (fstat(fd, &status) == 0) {
    *size = (size_t)status.st_size;
    void* mapped =
        *size == 0 ? NULL : mmap(NULL, *size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    data = *size == 0 ? "" : (mapped == MAP_FAILED ? NULL : mapped);
  }
  close(fd);
  return data;
}

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    fputs("usage: write-floor PLAN SOURCE [DEST]\n", stderr);
    return 2;
  }
  FILE* plan = fopen(argv[1], "r");
  if (plan == NULL) {
    return fail(argv[1]);
  }
  size_t size = 0;
  const char* bytes = mapAll(argv[2], &size);
  if (bytes == NULL) {
    return fail(argv[2]);
  }
  const int out = argc == 4 ? open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : 1;
  if (out < 0) {
    return fail(argv[3]);
  }
  size_t at = 0;
  unsigned long count = 0;
  while (fscanf(plan, "%lu", &count) == 1) {
    if (count > size - at) {
      fputs("write-floor: the plan asks for more bytes than the source holds\n", stderr);
      return 1;
    }
    /* One write; a terminal may take it in parts, as it would the run's. */
    for (size_t left = count; left > 0;) {
      const ssize_t written = write(out, bytes + at, left);
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        return fail("write");
      }
      at += (size_t)written;
      left -= (size_t)written;
    }
  }
  if (argc == 4 && close(out) != 0) {
    return fail(argv[3]);
  }
  fclose(plan);
  return 0;
}
