// The worker processes. A worker is forked from orvalo itself and shares
// nothing with it afterwards but its socket: it closes every other worker's
// socket, so that the parent sees a worker's end as the end of that worker's
// socket and nothing else keeps it open. Tasks are handed out only to idle
// workers, so a socket never carries more than one task and one result.
#include "worker_pool.h"

#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "message_channel.h"

namespace orvalo::cli {
namespace {

// Largest buffer a worker takes from its heap rather than mapping it alone:
// a 600-dpi A4 colour page.
constexpr int kHeapBufferBytes = 128 << 20;

std::span<const uint8_t> TaskBytes(const PageTask& task) {
  return {reinterpret_cast<const uint8_t*>(&task), sizeof task};
}

std::string SystemError(const char* what) { return std::string(what) + ": " + strerror(errno); }

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

WorkerPool::WorkerPool(uint32_t max_workers, uint32_t time_limit_ms, Work work)
    : max_workers_(std::max<uint32_t>(max_workers, 1)),
      time_limit_ms_(time_limit_ms),
      work_(std::move(work)) {}

WorkerPool::~WorkerPool() {
  for (Worker& worker : workers_) Stop(worker, false);
}

bool WorkerPool::CanTake() const {
  return std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return w.busy; }) <
         static_cast<std::ptrdiff_t>(max_workers_);
}

bool WorkerPool::Busy() const {
  return std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.busy; });
}

bool WorkerPool::Start(Worker& worker, std::string& error) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
    error = SystemError("cannot connect a worker process");
    return false;
  }
  // Whatever the parent has buffered must not be written twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = SystemError("cannot start a worker process");
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (pid == 0) {
    // A worker ends with orvalo however orvalo ends, even by SIGKILL. SIGTERM,
    // not SIGKILL: a worker holds it while a temporary file has a name.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(1);
    close(ends[0]);
    for (const Worker& other : workers_) {
      if (other.fd >= 0) close(other.fd);
    }
    // A worker allocates and frees a page's buffers (tens of megabytes each)
    // for every page; kept in the heap instead of mapped and unmapped each
    // time, they are not faulted in again page by page, which cost a colour
    // scan a third of its time.
    mallopt(M_MMAP_THRESHOLD, kHeapBufferBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * kHeapBufferBytes);
    RunWorker(ends[1]);
  }
  close(ends[1]);
  worker.pid = pid;
  worker.fd = ends[0];
  return true;
}

void WorkerPool::RunWorker(int fd) const {
  for (;;) {
    PageTask task;
    if (!ReadExact(fd, {reinterpret_cast<uint8_t*>(&task), sizeof task})) _exit(0);
    if (!WriteMessage(fd, work_(task))) _exit(1);
  }
}

std::string WorkerPool::Stop(Worker& worker, bool kill_first) {
  if (kill_first) kill(worker.pid, SIGKILL);
  close(worker.fd);
  int status = 0;
  while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  worker.fd = -1;
  worker.pid = -1;
  return DescribeExit(status);
}

bool WorkerPool::Submit(const PageTask& task, std::string& error) {
  // A worker may have ended while idle; then one new worker gets a try.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto idle =
        std::find_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.busy; });
    if (idle == workers_.end()) {
      Worker started;
      if (!Start(started, error)) return false;
      idle = workers_.insert(workers_.end(), started);
    }
    if (WriteAll(idle->fd, TaskBytes(task))) {
      idle->busy = true;
      idle->task = task;
      idle->deadline_ms = NowMs() + time_limit_ms_;
      return true;
    }
    error = "the worker process " + Stop(*idle, true);
    workers_.erase(idle);
  }
  return false;
}

FinishedTask WorkerPool::Collect(size_t index) {
  Worker& worker = workers_[index];
  FinishedTask finished{worker.task, {}, {}};
  worker.busy = false;
  if (!ReadMessage(worker.fd, finished.result)) {
    finished.result.clear();
    finished.failure = "the worker process " + Stop(worker, true);
    workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return finished;
}

int WorkerPool::PollTimeout() const {
  if (time_limit_ms_ == 0) return -1;
  int64_t first = INT64_MAX;
  for (const Worker& worker : workers_) {
    if (worker.busy) first = std::min(first, worker.deadline_ms);
  }
  return static_cast<int>(std::clamp<int64_t>(first - NowMs(), 0, INT32_MAX));
}

bool WorkerPool::CollectOverdue(FinishedTask& finished) {
  if (time_limit_ms_ == 0) return false;
  const int64_t now = NowMs();
  for (size_t i = 0; i < workers_.size(); ++i) {
    if (!workers_[i].busy || workers_[i].deadline_ms > now) continue;
    finished = {workers_[i].task, {}, {}};
    Stop(workers_[i], true);
    workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(i));
    finished.failure = "the page took longer than " + std::to_string(time_limit_ms_ / 1000) +
                       " s (--page-timeout); its worker process was ended";
    return true;
  }
  return false;
}

FinishedTask WorkerPool::WaitForOne() {
  for (;;) {
    FinishedTask finished;
    if (CollectOverdue(finished)) return finished;
    std::vector<pollfd> polled;
    std::vector<size_t> indexes;
    for (size_t i = 0; i < workers_.size(); ++i) {
      if (!workers_[i].busy) continue;
      polled.push_back({workers_[i].fd, POLLIN, 0});
      indexes.push_back(i);
    }
    const int ready = poll(polled.data(), polled.size(), PollTimeout());
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    for (size_t k = 0; k < polled.size() && ready > 0; ++k) {
      if (polled[k].revents != 0) return Collect(indexes[k]);
    }
    // poll itself failed: a blocking read of the first busy worker still ends.
    return Collect(indexes.front());
  }
}

}  // namespace orvalo::cli
