# Writes the version and build date that the About box shows, run at every
# build: -DOUT=file -DVERSION=x.y.z -DSOURCE_DIR=dir. The file is replaced
# only when its text changes, so an unchanged build compiles nothing.
# The date honours SOURCE_DATE_EPOCH for reproducible packages.
set(version "${VERSION}")
if(EXISTS "${SOURCE_DIR}/.git")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" describe --tags --always --dirty
                    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE described
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND described)
      set(version "${VERSION}+${described}")
    endif()
    execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty --abbrev=12 --exclude=*
                    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE commit
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
string(TIMESTAMP date "%Y-%m-%d" UTC)
set(text "// Generated at build time; do not edit.
#include \"base/BuildInfo.h\"

namespace tarn2 {
const char* const kProjectVersion = \"${VERSION}\";
const char* const kBuildVersion = \"${version}\";
const char* const kBuildCommit = \"${commit}\";
const char* const kBuildDate = \"${date}\";
}  // namespace tarn2
")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
# Windows: the same version for the program file's version resource.
if(RC_OUT)
  file(WRITE "${RC_OUT}.new" "#define TARN2_VERSION_TEXT \"${version}\"\n")
  file(COPY_FILE "${RC_OUT}.new" "${RC_OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${RC_OUT}.new")
endif()
