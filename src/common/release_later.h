#pragma once
// What a keystroke lets go of in bulk (the redo history a new step drops,
// with every element its records hold; the copies of a clipboard replaced)
// is freed once the main loop is idle, after the frame is drawn, instead of
// while the user waits for the key's answer: freeing thousands of elements
// walks memory the edit itself never needed.
//
// Without a main loop running (an export from the command line, a test
// that never iterates one) nothing piles up: once a few batches wait, the
// next one frees them first. Called from the thread that runs the default
// main context.

#include <cstddef>
#include <memory>

namespace velkaro {

// Holds held until the main loop is next idle, then lets go of it.
void release_later(std::shared_ptr<void> held);
// Lets go now of everything waiting (what is let go of meanwhile too).
void release_waiting();
// How many batches wait.
size_t get_waiting_releases();

} // namespace velkaro
