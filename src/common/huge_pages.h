#pragma once
// The heap on transparent huge pages. A large document spreads its
// elements, covering index, difference records and layout over tens of
// megabytes, and an edit of a block visits them in no order a cache line
// or a 4 KiB page follows: with small pages nearly every element visited
// costs a walk of the page tables besides its cache misses. The C
// library's allocator asks the kernel for huge pages for its heap when its
// tunable glibc.malloc.hugetlb is 1, and reads its tunables only when the
// process starts; so a program that wants them starts itself once more
// with the tunable added to GLIBC_TUNABLES.
//
// Where GLIBC_TUNABLES already names glibc.malloc.hugetlb (whatever its
// value: glibc.malloc.hugetlb=0 keeps small pages), or where starting again
// fails, the program runs on as it is. A program run under valgrind needs
// the tunable named beforehand: started again, it would leave the tool.

namespace velkaro {

// Called first in main(), before anything is made that the new start would
// make again: may not return (the same process id goes on, started anew
// with the same arguments).
void start_on_huge_pages(char** argv);

} // namespace velkaro
