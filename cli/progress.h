// The progress bar of a batch on standard error. It lives on one terminal
// line that is redrawn in place, so it is shown only on a terminal; before
// any other line is printed it is wiped, and the next update draws it again.
#pragma once

#include <cstddef>
#include <cstdio>

namespace orvalo::cli {

class ProgressBar {
 public:
  ProgressBar(std::FILE* terminal, bool enabled) : terminal_(terminal), enabled_(enabled) {}

  void Show(size_t files_done, size_t files_total, size_t pages_done);
  void Clear();

 private:
  std::FILE* terminal_;
  bool enabled_;
  bool shown_ = false;
};

}  // namespace orvalo::cli
