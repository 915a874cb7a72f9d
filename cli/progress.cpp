// "[#########.....] 12/24 files, 31 pages, 1 failed, 3 skipped, 2.5 pages/s,
// 0:05 left", redrawn with a carriage return and wiped with the terminal's
// erase-line sequence. The time left is the files still to do at the rate
// files have been done so far.
#include "progress.h"

#include <cinttypes>

namespace orvalo::cli {
namespace {

constexpr size_t kBarWidth = 10;
// Before this much work the rate says nothing yet.
constexpr double kRateAfterSeconds = 1.0;

std::string Clock(double seconds) {
  const auto whole = static_cast<uint64_t>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, whole / 3600,
                  whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64, whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

std::string ProgressBar::Text(const BatchProgress& progress, double seconds) {
  const size_t total = progress.files_total;
  const size_t filled = total == 0 ? kBarWidth : kBarWidth * progress.files_done / total;
  std::string text = "[";
  text.append(filled, '#').append(kBarWidth - filled, '.').append("] ");
  text += std::to_string(progress.files_done) + "/" + std::to_string(total) + " files, " +
          std::to_string(progress.pages_done) + (progress.pages_done == 1 ? " page" : " pages");
  if (progress.pages_failed > 0) text += ", " + std::to_string(progress.pages_failed) + " failed";
  if (progress.files_skipped > 0) {
    text += ", " + std::to_string(progress.files_skipped) + " skipped";
  }
  if (seconds >= kRateAfterSeconds && progress.files_done > 0) {
    char rate[32];
    std::snprintf(rate, sizeof rate, ", %.1f pages/s",
                  static_cast<double>(progress.pages_done + progress.pages_failed) / seconds);
    text += rate;
    const double left = seconds / static_cast<double>(progress.files_done) *
                        static_cast<double>(total - progress.files_done);
    text += ", " + Clock(left) + " left";
  }
  return text;
}

void ProgressBar::Show(const BatchProgress& progress) {
  if (!enabled_) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(terminal_, "\r\033[K%s", Text(progress, seconds).c_str());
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
