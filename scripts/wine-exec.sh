#!/usr/bin/env bash
# CTest's emulator: runs one Windows program of the given architecture (i686 or x86_64)
# under the project's private Wine prefix. scripts/with-wine.sh makes the prefix and
# provides the display and a running wineserver.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh" "$1"
shift
exec "$WINELOADER" "$@"
