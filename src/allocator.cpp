// The memory allocator of every program of a build without sanitizers:
// jemalloc, linked in place of the C library's malloc (CMakeLists.txt:
// velkaro_allocator; a sanitized build keeps the sanitizers' own).
//
// Why: a large document's edits walk thousands of elements, each with its
// index entry, its cell and the entries of the difference record, all made
// one after the other. jemalloc keeps objects of one size together, so what
// an edit of a block walks lies densely in memory, and a block of 8,000
// texts is edited in about half the time the C library's allocator gives,
// whose free lists scatter the objects of one kind among all the others.
//
// Its settings, read when the allocator starts (MALLOC_CONF in the
// environment still overrides them):
// - background_thread: memory left unused is handed back to the kernel by
//   jemalloc's own thread. Without it the program's thread hands it back in
//   the middle of an allocation, and a page redraw that asks for its large
//   buffers again faults them in anew, a millisecond each frame.

extern "C" {
// jemalloc reads this name from the program; a weak default in the library
// gives way to it.
extern const char* malloc_conf;
const char* malloc_conf = "background_thread:true";
}
