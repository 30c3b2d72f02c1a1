#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test under Wine.
# The 32-bit build, test programs and benchmarks included, is always made, so that a fault of
# the 32-bit build fails here on every machine; the tests run as 32-bit programs where this
# kernel can execute 32-bit code, and otherwise as the 64-bit build of the same sources.
# Extra arguments go to ctest (for example -R Json).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" i686
arch=$("$top/scripts/test-arch.sh")
if [ "$arch" != i686 ]; then
  echo "note: this kernel cannot run 32-bit programs; running the tests as the $arch build"
  "$top/scripts/build.sh" "$arch"
fi
cd "$top/build/$arch"
# A test that fails is run once more: under heavy load a Wine process now and then dies while
# starting, before the test's own code runs. A real failure fails twice and is still shown.
# A test process runs several cases of a suite; after a failure the failing cases are listed
# by name, followed again by CTest's count of the processes that passed and failed.
log=$top/build/$arch/Testing/test-output.log
mkdir -p "$(dirname "$log")"
status=0
"$top/scripts/with-wine.sh" "$arch" ctest --output-on-failure --timeout 300 --repeat until-pass:2 -j"$(nproc)" "$@" 2>&1 |
  tee "$log" || status=$?
if [ $status -ne 0 ]; then
  echo
  echo "failed test cases:"
  tr -d '\r' <"$log" | grep -aoE '^\[  FAILED  \] [^ ]+\.[^ ,]+' | cut -c14- | sort -u | sed 's/^/  /' || true
  grep -aE '^[0-9]+% tests passed' "$log" | tail -n 1 || true
fi
exit $status
