#include "common/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

namespace velkaro {

namespace {

// One call's pieces. The helpers hold it by counted reference, so that one
// waking after the call returned finds no piece left instead of freed
// memory; fn is read only for a piece taken, and the call returns once
// every piece is done.
struct Job {
  const std::function<void(size_t, size_t)>* fn = nullptr;
  size_t count = 0;
  size_t workers = 1;
  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  // Worker numbers handed to helpers (worker 0 is the caller).
  std::atomic<size_t> joined{1};
  std::mutex lock;
  std::condition_variable finished;

  // Takes pieces until none is left; true when this worker did the last.
  void work(size_t worker)
  {
    for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
         i = next.fetch_add(1, std::memory_order_relaxed)) {
      (*fn)(worker, i);
      if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
        const std::lock_guard<std::mutex> hold(lock);
        finished.notify_all();
      }
    }
  }
};

// Threads kept waiting for the next call, started on the first that wants
// them: starting a thread costs about as much as a search of a large
// graph, and under load it can take milliseconds. They live as long as the
// process and hold nothing between calls.
class Pool {
public:
  static Pool& get()
  {
    // Never destroyed: threads blocked on it at exit must find it there.
    static Pool* pool = new Pool();
    return *pool;
  }

  // Hands job to up to helpers threads.
  void offer(const std::shared_ptr<Job>& job, size_t helpers)
  {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      while (m_threads < helpers) {
        try {
          std::thread([this] { serve(); }).detach();
        } catch (const std::system_error&) {
          break; // no more threads: those there share the pieces
        }
        ++m_threads;
      }
      m_job = job;
      ++m_generation;
    }
    m_wake.notify_all();
  }

  // The call of job returned: a helper woken for it that has not looked yet
  // finds nothing.
  void withdraw(const std::shared_ptr<Job>& job)
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_job == job)
      m_job = nullptr;
  }

private:
  void serve()
  {
    uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> hold(m_lock);
        m_wake.wait(hold, [&] { return m_generation != seen; });
        seen = m_generation;
        job = m_job;
      }
      if (!job)
        continue;
      const size_t worker = job->joined.fetch_add(1, std::memory_order_relaxed);
      if (worker < job->workers)
        job->work(worker);
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::shared_ptr<Job> m_job;
  uint64_t m_generation = 0;
  size_t m_threads = 0;
};

} // namespace

size_t usable_processors()
{
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return static_cast<size_t>(CPU_COUNT(&allowed));
  // More processors than the set holds: the machine's count.
  return std::max<size_t>(1, std::thread::hardware_concurrency());
}

size_t parallel_workers(size_t count, size_t per_worker)
{
  const size_t processors = usable_processors();
  const size_t wanted = per_worker ? count / per_worker : count;
  return std::clamp<size_t>(wanted, 1, processors);
}

void parallel_for(size_t count, size_t workers, const std::function<void(size_t worker, size_t i)>& fn)
{
  if (count == 0)
    return;
  if (workers <= 1 || count == 1) {
    for (size_t i = 0; i < count; ++i)
      fn(0, i);
    return;
  }
  auto job = std::make_shared<Job>();
  job->fn = &fn;
  job->count = count;
  job->workers = workers;
  Pool::get().offer(job, workers - 1);
  job->work(0);
  std::unique_lock<std::mutex> hold(job->lock);
  job->finished.wait(hold, [&] { return job->done.load(std::memory_order_acquire) == count; });
  Pool::get().withdraw(job);
}

} // namespace velkaro
