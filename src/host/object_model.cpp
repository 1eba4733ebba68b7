// Dictionary, meta objects and extension resolution of the host's object model.
#include "host/object_model.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace {

struct Registration {
  const ORNMetaClass* class_meta;
  const ORNMetaClass* interface_meta;
  ORNBOAFactory factory;
  const ORNOMModule* module;
};

// Hashes and compares (late type, interface) keys, and finds one by views of
// its texts without making strings: a query asks the dictionary on every call.
struct KeyHash {
  using is_transparent = void;
  using View = std::pair<std::string_view, std::string_view>;
  static View Of(const std::pair<std::string, std::string>& k) { return {k.first, k.second}; }
  static View Of(const View& k) { return k; }
  template <class K>
  std::size_t operator()(const K& key) const {
    const View k = Of(key);
    const std::size_t a = std::hash<std::string_view>()(k.first);
    return a ^ (std::hash<std::string_view>()(k.second) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};
struct KeyEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return KeyHash::Of(a) == KeyHash::Of(b);
  }
};

// Module tables wait here until the dictionary is next consulted.
struct Dictionary {
  std::recursive_mutex mutex;
  std::vector<const ORNOMModule*> pending;
  std::vector<Registration> entries;  // registration order
  std::unordered_map<std::pair<std::string, std::string>, std::size_t, KeyHash, KeyEqual> index;
  const ORNOMModule* filling = nullptr;
  orn::QueryFilter filter;
};

// Dictionary and meta objects live until the process ends: module objects
// are destroyed during static destruction and still consult them.
Dictionary& Dict() {
  static auto* d = new Dictionary;
  return *d;
}

struct MetaStore {
  std::map<std::string, std::unique_ptr<ORNMetaClass>, std::less<>> metas;
};

MetaStore& Metas() {
  static auto* s = new MetaStore;
  return *s;
}

std::atomic<long long> g_live{0};

}  // namespace

namespace orn {
std::size_t LiveObjectCount() { return static_cast<std::size_t>(g_live.load()); }
namespace detail {
void CountObject(int delta) { g_live += delta; }
}  // namespace detail
}  // namespace orn

ORNMetaClass::ORNMetaClass(std::string name, int kind, const ORNMetaClass* base, std::string late_type,
                           std::string framework, std::size_t instance_size)
    : name_(std::move(name)), kind_(kind), base_(base), late_type_(std::move(late_type)),
      framework_(std::move(framework)), instance_size_(instance_size) {}

bool ORNMetaClass::IsAKindOf(const ORNMetaClass* other) const {
  for (const ORNMetaClass* m = this; m != nullptr; m = m->base_)
    if (m == other) return true;
  return false;
}

std::mutex& om_guard() {
  static std::mutex m;
  return m;
}

ORNMetaClass* internal::fct_RetrieveMetaObject(const char* name, int kind, const ORNMetaClass* interface_meta,
                                               const char* late_type, const char* framework,
                                               std::size_t instance_size) {
  auto& store = Metas();
  auto it = store.metas.find(std::string_view(name));
  if (it != store.metas.end()) return it->second.get();
  auto meta = std::make_unique<ORNMetaClass>(name, kind, interface_meta, late_type ? late_type : "",
                                             framework ? framework : "", instance_size);
  return store.metas.emplace(name, std::move(meta)).first->second.get();
}

const ORNMetaClass* ORNInterfaceMeta(const ORNIID& iid) {
  std::lock_guard lock(om_guard());
  const std::string name(iid.name);
  return internal::fct_RetrieveMetaObject(name.c_str(), ORN_KIND_INTERFACE, nullptr, "", "", 0);
}

namespace {

template <class Make>
HRESULT CreateInstance(const ORNMetaClass* class_meta, const ORNIID& iid, Make make, ORNBaseUnknown** out) {
  if (out == nullptr || class_meta == nullptr) return E_INVALIDARG;
  *out = nullptr;
  ORNBaseUnknown* raw = nullptr;
  try {
    raw = make();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
  if (raw == nullptr) return E_OUTOFMEMORY;
  auto instance = ORNPtr<ORNBaseUnknown>::Adopt(raw);
  void* iface = nullptr;
  const HRESULT hr = instance->QueryInterface(iid, &iface);
  if (FAILED(hr) || iface == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  *out = static_cast<ORNBaseUnknown*>(iface);
  return S_OK;
}

}  // namespace

HRESULT ToCreateBOA(ORNBaseUnknown* /*extended*/, ORNBaseUnknown* /*outer*/, const ORNMetaClass* class_meta,
                    const ORNIID& iid, ORNBOAConstructor ctor, ORNBaseUnknown** out) {
  if (ctor == nullptr) return E_INVALIDARG;
  return CreateInstance(class_meta, iid, ctor, out);
}

HRESULT ToCreateBOA(ORNBaseUnknown* extended, ORNBaseUnknown* /*outer*/, const ORNMetaClass* class_meta,
                    const ORNIID& iid, ORNBOAExtensionConstructor ctor, ORNBaseUnknown** out) {
  if (ctor == nullptr) return E_INVALIDARG;
  return CreateInstance(class_meta, iid, [&] { return ctor(extended); }, out);
}

ORNOMModule::ORNOMModule(const char* name, const ORNOMEntry* first, const ORNOMEntry* last)
    : name_(name ? name : ""), first_(first), last_(last) {
  auto& d = Dict();
  std::lock_guard lock(d.mutex);
  d.pending.push_back(this);
}

ORNOMModule::~ORNOMModule() {
  // An unloaded module must not leave factories pointing into freed code.
  auto& d = Dict();
  std::lock_guard lock(d.mutex);
  d.pending.erase(std::remove(d.pending.begin(), d.pending.end(), this), d.pending.end());
  std::vector<Registration> kept;
  for (auto& r : d.entries)
    if (r.module != this) kept.push_back(r);
  d.entries = std::move(kept);
  d.index.clear();
  for (std::size_t i = 0; i < d.entries.size(); ++i)
    d.index[{d.entries[i].class_meta->GetLateType(), d.entries[i].interface_meta->GetName()}] = i;
}

namespace {

// Runs the entries of every waiting module table, in table order. An entry
// ends the table when it is null.
void FillPending(Dictionary& d) {
  while (!d.pending.empty()) {
    const ORNOMModule* module = d.pending.front();
    d.pending.erase(d.pending.begin());
    d.filling = module;
    for (const ORNOMEntry* e = module->FirstEntry(); e != module->LastEntry() && *e != nullptr; ++e) (*e)();
    d.filling = nullptr;
  }
}

}  // namespace

HRESULT ORNFillDictionary::Register(const ORNMetaClass* class_meta, const ORNMetaClass* interface_meta,
                                    ORNBOAFactory factory, void* /*second_function*/, int /*flag*/) {
  if (class_meta == nullptr || interface_meta == nullptr || factory == nullptr) return E_INVALIDARG;
  auto& d = Dict();
  std::lock_guard lock(d.mutex);
  if (d.filling == nullptr) FillPending(d);  // earlier tables keep their place
  auto key = std::make_pair(class_meta->GetLateType(), interface_meta->GetName());
  if (d.index.count(key) != 0) return E_FAIL;
  d.index.emplace(std::move(key), d.entries.size());
  d.entries.push_back({class_meta, interface_meta, factory, d.filling});
  return S_OK;
}

std::vector<orn::DictionaryEntry> orn::ListDictionary() {
  auto& d = Dict();
  std::lock_guard lock(d.mutex);
  FillPending(d);
  std::vector<DictionaryEntry> out;
  out.reserve(d.entries.size());
  for (const auto& r : d.entries)
    out.push_back({r.class_meta->GetName(), r.interface_meta->GetName(), r.class_meta->GetLateType(),
                   r.class_meta->GetFramework()});
  return out;
}

HRESULT orn::ResolveExtension(std::string_view late_type, const ORNIID& iid, ORNBaseUnknown* extended, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  ORNBOAFactory factory = nullptr;
  {
    auto& d = Dict();
    std::lock_guard lock(d.mutex);
    FillPending(d);
    if (d.filter && d.filter(late_type, iid.name)) return E_NOINTERFACE;
    auto it = d.index.find(KeyHash::View(late_type, iid.name));
    if (it == d.index.end()) return E_NOINTERFACE;
    factory = d.entries[it->second].factory;
  }
  ORNBaseUnknown* made = nullptr;
  const HRESULT hr = factory(extended, nullptr, &made);
  if (FAILED(hr)) return hr;
  if (made == nullptr) return E_NOINTERFACE;
  *out = made;
  return S_OK;
}

void orn::SetQueryFilter(QueryFilter filter) {
  auto& d = Dict();
  std::lock_guard lock(d.mutex);
  d.filter = std::move(filter);
}

bool orn::IsQueryRefused(std::string_view late_type, std::string_view iface) {
  auto& d = Dict();
  std::lock_guard lock(d.mutex);
  return d.filter && d.filter(late_type, iface);
}

HRESULT ORNObject::QueryInterface(const ORNIID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  if (iid == ORNBaseUnknown::IID) {
    *out = static_cast<ORNBaseUnknown*>(this);
    AddRef();
    return S_OK;
  }
  return orn::ResolveExtension(late_type_, iid, this, out);
}
