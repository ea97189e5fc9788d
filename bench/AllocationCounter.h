#pragma once

// Counts of this program's allocations, for benchmarks that report them.
// AllocationCounter.cpp replaces the program's allocators (operator new and
// the C allocator, which Qt's strings, arrays and images use directly) with
// counting ones that hand on to glibc's own; link it into one benchmark
// program only.
struct AllocationCount {
    long long newCalls = 0;    // operator new
    long long mallocCalls = 0; // malloc, calloc and realloc
    long long bytes = 0;       // bytes asked for by both

    static AllocationCount now();
};

// Bytes of the heap in use right now (glibc's own count, mapped blocks
// included): what a piece of code keeps is the difference around it.
long long heapBytesInUse();
