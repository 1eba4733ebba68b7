// Runtime services answered from project.toml: feature switches, ISOGEN
// settings, environment, record/replay mode, preference and current user.
#include <cstdlib>
#include <string>

#include "filehost/runtime/runtime_support.h"
#include "host/runtime.h"

using filehost::RecordMode;
using filehost::Settings;
using filehost::runtime::CurrentSettings;
using filehost::Injected;
using filehost::runtime::Guarded;

namespace {

class FileRecorder final : public ORNRecord {
 public:
  bool IsCapture() const override { return Mode() == RecordMode::Capture; }
  bool IsReplay() const override { return Mode() == RecordMode::Replay; }

 private:
  static RecordMode Mode() {
    const Settings* s = CurrentSettings();
    return s ? s->record_mode : RecordMode::Off;
  }
};

class FilePreference final : public orn::RefCounted, public ORNIEscItmPreference {
 public:
  explicit FilePreference(bool flag) : flag_(flag) {}
  ORN_IMPLEMENT_UNKNOWN(ORNIEscItmPreference)

  HRESULT GetPreferenceFlag(bool* flag) override {
    if (flag == nullptr) return E_INVALIDARG;
    if (Injected("ORNIEscItmPreference::GetPreferenceFlag")) return E_FAIL;
    *flag = flag_;
    return S_OK;
  }

 private:
  bool flag_;
};

class FileUserInfo final : public orn::RefCounted, public ORNPLMUserInfo {
 public:
  explicit FileUserInfo(std::string full_name) : full_name_(std::move(full_name)) {}
  ORN_IMPLEMENT_UNKNOWN(ORNPLMUserInfo)

  HRESULT GetFullName(ORNUnicodeString& full_name) override {
    return Guarded([&] {
      if (Injected("ORNPLMUserInfo::GetFullName")) return E_FAIL;
      full_name = ORNUnicodeString(full_name_);
      return S_OK;
    });
  }

 private:
  std::string full_name_;
};

// One setter of the ISOGEN settings: the session's value changes, the file not.
HRESULT SetSetting(const char* operation, std::string Settings::*field, const ORNUnicodeString& path) {
  return Guarded([&] {
    if (Injected(operation)) return E_FAIL;
    Settings* s = CurrentSettings();
    if (s == nullptr) return E_FAIL;  // nowhere to keep it
    s->*field = path.Utf8();
    return S_OK;
  });
}

ORNUnicodeString GetSetting(std::string Settings::*field) {
  const Settings* s = CurrentSettings();
  return s ? ORNUnicodeString(s->*field) : ORNUnicodeString();
}

}  // namespace

bool ORNEscVariablesManager::IsActive(const ORNString& domain, const ORNString& name) {
  if (domain.Str() != ORN_SWITCH_DOMAIN) return false;
  const Settings* s = CurrentSettings();
  if (s == nullptr) return false;
  const auto it = s->switches.find(name.Str());
  return it != s->switches.end() && it->second;
}

int ORNEscVariablesManager::GetRecordRGTVersion(const ORNString& name, int version) {
  const Settings* s = CurrentSettings();
  if (s == nullptr) return 0;
  const auto it = s->record_versions.find(name.Str());
  return it != s->record_versions.end() && it->second >= version ? 1 : 0;
}

HRESULT ORNEnsTechVariable::GetVariableStatus(const ORNString& name, bool& on) {
  return Guarded([&] {
    if (Injected("ORNEnsTechVariable::GetVariableStatus")) return E_FAIL;
    const Settings* s = CurrentSettings();
    if (s == nullptr) {
      on = false;
      return S_FALSE;
    }
    const auto it = s->switches.find(name.Str());
    on = it != s->switches.end() && it->second;
    return S_OK;
  });
}

ORNUnicodeString ORNL3dISOGenSettingData::GetISOGenRootPath() { return GetSetting(&Settings::isogen_root); }
ORNUnicodeString ORNL3dISOGenSettingData::GetISOGenProjectPath() { return GetSetting(&Settings::isogen_project); }
ORNUnicodeString ORNL3dISOGenSettingData::GetISOGenStylePath() { return GetSetting(&Settings::isogen_style); }
ORNUnicodeString ORNL3dISOGenSettingData::GetISOGenErrorPath() { return GetSetting(&Settings::isogen_error_log); }
ORNUnicodeString ORNL3dISOGenSettingData::GetISOGenIRUNPath() { return GetSetting(&Settings::isogen_runner); }

HRESULT ORNL3dISOGenSettingData::SetISOGenRootPath(const ORNUnicodeString& path) {
  return SetSetting("ORNL3dISOGenSettingData::SetISOGenRootPath", &Settings::isogen_root, path);
}
HRESULT ORNL3dISOGenSettingData::SetISOGenProjectPath(const ORNUnicodeString& path) {
  return SetSetting("ORNL3dISOGenSettingData::SetISOGenProjectPath", &Settings::isogen_project, path);
}
HRESULT ORNL3dISOGenSettingData::SetISOGenStylePath(const ORNUnicodeString& path) {
  return SetSetting("ORNL3dISOGenSettingData::SetISOGenStylePath", &Settings::isogen_style, path);
}
HRESULT ORNL3dISOGenSettingData::SetISOGenErrorPath(const ORNUnicodeString& path) {
  return SetSetting("ORNL3dISOGenSettingData::SetISOGenErrorPath", &Settings::isogen_error_log, path);
}

HRESULT ORNL3dSettingServices::GetStripDirectoryPath(const ORNUnicodeString& path, ORNUnicodeString& name,
                                                     ORNUnicodeString& directory) {
  return Guarded([&] {
    if (Injected("ORNL3dSettingServices::GetStripDirectoryPath")) return E_FAIL;
    std::string p = path.Utf8();
    // "…/Project/" names the same directory as "…/Project".
    while (p.size() > 1 && p.back() == ZQYSysPath::kSeparator) p.pop_back();
    const std::size_t at = p.rfind(ZQYSysPath::kSeparator);
    if (at == std::string::npos) {
      name = ORNUnicodeString(p);
      directory = ORNUnicodeString();
    } else {
      name = ORNUnicodeString(p.substr(at + 1));
      directory = ORNUnicodeString(at == 0 ? p.substr(0, 1) : p.substr(0, at));
    }
    return S_OK;
  });
}

const char* ORNGetEnv(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  if (Injected("ORNGetEnv")) return nullptr;
  if (const Settings* s = CurrentSettings()) {
    if (const auto it = s->environment.find(name); it != s->environment.end()) return it->second.c_str();
    if (s->environment_unset.count(name) != 0) return nullptr;
  }
  return std::getenv(name);
}

ORNRecord* ORNRecord::GetMain() {
  static FileRecorder recorder;
  const Settings* s = CurrentSettings();
  return s != nullptr && s->record_mode != RecordMode::Off ? &recorder : nullptr;
}

ORNPtr<ORNIEscItmPreference> ORNIEscItmPreference::GetInterface() {
  const Settings* s = CurrentSettings();
  if (s == nullptr || !s->preference_flag) return nullptr;
  if (Injected("ORNIEscItmPreference::GetInterface")) return nullptr;
  try {
    return MakeObject<FilePreference>(*s->preference_flag);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HRESULT ORNWPXNavConnectionServices::GetCurrentUserId(ORNUnicodeString& user_id) {
  return Guarded([&] {
    if (Injected("ORNWPXNavConnectionServices::GetCurrentUserId")) return E_FAIL;
    const Settings* s = CurrentSettings();
    user_id = ORNUnicodeString(s ? s->current_user_id : std::string());
    return user_id.IsEmpty() ? S_FALSE : S_OK;
  });
}

ORNPLMUserInfoCache* ORNPLMUserInfoCache::GetCache() {
  static ORNPLMUserInfoCache cache;
  return &cache;
}

HRESULT ORNPLMUserInfoCache::GetInfo(const ORNUnicodeString& user_id, ORNPtr<ORNPLMUserInfo>& info) {
  return Guarded([&] {
    if (Injected("ORNPLMUserInfoCache::GetInfo")) return E_FAIL;
    // The project knows one user: the current one, when a full name is given.
    const Settings* s = CurrentSettings();
    if (s == nullptr || user_id.IsEmpty() || user_id.Utf8() != s->current_user_id ||
        s->current_user_full_name.empty())
      return E_FAIL;
    info = MakeObject<FileUserInfo>(s->current_user_full_name);
    return S_OK;
  });
}
