// Loads the pcfgen module (a shared library) the way the host loads a plug-in.
#pragma once

#include <memory>
#include <string>

namespace filehost {

// A loaded plug-in; unloaded when destroyed. Its static initialisation has
// announced its classes to the host's dictionary by the time Load returns.
class LoadedModule {
 public:
  // Null and `error` set when the library cannot be loaded.
  static std::unique_ptr<LoadedModule> Load(const std::string& path, std::string& error);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const std::string& Path() const { return path_; }
  // Address of an exported symbol, null when absent.
  void* Symbol(const char* name) const;

 private:
  LoadedModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

}  // namespace filehost
