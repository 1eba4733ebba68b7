// A loaded project directory acting as the host for the module.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "filehost/project/faults.h"
#include "filehost/project/load_error.h"
#include "filehost/project/runtime_state.h"

namespace filehost {

class Model;
class Settings;
class Catalogs;
class Tables;

// One host session: the project loaded whole, installed as the host that
// the module's host calls reach. At most one session is current at a time.
class Session {
 public:
  // Loads `directory`; on any problem returns null and every problem found.
  static std::unique_ptr<Session> Open(const std::string& directory, LoadErrors& errors);
  // The session the host calls reach; null when none is open. Asked by
  // nearly every host call, so answered where it is called.
  static Session* Current() { return current_.load(); }
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& Directory() const { return directory_; }
  Model& GetModel() { return *model_; }
  Settings& GetSettings() { return *settings_; }
  Catalogs& GetCatalogs() { return *catalogs_; }
  Tables& GetTables() { return *tables_; }
  Faults& GetFaults() { return faults_; }
  // Error panels shown and warnings given so far in this session.
  RuntimeState& GetRuntime() { return runtime_; }

 private:
  Session() = default;
  static std::atomic<Session*> current_;
  std::string directory_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Catalogs> catalogs_;
  std::unique_ptr<Tables> tables_;
  Faults faults_;
  RuntimeState runtime_;
};

}  // namespace filehost
