#!/usr/bin/env bash
# Installs what is needed, builds the programs (32-bit Windows) and runs the console
# program under Wine with the given arguments. Until a program exists it lists what was built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" >/dev/null
"$top/scripts/build.sh" i686 >/dev/null
echo "built in build/i686:"
( cd "$top/build/i686" && find . -maxdepth 2 \( -name '*.exe' -o -name '*.a' \) ! -path './googletest/*' ! -path './tests/*' ! -path './lib/*' | sed 's|^\./|  |' | sort )
