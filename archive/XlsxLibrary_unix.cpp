/*
 * Loads, resolves and unloads the library through dlopen, dlsym and dlclose.
 */
#include <dlfcn.h>

#include "archive/XlsxLibrary.h"

namespace tarn2 {

void* TXlsxLibrary::Open(const char* file) {
  // RTLD_NOW resolves all of the library's symbols at once, so a missing dependency fails here
  // rather than at a later call.
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error_ = why ? why : file;
  }
  return handle;
}

void* TXlsxLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

void TXlsxLibrary::Close() { dlclose(handle_); }

}  // namespace tarn2
