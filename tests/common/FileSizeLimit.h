#pragma once
// A full disk, made real for this process: while a TFileSizeLimit lives,
// writing a file beyond `bytes` fails with EFBIG (SIGXFSZ is ignored), even
// for the super-user. For tests of writers that must not leave a truncated
// file behind.
#include <sys/resource.h>

#include <csignal>

namespace TestSupport {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    Active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, PreviousHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  bool Active = false;

 private:
  rlimit Saved{};
  void (*PreviousHandler)(int) = nullptr;
};

}  // namespace TestSupport
