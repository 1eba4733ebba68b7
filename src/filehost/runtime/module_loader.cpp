// dlopen-based plug-in loading.
#include "filehost/runtime/module_loader.h"

#include <dlfcn.h>

namespace filehost {

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::string& path, std::string& error) {
  // RTLD_NOW: a module with a missing host symbol must fail here, not mid-run.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = "cannot load module " + path + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  return std::unique_ptr<LoadedModule>(new LoadedModule(handle, path));
}

LoadedModule::~LoadedModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* LoadedModule::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace filehost
