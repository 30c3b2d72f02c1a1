# Sourced with the architecture (i686 or x86_64): sets the Wine loader and prefix for it.
cache=${DIVOZE_CACHE:-$HOME/.cache/divoze}
case "${1:-i686}" in
  x86_64) export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 WINEPREFIX=$cache/wineprefix-win64 ;;
  *)      export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine   WINEPREFIX=$cache/wineprefix-win32 ;;
esac
export WINEDEBUG=${WINEDEBUG:--all}
