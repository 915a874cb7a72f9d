// The progress bar of a batch on standard error. It lives on one terminal
// line that is redrawn in place, so it is shown only on a terminal; before
// any other line is printed it is wiped, and the next update draws it again.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

#include "batch.h"

namespace orvalo::cli {

class ProgressBar {
 public:
  ProgressBar(std::FILE* terminal, bool enabled)
      : terminal_(terminal), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

  void Show(const BatchProgress& progress);
  void Clear();

  // The bar's text after `seconds` of work, without the terminal's codes.
  static std::string Text(const BatchProgress& progress, double seconds);

 private:
  std::FILE* terminal_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace orvalo::cli
