#!/usr/bin/env bash
# Runs a command with the project's Wine prefix for one architecture ready, one Xvfb
# display and one persistent wineserver, so that many Windows programs start quickly
# side by side. Usage: scripts/with-wine.sh i686|x86_64 COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/wine-env.sh" "$1"
shift

display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }

# The screen's memory is kept in a file (an xwd picture that Xvfb updates as it draws), so that
# tests read what is on the screen as a viewer of the display does. xwd -root is no such reader
# here: it reads a Wine top-level window that lies wholly over another as black, while the screen
# (this file, and a plain GetImage of the root) shows it.
screen_dir=$(mktemp -d /tmp/divoze-screen.XXXXXX)
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp -fbdir "$screen_dir" >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$screen_dir"
}
trap cleanup EXIT
export DISPLAY=":$display"
export DIVOZE_SCREEN_FILE=$screen_dir/Xvfb_screen0
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# The prefix is made once and kept; its set-up below is versioned, so that a prefix made by an
# older version of this script gets the newer steps too. "Segoe UI", the interface font, is
# mapped to Open Sans, since Wine ships none of Windows' fonts; Open Sans has no symbols (arrows,
# stars, check boxes), so DejaVu Sans and Symbola are linked behind it as fallbacks.
setup_version=2
stamp=$WINEPREFIX/.divoze-ready
if [ ! -f "$stamp" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$WINELOADER" wineboot -i >/dev/null 2>&1 || true
  wineserver -w  # the registry files are written when the server ends
  [ -f "$WINEPREFIX/system.reg" ] || { echo "could not make the Wine prefix $WINEPREFIX" >&2; exit 1; }
  echo 0 > "$stamp"
fi
if [ "$(cat "$stamp" 2>/dev/null)" != "$setup_version" ]; then
  "$WINELOADER" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Segoe UI" /t REG_SZ /d "Open Sans" /f >/dev/null 2>&1
  links='DejaVuSans.ttf,DejaVu Sans\0DejaVuSans-Bold.ttf,DejaVu Sans\0Symbola_hint.ttf,Symbola'
  for face in "Segoe UI" "Open Sans"; do
    "$WINELOADER" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$face" /t REG_MULTI_SZ /d "$links" /f >/dev/null 2>&1
  done
  wineserver -w
  echo "$setup_version" > "$stamp"
fi

# Start the server and Wine's own background processes now, detached from our output:
# started by a test instead, they would inherit its output pipe and keep CTest waiting.
wineserver -p >/dev/null 2>&1 </dev/null || true
"$WINELOADER" cmd /c exit >/dev/null 2>&1 </dev/null || true
"$@"
