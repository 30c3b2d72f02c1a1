#!/usr/bin/env bash
# Installs what is needed, builds the programs (32-bit Windows) and runs the console
# program DivozeCli.exe under Wine with the given arguments (none: its usage text).
# Where this kernel cannot run 32-bit programs, the 64-bit build of the same sources runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" >/dev/null
"$top/scripts/build.sh" i686 >/dev/null
arch=$("$top/scripts/test-arch.sh")
if [ "$arch" != i686 ]; then
  echo "note: this kernel cannot run 32-bit programs; running the $arch build" >&2
  "$top/scripts/build.sh" "$arch" >/dev/null
fi
"$top/scripts/with-wine.sh" "$arch" "$top/scripts/wine-exec.sh" "$arch" "$top/build/$arch/bin/DivozeCli.exe" "$@"
