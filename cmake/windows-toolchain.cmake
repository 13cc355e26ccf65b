# The program's Windows build: MinGW-w64, and the Qt for Windows that scripts/build-qt-windows.sh
# installed outside the MinGW root (VARNOQ_QT_WINDOWS, the path that script prints).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
if(VARNOQ_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VARNOQ_QT_WINDOWS})
endif()
