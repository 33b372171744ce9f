#include "inprocess.h"

#include <unistd.h>

#include <cstdio>

#include "console.h"

namespace support {

std::string captureStdout(const std::function<void()>& action) {
  std::fflush(stdout);
  std::FILE* sink = std::tmpfile();
  const int saved = dup(STDOUT_FILENO);
  dup2(fileno(sink), STDOUT_FILENO);
  action();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string text;
  std::rewind(sink);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, sink)) > 0;) {
    text.append(chunk, n);
  }
  std::fclose(sink);
  return text;
}

void feedInput(std::string_view text) {
  // The file stays open for the rest of the test executable; each feed
  // replaces the one before.
  static std::FILE* source = nullptr;
  if (source != nullptr) {
    std::fclose(source);
  }
  source = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), source);
  std::fflush(source);
  lseek(fileno(source), 0, SEEK_SET);
  console::useInput(fileno(source));
}

}  // namespace support
