#!/usr/bin/env bash
# Installs what is needed, builds the programs (32-bit Windows), their model runtimes and the
# demo generator, and runs the console program DivozeCli.exe under Wine. Without arguments it
# shows the demo asset root that the project writes itself into build/<arch>/demo/vira work
# (DivozeCli version, maps and info demo_valley); with arguments it runs DivozeCli with them,
# against the demo root unless DIVOZE_ASSETS names another one.
# Where this kernel cannot run 32-bit programs, the 64-bit build of the same sources runs.
# Test programs and benchmarks are not built here (scripts/test.sh builds them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# Each step's output is kept aside and shown only when the step fails, with the step's name,
# so that a run that works stays quiet and one that fails says why.
step_log=$(mktemp)
trap 'rm -f "$step_log"' EXIT
step() {
  local what=$1 status=0
  shift
  "$@" >"$step_log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    # Ninja's progress lines would bury the compiler's errors.
    grep -av '^\[[0-9]*/[0-9]*\] ' "$step_log" >&2 || true
    echo "run.sh: $what failed (exit code $status); its output is above" >&2
    exit $status
  fi
}

step "installing the dependencies (scripts/install-deps.sh)" "$top/scripts/install-deps.sh"
arch=$("$top/scripts/test-arch.sh")
if [ "$arch" != i686 ]; then
  echo "note: this kernel cannot run 32-bit programs; running the $arch build" >&2
fi
step "building the $arch programs (scripts/build.sh $arch programs)" "$top/scripts/build.sh" "$arch" programs

# Runs inside one Wine session. The demo root is written again when its generator was
# rebuilt since; it lies inside build/, so nothing of the user's is ever removed.
run_in_wine() {
  set -euo pipefail
  local bin=$top/build/$arch/bin
  local demo="$top/build/$arch/demo/vira work"
  local demo_windows="Z:${demo//\//\\}"  # Wine shows the machine's root folder as drive Z:
  if [ $# -eq 0 ] || [ -z "${DIVOZE_ASSETS:-}" ]; then
    if [ ! -d "$demo" ] || [ "$bin/DivozeDemoAssets.exe" -nt "$demo" ]; then
      rm -rf "$demo"
      mkdir -p "$(dirname "$demo")"
      "$top/scripts/wine-exec.sh" "$arch" "$bin/DivozeDemoAssets.exe" "$demo_windows" >&2
    fi
    # A first start of the editor built here opens the demo root with its client, so that the
    # GFX studio shows the warrior; settings that are already there stay as they are.
    if [ ! -e "$bin/DivozeMapEditor.ini" ] && [ ! -e "$bin/RevizerMapStudio.ini" ]; then
      printf '[Project]\r\nMapRoot=%s\r\nClientRoot=%s\\client\r\n' "$demo_windows" "$demo_windows" \
        >"$bin/DivozeMapEditor.ini"
    fi
  fi
  if [ $# -eq 0 ]; then
    for command in version maps "info demo_valley"; do
      # shellcheck disable=SC2086  # the command and its argument are two words
      DIVOZE_ASSETS=$demo_windows "$top/scripts/wine-exec.sh" "$arch" "$bin/DivozeCli.exe" $command
    done
  else
    DIVOZE_ASSETS=${DIVOZE_ASSETS:-$demo_windows} "$top/scripts/wine-exec.sh" "$arch" "$bin/DivozeCli.exe" "$@"
  fi
}
export -f run_in_wine
export top arch
status=0
"$top/scripts/with-wine.sh" "$arch" bash -c 'run_in_wine "$@"' run_in_wine "$@" || status=$?
if [ $status -ne 0 ]; then
  echo "run.sh: the run under Wine ended with exit code $status" >&2
  exit $status
fi
