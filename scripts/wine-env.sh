# Sourced with the architecture (i686 or x86_64): sets the Wine loader and prefix for it.
# DIVOZE_WINE_TAG selects a separate prefix (and so a separate wineserver), for test runs
# that must not share one.
cache=${DIVOZE_CACHE:-$HOME/.cache/divoze}
case "${1:-i686}" in
  x86_64) export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 WINEPREFIX=$cache/wineprefix-win64${DIVOZE_WINE_TAG:+-$DIVOZE_WINE_TAG} ;;
  *)      export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine   WINEPREFIX=$cache/wineprefix-win32${DIVOZE_WINE_TAG:+-$DIVOZE_WINE_TAG} ;;
esac
export WINEDEBUG=${WINEDEBUG:--all}
