#pragma once
// The one way the engine runs work in the background: a TWorker owns a
// std::jthread that runs a body, keeps the exception that ends it and hands
// it back to the caller in Join(). Workers talk to their callers through
// TBoundedQueue, whose waits end when the worker is asked to stop or the
// queue is closed, so no side can wait forever on a partner that is gone.
//
// Destroying a worker asks it to stop and waits for it; its exception is
// then dropped (the caller is already leaving on another path).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

template <typename T>
class TBoundedQueue {
 public:
  explicit TBoundedQueue(std::size_t capacity) : Capacity(capacity ? capacity : 1) {}
  TBoundedQueue(const TBoundedQueue&) = delete;
  TBoundedQueue& operator=(const TBoundedQueue&) = delete;

  // Waits for room; false when the queue was closed or `stop` was requested
  // (the item is then dropped).
  bool Push(T item, std::stop_token stop = {}) {
    std::unique_lock<std::mutex> lock(Mutex);
    if (!Changed.wait(lock, stop, [&] { return Items.size() < Capacity || Closed; }) || Closed)
      return false;
    Items.push_back(std::move(item));
    Changed.notify_all();
    return true;
  }
  // Waits for an item; empty once the queue is closed and drained, or when
  // `stop` was requested.
  std::optional<T> Pop(std::stop_token stop = {}) {
    std::unique_lock<std::mutex> lock(Mutex);
    if (!Changed.wait(lock, stop, [&] { return !Items.empty() || Closed; })) return std::nullopt;
    if (Items.empty()) return std::nullopt;
    T item = std::move(Items.front());
    Items.pop_front();
    Changed.notify_all();
    return item;
  }
  // No more pushes; pops drain what is queued, then come back empty.
  void Close() {
    std::lock_guard<std::mutex> lock(Mutex);
    Closed = true;
    Changed.notify_all();
  }

 private:
  const std::size_t Capacity;
  std::mutex Mutex;
  std::condition_variable_any Changed;
  std::deque<T> Items;
  bool Closed = false;
};

class TWorker {
 public:
  // Runs body(stopToken) on a new thread; `onExit` runs on that thread when
  // the body has ended in any way (typically it closes the queues the
  // caller waits on).
  explicit TWorker(std::function<void(std::stop_token)> body, std::function<void()> onExit = {})
      : Thread([this, body = std::move(body), onExit = std::move(onExit)](std::stop_token stop) {
          try {
            body(stop);
          } catch (...) {
            Error = std::current_exception();
          }
          if (onExit) onExit();
        }) {}
  ~TWorker() = default;  // the jthread asks for a stop and joins
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;

  // Waits for the body to end and throws what it threw.
  void Join() {
    if (Thread.joinable()) Thread.join();
    if (Error) std::rethrow_exception(std::exchange(Error, nullptr));
  }

 private:
  std::exception_ptr Error;  // written by the thread, read after joining it
  std::jthread Thread;       // last: starts once the members above exist
};
