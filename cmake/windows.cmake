# The Windows build: 64-bit, cross-compiled with Debian's MinGW-w64 against the Qt that
# scripts/build-qt-windows.sh builds (the windows preset; scripts/test.sh windows).

# PE images have no RELRO or lazy binding, and the linker makes them relocatable (ASLR) and
# non-executable-data (DEP) by default, so the ELF link options do not apply. MinGW's stack
# canaries live in libssp, which only -fstack-protector-strong at link time pulls in.
add_link_options(-fstack-protector-strong)

# The ELF checks of the program (readelf) and the Linux desktop files' validators do not apply.
set(VARNOQ_LINUX_PACKAGING_TESTS OFF)

# No Wayland: the own title bar's window menu, which speaks xdg-shell, stays out.
set(VARNOQ_WAYLAND OFF)

# Where the compiler keeps the MinGW run-time DLLs that every program here needs; the tests load
# them from there.
set(VARNOQ_MINGW_DLL_DIRS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(dir "${path}" DIRECTORY)
  get_filename_component(dir "${dir}" REALPATH)
  list(APPEND VARNOQ_MINGW_DLL_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES VARNOQ_MINGW_DLL_DIRS)

# Wine runs the tests. It passes no QT_* variable on, so a test finds Qt's plugins and a CJK font
# through a qt.conf beside it; the offscreen platform on Windows has no fontconfig, only the
# folder <Libraries>/fonts, and Libraries serves nothing else at run time.
if(CMAKE_CROSSCOMPILING AND BUILD_TESTING)
  get_filename_component(VARNOQ_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
  set(cjk_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  if(NOT EXISTS ${cjk_font})
    message(FATAL_ERROR "No CJK font for the tests: install fonts-wqy-microhei (scripts/setup.sh)")
  endif()
  set(test_libraries ${CMAKE_BINARY_DIR}/test-qt-libraries)
  file(MAKE_DIRECTORY ${test_libraries}/fonts)
  file(CREATE_LINK ${cjk_font} ${test_libraries}/fonts/wqy-microhei.ttc SYMBOLIC)
  # Qt puts every Windows program of the build in one folder, beside its DLLs. Wine sees the
  # root of the Linux file system as drive Z:.
  if(NOT CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  # Qt's Chinese texts where the release puts them, beside the program.
  set(qt_chinese /usr/share/qt6/translations/qtbase_zh_CN.qm)
  if(NOT EXISTS ${qt_chinese})
    message(FATAL_ERROR "No Qt translation for the tests: install qt6-translations-l10n (scripts/setup.sh)")
  endif()
  file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations)
  file(CREATE_LINK ${qt_chinese} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations/qtbase_zh_CN.qm
       SYMBOLIC)
  file(WRITE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/qt.conf
       "[Paths]\nPrefix = Z:${VARNOQ_QT_PREFIX}\nLibraries = Z:${test_libraries}\n")
  list(JOIN VARNOQ_MINGW_DLL_DIRS ":" mingw_dirs)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/scripts/wine-test.sh
      --prefix ${CMAKE_BINARY_DIR}/wine --dlls ${VARNOQ_QT_PREFIX}/bin:${mingw_dirs} --)
endif()
