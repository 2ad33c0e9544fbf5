#pragma once
// The sizes by which the engine divides its work. The defaults suit large
// tables; tests pass small ones so that a few records already cross every
// boundary (several batches, ranges, chunks and parts).
#include <cstddef>

struct TStoreSizes {
  // Fields per stored part of a record (fixed when a table is created).
  int FieldsPerPart = 256;
  // Records per batch handed to the bulk-load writer.
  int BulkBatchRows = 4096;
  // Records per insert statement of the bulk load (at most).
  int BulkRowsPerStatement = 32;
  // IDs per range of a parallel scan, and bytes per batch a scan reader fills.
  int ScanRangeIds = 4096;
  std::size_t ScanBatchBytes = 1 << 20;
  // Records per chunk when a field order is built.
  int OrderChunkRows = 1 << 16;
  // What one part of a walk in a field order may hold in memory.
  long long WalkPartBytes = 16LL << 20;
};
