#pragma once
// How the C library's allocator keeps memory for the saver.
//
// By default glibc serves a large block (128 KiB and more) from a mapping of
// its own, returned to the system when freed, but raises that threshold to
// the size of every such block freed, up to 32 MiB. Once a MIDI song has been
// closed, the sound font its synthesizer loads for every song (some 14 MB)
// and the pictures' images then come from the main heap, between small
// blocks that live on; the heap can only give back its top, so it grew with
// the songs and never shrank: some 9 MB in 25 minutes of repeating songs. A
// fixed threshold keeps the large blocks in mappings of their own, returned
// as soon as they are freed.
//
// A user's own MALLOC_MMAP_THRESHOLD_ or glibc.malloc.mmap_threshold tunable
// wins.
void KeepLargeBlocksOffTheHeap();

// One heap for every thread. Pictures are decoded on a worker thread; with a
// heap (arena) of its own, what it frees stays resident there (some 15 MB
// more after a minute of picture changes).
void ShareOneHeapBetweenThreads();

// Gives the system back every whole free page inside the heaps, those of the
// worker threads included. The heap itself can only shrink from its top; a
// song's close frees many MB at once (the MIDI synthesizer's small blocks
// among them), the moment worth the walk through the free blocks.
void ReturnFreedMemory();
