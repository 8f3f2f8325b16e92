#include "common/release_later.h"

#include <utility>
#include <vector>

#include <glib.h>

namespace velkaro {

namespace {

// More batches than this waiting means no main loop runs to free them.
constexpr size_t MOST_WAITING = 16;

struct Waiting {
  std::vector<std::shared_ptr<void>> held;
  guint source = 0;
};

// Never destroyed: what still waits at exit stays reachable, rather than
// being freed after the statics its destructors may use.
Waiting& waiting()
{
  static auto* const w = new Waiting;
  return *w;
}

gboolean on_idle(gpointer)
{
  waiting().source = 0;
  release_waiting();
  return G_SOURCE_REMOVE;
}

} // namespace

void release_later(std::shared_ptr<void> held)
{
  if (!held)
    return;
  Waiting& w = waiting();
  if (w.held.size() >= MOST_WAITING)
    release_waiting();
  w.held.push_back(std::move(held));
  if (w.source == 0)
    w.source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, on_idle, nullptr, nullptr);
}

void release_waiting()
{
  Waiting& w = waiting();
  // A destructor may let go of more: each round takes what waits then.
  while (!w.held.empty()) {
    std::vector<std::shared_ptr<void>> batch = std::move(w.held);
    w.held.clear();
    batch.clear();
  }
}

size_t get_waiting_releases() { return waiting().held.size(); }

} // namespace velkaro
