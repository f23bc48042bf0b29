# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the -posix
# compilers, whose std::thread and std::mutex are complete). The programs run
# under wine, so ctest starts the tests through it. TARN2_WINDOWS_DEPS names
# the folder scripts/windows-deps filled (Qt, giflib, libxlsxwriter).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARN2_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARN2_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARN2_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TARN2_MINGW}-windres)

if(NOT TARN2_WINDOWS_DEPS AND DEFINED ENV{TARN2_WINDOWS_DEPS})
  set(TARN2_WINDOWS_DEPS $ENV{TARN2_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${TARN2_MINGW} ${TARN2_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Try-compiles see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARN2_WINDOWS_DEPS)

# The runtime DLLs of the compiler: shipped beside the programs by the
# packaging script, found through WINEPATH when the tests run.
set(TARN2_MINGW_RUNTIME_DIRS /usr/lib/gcc/${TARN2_MINGW}/12-posix /usr/${TARN2_MINGW}/lib)
find_program(TARN2_WINE NAMES wine wine64)
if(TARN2_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARN2_WINE})
endif()
