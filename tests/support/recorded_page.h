// Reads a page written by --record back, for the tests of recorded sessions.
#pragma once

#include <string>
#include <vector>

namespace support {

struct RecordedPage {
  bool found = false;                 // the file exists
  bool complete = false;              // a whole page: from the doctype to </html>
  bool finished = false;              // it says the session ended (not cut, nor running)
  std::size_t steps = 0;              // <section class="step"> elements
  std::size_t svgs = 0;               // <svg> elements among them
  std::vector<std::string> captions;  // each step's heading, as written
  // All the dialogue in order, in the README's notation: "{line}" for a line
  // typed (with its line break after it) and "‹k›" for a key, references
  // resolved.
  std::string dialogue;
  std::string html;  // the page itself
};

RecordedPage readRecordedPage(const std::string& path);

// A new empty folder under the temporary folder, removed with all it holds
// when the object goes.
struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::vector<std::string> files() const;  // the names in it, sorted
  std::string path;
};

}  // namespace support
