#pragma once
// Inside the table store: the batches of a bulk load and the writer worker
// that stores them (see TBulkLoad.cpp).
#include <QByteArray>
#include <memory>
#include <mutex>
#include <vector>

#include "dbe/TTableStore.h"
#include "dbe/TWorker.h"

// Records packed for the writer: for each record its parts back to back,
// and where each part ends.
struct TTableStore::TBatch {
  int FirstId = 0;
  int Count = 0;
  QByteArray Bytes;               // grows without clearing what it adds
  std::vector<std::size_t> Ends;  // Count rows of PartCount ends
};

// Stores batches on its own thread, in the order they were pushed. At most
// two batches wait, so memory stays small when the engine is the slower side.
class TTableStore::TBulkWriter {
 public:
  explicit TBulkWriter(TTableStore& store)
      : Queue(2),
        Worker(
            [this, &store](std::stop_token stop) {
              while (std::optional<std::unique_ptr<TBatch>> batch = Queue.Pop(stop)) {
                std::lock_guard<std::mutex> db(store.DbLock);
                store.StoreBatch(**batch);
              }
            },
            [this] { Queue.Close(); }) {}
  // False when the writer has failed; Finish() then throws its error.
  bool Push(std::unique_ptr<TBatch> batch) { return Queue.Push(std::move(batch)); }
  // Waits until every pushed batch is stored; throws the writer's error.
  void Finish() {
    Queue.Close();
    Worker.Join();
  }

 private:
  TBoundedQueue<std::unique_ptr<TBatch>> Queue;
  TWorker Worker;
};
