// "[##########..........] 12/24 files, 31 pages", redrawn with a carriage
// return and wiped with the terminal's erase-line sequence.
#include "progress.h"

#include <string>

namespace orvalo::cli {
namespace {

constexpr size_t kBarWidth = 30;

}  // namespace

void ProgressBar::Show(size_t files_done, size_t files_total, size_t pages_done) {
  if (!enabled_ || files_total == 0) return;
  const size_t filled = kBarWidth * files_done / files_total;
  const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
  std::fprintf(terminal_, "\r\033[K[%s] %zu/%zu files, %zu %s", bar.c_str(), files_done,
               files_total, pages_done, pages_done == 1 ? "page" : "pages");
  std::fflush(terminal_);
  shown_ = true;
}

void ProgressBar::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
  shown_ = false;
}

}  // namespace orvalo::cli
