// Worker processes that correct pages. Processes, not threads: a codec
// library that crashes or hangs on a hostile file takes down only its worker,
// and a worker can be killed when a page runs out of time, which a thread
// inside a codec cannot. Each worker is a fork of orvalo that reads a task,
// does it, and writes the result back as one message. A worker that dies takes only its task with it: the
// task comes back as failed with the way the worker ended, and the next task
// starts a new worker. A task that runs past the time limit is ended the
// same way: its worker is killed and the next task starts a new one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvalo::cli {

struct PageTask {
  uint32_t file = 0;  // index into the inputs
  uint32_t page = 0;  // 0 first
};

struct FinishedTask {
  PageTask task;
  std::vector<uint8_t> result;  // the work's bytes, when `failure` is empty
  std::string failure;          // how the worker was lost
};

class WorkerPool {
 public:
  // Runs in each worker: the result bytes of one task.
  using Work = std::function<std::vector<uint8_t>(const PageTask&)>;

  // `time_limit_ms` bounds each task; 0 leaves tasks unbounded.
  WorkerPool(uint32_t max_workers, uint32_t time_limit_ms, Work work);
  ~WorkerPool();  // lets every worker finish and waits for it
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // True while fewer than max_workers tasks are under way.
  bool CanTake() const;
  bool Busy() const;
  // Gives the task to an idle worker, starting one when none is idle. False,
  // with the reason, when no worker can take it.
  bool Submit(const PageTask& task, std::string& error);
  // Waits until a task under way ends; call only while Busy().
  FinishedTask WaitForOne();

 private:
  struct Worker {
    pid_t pid = -1;
    int fd = -1;  // the parent's end of the socket pair: tasks out, results in
    bool busy = false;
    PageTask task;
    int64_t deadline_ms = 0;  // on the monotonic clock, while busy
  };

  bool Start(Worker& worker, std::string& error);
  [[noreturn]] void RunWorker(int fd) const;
  // Closes the worker's socket and waits for it (killing it first when it
  // can no longer be trusted to end by itself); says how it ended.
  std::string Stop(Worker& worker, bool kill_first);
  FinishedTask Collect(size_t index);
  // Kills the worker whose task is past its deadline, if any.
  bool CollectOverdue(FinishedTask& finished);
  // Milliseconds poll may wait before the first deadline, -1 for no limit.
  int PollTimeout() const;

  uint32_t max_workers_;
  uint32_t time_limit_ms_;
  Work work_;
  std::vector<Worker> workers_;
};

}  // namespace orvalo::cli
