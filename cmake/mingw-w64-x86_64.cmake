# Cross-compiling for 64-bit Windows with Debian's mingw-w64, in its posix-threads flavour: Qt's
# std::thread and std::mutex need it (the win32 flavour has neither).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VARNOQ_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VARNOQ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOQ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOQ_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VARNOQ_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
