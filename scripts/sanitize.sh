#!/usr/bin/env bash
# Builds Tabulo with the sanitizers and runs the tests there:
#   build-asan: AddressSanitizer + UndefinedBehaviorSanitizer, every ctest
#               suite (the splitter fuzz run and the fault suite included);
#   build-tsan: ThreadSanitizer, the suites whose code runs threads of its
#               own: the work table (bulk load, sort, scan) and the exports
#               (the file writer).
# Any report fails the run. Usage: scripts/sanitize.sh [asan|tsan]...
set -euo pipefail
cd "$(dirname "$0")/.."
kinds=("$@")
if [ ${#kinds[@]} -eq 0 ]; then kinds=(asan tsan); fi
jobs="$(nproc)"

configure() {  # dir, sanitizers, [compiler]
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="${3:-c++}" \
    -DCMAKE_CXX_FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=$2 -fno-sanitize-recover=all" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$2" >/dev/null
}

for kind in "${kinds[@]}"; do
  start=$(date +%s)
  case "$kind" in
    asan)
      configure build-asan address,undefined
      cmake --build build-asan
      # halt_on_error: the first report fails the suite it happens in.
      ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
      UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        ctest --test-dir build-asan --output-on-failure -j "$jobs"
      ;;
    tsan)
      # Built by clang: the ThreadSanitizer runtime of g++ 12 loses track of
      # std::mutex hand-overs in this suite (its reports name accesses that
      # hold the same mutex on both sides and call the mutex "already
      # destroyed" while its owner thread still runs inside the object);
      # clang's runtime sees them. The three session cases that start a
      # second program are left out: clang's runtime aborts in Qt's
      # clone()-based process start (a sanitizer CHECK, not a report), and
      # they run no threads of the engine.
      configure build-tsan thread clang++-14
      cmake --build build-tsan --target test_dbe dbe_lock_holder test_export
      GTEST_FILTER='-Session.AnotherRunningProgramKeepsItsWorkTable:Session.LockOfACrashedProgramIsTakenOver:Session.AnotherProgramIsRefusedWhileThisOneRuns' \
      TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
        ctest --test-dir build-tsan --output-on-failure -R '^(dbe|export)$'
      ;;
    *)
      echo "unknown sanitizer run: $kind" >&2
      exit 2
      ;;
  esac
  echo "sanitizer run $kind: $(($(date +%s) - start)) s"
done
