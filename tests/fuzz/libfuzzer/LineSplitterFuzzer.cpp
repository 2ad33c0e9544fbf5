// libFuzzer entry: each input is a delimiter, a quote setting and a file
// (see DecodeSplitterCase); any difference between the fast line handling
// and the literal reference aborts with the case.
//
//   line_splitter_fuzzer -max_len=512 -max_total_time=60 [corpus-dir]
#include <cstdio>
#include <cstdlib>

#include "SplitterCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reference is quadratic in the line length; longer inputs add
  // nothing but time.
  if (size > 4096) return -1;
  const std::string failure = CheckSplitterCase(DecodeSplitterCase(data, size));
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
