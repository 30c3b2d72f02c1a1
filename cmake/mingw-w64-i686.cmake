# The programs as shipped: 32-bit Windows.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(DIVOZE_TARGET_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
