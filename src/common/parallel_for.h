#pragma once
// Work that splits into many independent pieces of the same kind (the
// routes of every connector a row crosses), shared out between the calling
// thread and a few others for the length of one call.
//
// Each piece is handed to exactly one worker; worker 0 is the calling
// thread, so a piece's result never depends on how many threads helped. The
// pieces must not write anything another piece reads. Threads are started
// only when there is enough work for each of them to outweigh its start,
// and where none can be started the calling thread does everything.

#include <cstddef>
#include <functional>

namespace velkaro {

// The processors the calling thread may run on (its affinity, which a
// program started confined to some cores passes on to every thread), at
// least 1. Threads beyond them gain nothing: they take turns on the same
// cores, each with its own stack, allocator cache and working state.
size_t usable_processors();

// How many workers parallel_for() uses for count pieces when each should
// get at least per_worker of them: 1 up to usable_processors().
size_t parallel_workers(size_t count, size_t per_worker);

// Calls fn(worker, i) once for every i in 0 .. count - 1, on at most
// workers workers numbered 0 .. workers - 1 (parallel_workers() tells how
// many are worth it), and returns once every call has returned. Pieces are
// taken in order as workers come free.
void parallel_for(size_t count, size_t workers, const std::function<void(size_t worker, size_t i)>& fn);

} // namespace velkaro
