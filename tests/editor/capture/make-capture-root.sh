#!/usr/bin/env bash
# Writes the capture data root for the capture tests, again only when its generator was built
# after the last root was written. Usage: make-capture-root.sh ROOT GENERATOR EMULATOR...
set -euo pipefail
root=$1
generator=$2
shift 2
stamp=$root.stamp
if [ -f "$stamp" ] && [ -d "$root" ] && [ "$stamp" -nt "$generator" ]; then exit 0; fi
rm -rf "$root" "$root.new" "$stamp"
"$@" "$generator" --capture "Z:$root.new"
mv "$root.new" "$root"
touch "$stamp"
