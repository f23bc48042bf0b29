# Windows programs find their DLLs beside themselves: every program and test
# is built into bin/, and the DLLs of the compiler's runtime, of Qt (with
# the plug-ins the programs load) and of libxlsxwriter are copied there at
# configure time. The packaging script installs the same list.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# windows.h without the macros that rename our functions (SetPort, min, max).
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
# mingw's GCC 12 warns of overlapping copies inside std::string's own
# operator+ at -O2 (a known false alarm of that release); nothing of ours.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
# The About window shows the day the program was linked.
add_link_options(-Wl,--insert-timestamp)

set(TARN2_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll)
  find_file(dll_path ${dll} PATHS ${TARN2_MINGW_RUNTIME_DIRS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  list(APPEND TARN2_RUNTIME_DLLS ${dll_path})
  unset(dll_path CACHE)
endforeach()
find_file(winpthread libwinpthread-1.dll PATHS ${TARN2_MINGW_RUNTIME_DIRS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
list(APPEND TARN2_RUNTIME_DLLS ${winpthread})
list(APPEND TARN2_RUNTIME_DLLS ${TARN2_WINDOWS_DEPS}/bin/libxlsxwriter.dll)
set(TARN2_QT_PLUGINS)
if(TARN2_GUI)
  get_filename_component(tarn2_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
  foreach(module Core Gui Widgets PrintSupport Test)
    list(APPEND TARN2_RUNTIME_DLLS ${tarn2_qt_prefix}/bin/Qt6${module}.dll)
  endforeach()
  # Plug-ins by folder: the window's platform, the headless one of the tests
  # and reports, the image formats the reports read and write, the style.
  set(TARN2_QT_PLUGINS
      platforms/qwindows.dll platforms/qoffscreen.dll
      imageformats/qgif.dll imageformats/qjpeg.dll imageformats/qico.dll
      styles/qwindowsvistastyle.dll)
endif()

file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
foreach(dll ${TARN2_RUNTIME_DLLS})
  if(NOT EXISTS ${dll})
    message(FATAL_ERROR "missing ${dll}: run scripts/windows-deps")
  endif()
  file(COPY ${dll} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
# Qt's own texts in Russian and English (its file dialogs), from Debian's
# qt6-translations-l10n of the same Qt version: the .qm files are data.
set(TARN2_QT_TRANSLATIONS)
if(TARN2_GUI)
  # A native build on Windows (MSYS2) names its own folder.
  set(TARN2_QT_TRANSLATIONS_DIR /usr/share/qt6/translations CACHE PATH "Qt's .qm files")
  foreach(lang ru en)
    set(qm ${TARN2_QT_TRANSLATIONS_DIR}/qtbase_${lang}.qm)
    if(NOT EXISTS ${qm})
      message(FATAL_ERROR "missing ${qm}: install qt6-translations-l10n (scripts/setup)")
    endif()
    list(APPEND TARN2_QT_TRANSLATIONS ${qm})
    file(COPY ${qm} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations)
  endforeach()
endif()
set(TARN2_QT_PLUGIN_FILES)
set(TARN2_QT_PLUGINS_DIR ${tarn2_qt_prefix}/plugins CACHE PATH "Qt's plug-in folder")
foreach(plugin ${TARN2_QT_PLUGINS})
  get_filename_component(folder ${plugin} DIRECTORY)
  set(file ${TARN2_QT_PLUGINS_DIR}/${plugin})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "missing ${file}: run scripts/windows-deps")
  endif()
  list(APPEND TARN2_QT_PLUGIN_FILES ${file})
  file(COPY ${file} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder})
endforeach()
