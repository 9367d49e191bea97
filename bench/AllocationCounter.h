#pragma once

#include <cstdint>

/// Counts every heap allocation the benchmark binary makes (global operator new is replaced in
/// AllocationCounter.cpp), so a benchmark can report allocations per iteration.
namespace alloc_counter {
uint64_t Count();
} // namespace alloc_counter
