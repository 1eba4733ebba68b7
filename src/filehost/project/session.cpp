// Opening a project and installing it as the current host.
#include "filehost/project/session.h"

#include <atomic>

#include "filehost/model/model.h"
#include "filehost/project/catalogs.h"
#include "filehost/project/settings.h"
#include "filehost/tables/tables.h"
#include "host/object_model.h"

namespace filehost {
std::atomic<Session*> Session::current_{nullptr};

std::unique_ptr<Session> Session::Open(const std::string& directory, LoadErrors& errors) {
  const std::size_t before = errors.size();
  std::unique_ptr<Session> s(new Session());
  s->directory_ = directory;
  // Every file is read even after a problem, so one check lists them all.
  s->settings_ = LoadSettings(directory, errors);
  s->catalogs_ = LoadCatalogs(directory, errors);
  s->model_ = LoadModel(directory, errors);
  s->tables_ = LoadTables(directory, errors);
  if (errors.size() != before) return nullptr;
  Session* expected = nullptr;
  if (!current_.compare_exchange_strong(expected, s.get())) {
    errors.push_back(LoadError::Io(directory, "another project is already open in this process"));
    return nullptr;
  }
  Session* self = s.get();
  TablesChanged();  // what a module kept of another project's tables is not this one's
  orn::SetQueryFilter([self](std::string_view late_type, std::string_view iface) {
    return self->faults_.IsInterfaceRefused(late_type, iface);
  });
  return s;
}

Session::~Session() {
  Session* self = this;
  if (current_.compare_exchange_strong(self, nullptr)) {
    orn::SetQueryFilter(nullptr);
    TablesChanged();
  }
}

}  // namespace filehost
