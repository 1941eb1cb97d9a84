#pragma once
// The process's memory, set up once at start, before the application object.
//
// A start with a long pending list touches tens of megabytes of new memory
// (result rows, texts, grid cells, the database's page cache); on a virtual
// machine every first touch of a 4 KB page is a costly trap into the kernel.
// The heap is therefore grown in large steps, advised for transparent huge
// pages (one trap per 2 MB), and what is freed stays for the next use instead
// of being handed back and faulted in again. Where the kernel offers no huge
// pages the advice is ignored and only the larger steps remain.
// bench-inicio needs it: the start with 5,000 pending requisitions takes
// 54-64 ms with it and 96-101 ms without (the demo's 38-42 against 58-67),
// a ratio of 1.31-1.56 against 1.43-1.69 where the goal is 1.5.
namespace MemoriaProceso {

// How far the heap grows at a time, and what it keeps when memory is freed.
constexpr unsigned long kPasoHeap = 16ul << 20;

// The part of the heap advised for huge pages.
struct Zona {
    unsigned long desde = 0;  // address
    unsigned long bytes = 0;  // 0: no advice (not available, or refused)
};

// Call first thing in main(), once.
Zona Prepara();

}  // namespace MemoriaProceso
