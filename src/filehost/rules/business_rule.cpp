// Business rules of the file-backed host: the rule resources bound to roles
// in project.toml, and the host's rule context and computation rule.
#include "filehost/rules/business_rule.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <sys/stat.h>

#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"
#include "filehost/project/settings.h"
#include "host/business_rule.h"
#include "host/design.h"
#include "host/object_model.h"
#include "host/startup_tls.h"

namespace filehost {

std::string RuleNameOfBinding(const std::string& binding) {
  std::string name = std::filesystem::path(binding).filename().string();
  constexpr std::string_view kExtension = ".lua";
  if (name.size() > kExtension.size() && name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) == 0)
    name.resize(name.size() - kExtension.size());
  return name;
}

namespace {

// A resource name is a plain file name: no separators, no "..", nothing hidden.
bool IsPlainRuleName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  for (const char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

std::string DisplayName(const std::filesystem::path& project, const std::filesystem::path& script) {
  std::error_code ec;
  const std::filesystem::path relative = std::filesystem::relative(script, project, ec);
  if (!ec && !relative.empty() && *relative.begin() != "..") return relative.generic_string();
  return script.generic_string();
}

}  // namespace

namespace {

// Where a rule's script is, from the project, its bindings and the name.
std::string ScriptPathOf(const std::string& directory, const std::map<std::string, std::string>& bindings,
                         const std::string& name) {
  const std::filesystem::path project(directory);
  std::filesystem::path script;
  for (const auto& [role, binding] : bindings) {
    if (RuleNameOfBinding(binding) != name) continue;
    std::filesystem::path bound(binding);
    // A bare name stands for rules/<name>.lua.
    if (!bound.has_parent_path() && bound.extension() != ".lua") bound = std::filesystem::path("rules") / (name + ".lua");
    script = bound.is_absolute() ? bound : project / bound;
    break;
  }
  if (script.empty()) script = project / "rules" / (name + ".lua");
  return script.string();
}

// The path last worked out, with what it was worked out from: the host
// looks the rule up for every record it is run for. `held` counts the
// computation rules made from it that are still held; a new path starts a
// new count.
struct FoundScript {
  std::string directory;
  std::map<std::string, std::string> bindings;
  std::string name;
  std::string path;
  std::string display_name;
  std::shared_ptr<std::atomic<int>> held = std::make_shared<std::atomic<int>>(0);
};
ORN_STARTUP_TLS thread_local FoundScript t_found;

}  // namespace

namespace {

// The script of a rule name as FindRuleScript finds it, kept in t_found;
// null when there is none. `status` and `asked` as in RuleScript.
const FoundScript* LocateRuleScript(Session& session, const std::string& name, struct stat& status, bool& asked) {
  if (!IsPlainRuleName(name)) return nullptr;
  FoundScript& last = t_found;
  const auto& bindings = session.GetSettings().business_rules;
  if (last.path.empty() || last.name != name || last.directory != session.Directory() || last.bindings != bindings) {
    last.path.clear();
    std::string path = ScriptPathOf(session.Directory(), bindings, name);
    last.display_name.clear();
    last.directory = session.Directory();
    last.bindings = bindings;
    last.name = name;
    last.path = std::move(path);
    last.held = std::make_shared<std::atomic<int>>(0);
  }
  asked = false;
  if (last.held->load() == 0) {
    // The file is asked every time no rule of it is held: it may have gone.
    // A plain stat, as a path object costs more than the call.
    if (::stat(last.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    asked = true;
  }
  if (last.display_name.empty())
    last.display_name = DisplayName(std::filesystem::path(last.directory), std::filesystem::path(last.path));
  return &last;
}

}  // namespace

std::optional<RuleScript> FindRuleScript(Session& session, const std::string& name) {
  RuleScript found;
  const FoundScript* script = LocateRuleScript(session, name, found.status, found.asked);
  if (script == nullptr) return std::nullopt;
  found.path = script->path;
  found.display_name = script->display_name;
  return found;
}

namespace {

// Answers GetResourceForRole from the [rules] table of project.toml.
class SpecResource : public orn::RefCounted, public ORNIEnsSpecResource {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNIEnsSpecResource)

  HRESULT GetResourceForRole(const ORNUnicodeString& role, ORNUnicodeString& resource_name) override {
    resource_name = ORNUnicodeString();
    Session* s = Session::Current();
    if (s == nullptr || Injected("ORNIEnsSpecResource::GetResourceForRole")) return E_FAIL;
    const auto& rules = s->GetSettings().business_rules;
    const auto it = rules.find(role.Utf8());
    if (it == rules.end()) return E_FAIL;
    resource_name = ORNUnicodeString(RuleNameOfBinding(it->second));
    return S_OK;
  }

  static const ORNMetaClass* MetaObject() {
    static std::atomic<const ORNMetaClass*> meta{nullptr};
    if (const ORNMetaClass* m = meta.load(std::memory_order_acquire)) return m;
    const ORNMetaClass* iface = ORNInterfaceMeta(ORNIEnsSpecResource::IID);
    std::lock_guard lock(om_guard());
    if (meta.load() == nullptr)
      meta.store(internal::fct_RetrieveMetaObject("FileHostSpecResource", ORN_KIND_EXTENSION, iface, ORN_PIPING_LATE_TYPE,
                                                  "FileHost", sizeof(SpecResource)),
                 std::memory_order_release);
    return meta.load();
  }
  static ORNBaseUnknown* Construct() { return static_cast<ORNIEnsSpecResource*>(new SpecResource); }
};

HRESULT CreateSpecResource(ORNBaseUnknown* extended, ORNBaseUnknown* outer, ORNBaseUnknown** out) {
  return ToCreateBOA(extended, outer, SpecResource::MetaObject(), ORNIEnsSpecResource::IID, &SpecResource::Construct,
                     out);
}

ORNOMModule* RegisterSpecResource();
const ORNOMEntry kEntries[] = {&RegisterSpecResource, nullptr};
ORNOMModule g_module("FileHostBusinessRules", kEntries, kEntries + 2);

ORNOMModule* RegisterSpecResource() {
  ORNFillDictionary::Register(SpecResource::MetaObject(), ORNInterfaceMeta(ORNIEnsSpecResource::IID),
                              &CreateSpecResource, nullptr, 1);
  return &g_module;
}

class RuleContext : public orn::RefCounted, public ORNIEnsRuleContext {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNIEnsRuleContext)
  explicit RuleContext(ORNUnicodeString name) : name_(std::move(name)) {}

  HRESULT GetRuleName(ORNUnicodeString& name) override {
    if (Injected("ORNIEnsRuleContext::GetRuleName")) return E_FAIL;
    name = name_;
    return S_OK;
  }

  HRESULT SetListParameter(const ORNUnicodeString& name, const ORNListValORNUnicodeString& values,
                           bool replace) override {
    if (name.IsEmpty() || Injected("ORNIEnsRuleContext::SetListParameter")) return E_FAIL;
    try {
      if (std::optional<ORNListValORNUnicodeString>* slot = Slot(name.Utf8())) {
        if (slot->has_value() && !replace) return E_FAIL;
        *slot = values;
        return S_OK;
      }
      auto it = others_.find(name.Utf8());
      if (it != others_.end()) {
        if (!replace) return E_FAIL;
        it->second = values;
      } else {
        others_.emplace(name.Utf8(), values);
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  HRESULT GetListParameter(const ORNUnicodeString& name, ORNListValORNUnicodeString& values) override {
    values.RemoveAll();
    const ORNListValORNUnicodeString* found = Find(name.Utf8());
    if (found == nullptr) return E_FAIL;
    try {
      values = *found;
    } catch (const std::bad_alloc&) {
      values.RemoveAll();
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  void Erase(std::string_view name) {
    if (std::optional<ORNListValORNUnicodeString>* slot = Slot(name)) {
      slot->reset();
      return;
    }
    const auto it = others_.find(name);
    if (it != others_.end()) others_.erase(it);
  }

  // What GetListParameter would copy out, in place; null where it fails.
  const ORNListValORNUnicodeString* Find(std::string_view name) {
    if (Injected("ORNIEnsRuleContext::GetListParameter")) return nullptr;
    if (std::optional<ORNListValORNUnicodeString>* slot = Slot(name)) return slot->has_value() ? &**slot : nullptr;
    const auto it = others_.find(name);
    return it != others_.end() ? &it->second : nullptr;
  }

  // SetListParameter(name, values, true) with the values moved in.
  HRESULT Replace(std::string_view name, ORNListValORNUnicodeString&& values) {
    if (name.empty() || Injected("ORNIEnsRuleContext::SetListParameter")) return E_FAIL;
    try {
      if (std::optional<ORNListValORNUnicodeString>* slot = Slot(name)) {
        *slot = std::move(values);
        return S_OK;
      }
      const auto it = others_.find(name);
      if (it != others_.end()) {
        it->second = std::move(values);
      } else {
        others_.emplace(std::string(name), std::move(values));
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

 private:
  // The parameters every run passes have places of their own.
  std::optional<ORNListValORNUnicodeString>* Slot(std::string_view name) {
    if (name == orn::rule::kListISOAttributeNames) return &names_;
    if (name == orn::rule::kComponentName) return &component_;
    if (name == orn::rule::kListAttributeValues) return &values_;
    return nullptr;
  }

  ORNUnicodeString name_;
  std::optional<ORNListValORNUnicodeString> names_, component_, values_;
  std::map<std::string, ORNListValORNUnicodeString, std::less<>> others_;
};

// A run's input, kept for the thread's next run: the host runs its rule for
// every record, and the keyword texts then take the room the last ones had.
struct RunInput {
  RuleInput input;
  bool busy = false;
};
ORN_STARTUP_TLS thread_local RunInput t_input;

void Assign(RuleInput& input, const ORNListValORNUnicodeString& keywords) {
  input.keywords.resize(static_cast<std::size_t>(keywords.Size()));
  std::size_t i = 0;
  for (const ORNUnicodeString& keyword : keywords) input.keywords[i++].assign(keyword.Utf8());
}

// A rule made from a script found and read when it is made: every run of
// it runs that text. While it is held, FindRuleScript takes the script as found.
class LuaComputationRule : public orn::RefCounted, public ORNIEnsComputationRule {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNIEnsComputationRule)
  explicit LuaComputationRule(RuleScript script)
      : script_(std::move(script)),
        text_(ReadRuleScript(script_.path, script_.display_name, script_.asked ? &script_.status : nullptr)),
        held_(t_found.path == script_.path ? t_found.held : nullptr) {
    if (held_) ++*held_;
  }
  ~LuaComputationRule() override {
    if (held_) --*held_;
  }
  LuaComputationRule(const LuaComputationRule&) = delete;
  LuaComputationRule& operator=(const LuaComputationRule&) = delete;

  HRESULT Execute(ORNICkeObject* object, ORNIEnsRuleContext* context,
                  const ORNListValORNBaseUnknown_var& /*parameters*/) override {
    if (object == nullptr || context == nullptr) return E_INVALIDARG;
    try {
      return Run(object, *context);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  HRESULT Run(ORNICkeObject* object, ORNIEnsRuleContext& context) {
    // A failed run must not leave the values of an earlier one behind.
    auto* own = dynamic_cast<RuleContext*>(&context);
    if (own != nullptr) own->Erase(orn::rule::kListAttributeValues);

    // The thread's kept input, unless a run of it is under way.
    RuleInput fresh;
    const bool kept = !t_input.busy;
    RuleInput& input = kept ? t_input.input : fresh;
    struct Release {
      bool kept;
      ~Release() {
        if (kept) t_input.busy = false;
      }
    } release{kept};
    if (kept) t_input.busy = true;
    input.component_name.reset();
    if (own != nullptr) {
      const ORNListValORNUnicodeString* names = own->Find(orn::rule::kListISOAttributeNames);
      if (names == nullptr) return Unnamed();
      Assign(input, *names);
      const ORNListValORNUnicodeString* component = own->Find(orn::rule::kComponentName);
      if (component != nullptr && component->Size() > 0) input.component_name = component->At1(1).Utf8();
    } else {
      ORNListValORNUnicodeString list;
      if (FAILED(context.GetListParameter(orn::rule::kListISOAttributeNames, list))) return Unnamed();
      Assign(input, list);
      if (SUCCEEDED(context.GetListParameter(orn::rule::kComponentName, list)) && list.Size() > 0)
        input.component_name = list.At1(1).Utf8();
    }

    ORNBaseUnknown* design_object = object;
    const RuleAttributeReader reader = [design_object](const std::string& name,
                                                      bool instance) -> std::optional<std::string> {
      ORNUnicodeString value;
      if (FAILED(ORNEnsPLMServices::GetAttribute(design_object, ORNUnicodeString(name), value, instance)) ||
          value.IsEmpty())
        return std::nullopt;
      return value.Utf8();
    };
    RuleOutcome outcome;
    if (text_.text) {
      outcome = RunRuleSource(*text_.text, script_.display_name, input, reader);
    } else {
      outcome.error = text_.error;
    }
    if (!outcome.Ok()) {
      std::fprintf(stderr, "business rule failed: %s\n", outcome.error.c_str());
      return E_FAIL;
    }
    ORNListValORNUnicodeString values;
    values.Reserve(static_cast<int>(outcome.values.size()));
    for (std::string& v : outcome.values) values.Append(ORNUnicodeString(std::move(v)));
    if (own != nullptr) return own->Replace(orn::rule::kListAttributeValues, std::move(values));
    return context.SetListParameter(orn::rule::kListAttributeValues, values, true);
  }

  HRESULT Unnamed() const {
    std::fprintf(stderr, "%s: the rule was run without \"%s\"\n", script_.display_name.c_str(),
                 orn::rule::kListISOAttributeNames);
    return E_INVALIDARG;
  }

  RuleScript script_;
  ScriptText text_;
  std::shared_ptr<std::atomic<int>> held_;  // the count of rules made from the script found last
};

}  // namespace
}  // namespace filehost

HRESULT ORNEnsBusinessLogicFactory::GenerateEnsRuleContext(const ORNUnicodeString& rule_name,
                                                           ORNPtr<ORNIEnsRuleContext>& context) {
  context.Reset();
  filehost::Session* s = filehost::Session::Current();
  if (s == nullptr || filehost::Injected("ORNEnsBusinessLogicFactory::GenerateEnsRuleContext")) return E_FAIL;
  try {
    struct stat status {};
    bool asked = false;
    if (filehost::LocateRuleScript(*s, rule_name.Utf8(), status, asked) == nullptr) return E_FAIL;
    context = MakeObject<filehost::RuleContext>(rule_name);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface(const ORNUnicodeString& rule_name,
                                                                   ORNPtr<ORNIEnsComputationRule>& rule) {
  rule.Reset();
  filehost::Session* s = filehost::Session::Current();
  if (s == nullptr || filehost::Injected("ORNEnsBusinessLogicFactory::GetEnsComputationRuleInterface")) return E_FAIL;
  try {
    auto script = filehost::FindRuleScript(*s, rule_name.Utf8());
    if (!script) return E_FAIL;
    rule = MakeObject<filehost::LuaComputationRule>(std::move(*script));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
