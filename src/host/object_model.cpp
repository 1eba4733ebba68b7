// Dictionary, meta objects and extension resolution of the host's object model.
#include "host/object_model.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "host/startup_tls.h"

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
  // Changes whenever what a query may find changes (a table waiting, a class
  // registered or gone), so that answers remembered under another value are stale.
  std::atomic<std::uint64_t> version{1};
  // The filter queries consult without taking the mutex. A filter replaced
  // is kept, as a query on another thread may still be calling it.
  std::atomic<const orn::QueryFilter*> filter{nullptr};
  std::vector<std::unique_ptr<orn::QueryFilter>> filters;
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

}  // namespace

namespace orn {
namespace detail {
std::atomic<long long> g_live_objects{0};
}  // namespace detail
std::size_t LiveObjectCount() { return static_cast<std::size_t>(detail::g_live_objects.load()); }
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
  d.version.fetch_add(1);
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
  d.version.fetch_add(1);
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
  d.version.fetch_add(1);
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

namespace {

// The factory a query found, remembered by the thread that asked: every
// table lookup of the module queries a fresh transient object, and hashing
// both texts under the dictionary's lock cost more than the rest of the
// query. Placed by the identifier's address (identifiers are constants) and
// held with both texts, so that an identifier built elsewhere, or text now
// at an address that held another, is looked up anew.
struct Answer {
  std::uint64_t version = 0;
  const char* iid = nullptr;
  std::size_t iid_size = 0;
  std::size_t late_size = 0;
  char iid_text[48] = {};
  char late[40] = {};
  ORNBOAFactory factory = nullptr;  // null: nothing extends the late type with the interface
};
constexpr std::size_t kAnswerSlots = 64;
ORN_STARTUP_TLS thread_local Answer t_answers[kAnswerSlots];

Answer& SlotOf(Answer* answers, std::string_view late_type, const ORNIID& iid) {
  const auto first = static_cast<unsigned char>(late_type.empty() ? 0 : late_type.front());
  const auto last = static_cast<unsigned char>(late_type.empty() ? 0 : late_type.back());
  const std::uint64_t key = (reinterpret_cast<std::uintptr_t>(iid.name.data()) >> 3) ^ (late_type.size() << 20) ^
                            (std::uint64_t{first} << 28) ^ (std::uint64_t{last} << 36);
  return answers[(key * 0x9e3779b97f4a7c15ULL) >> 58];
}

bool SameWord(const char* a, const char* b) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x == y;
}

// The texts are a few words long: compared a word at a time, the last word
// overlapping the one before.
bool SameText(const char* kept, std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n < 8) return n == 0 || std::memcmp(kept, p, n) == 0;
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (!SameWord(kept + i, p + i)) return false;
  return SameWord(kept + n - 8, p + n - 8);
}

bool Holds(const Answer& a, std::uint64_t version, std::string_view late_type, const ORNIID& iid) {
  return a.version == version && a.iid == iid.name.data() && a.iid_size == iid.name.size() &&
         a.late_size == late_type.size() && SameText(a.late, late_type) && SameText(a.iid_text, iid.name);
}

bool Refused(const Dictionary& d, std::string_view late_type, std::string_view iface) {
  const orn::QueryFilter* filter = d.filter.load(std::memory_order_acquire);
  return filter != nullptr && (*filter)(late_type, iface);
}

}  // namespace

HRESULT orn::ResolveExtension(std::string_view late_type, const ORNIID& iid, ORNBaseUnknown* extended, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  auto& d = Dict();
  ORNBOAFactory factory = nullptr;
  // The thread's table found once: in a shared library each reach of a
  // thread_local is a call.
  Answer& slot = SlotOf(t_answers, late_type, iid);
  if (Holds(slot, d.version.load(std::memory_order_acquire), late_type, iid)) {
    factory = slot.factory;
  } else {
    std::lock_guard lock(d.mutex);
    FillPending(d);
    auto it = d.index.find(KeyHash::View(late_type, iid.name));
    if (it != d.index.end()) factory = d.entries[it->second].factory;
    if (late_type.size() <= sizeof slot.late && iid.name.size() <= sizeof slot.iid_text) {
      slot.version = d.version.load();
      slot.iid = iid.name.data();
      slot.iid_size = iid.name.size();
      slot.late_size = late_type.size();
      if (!late_type.empty()) std::memcpy(slot.late, late_type.data(), late_type.size());
      if (!iid.name.empty()) std::memcpy(slot.iid_text, iid.name.data(), iid.name.size());
      slot.factory = factory;
    }
  }
  // Asked on every query, remembered answer or not: the filter is never remembered.
  if (Refused(d, late_type, iid.name) || factory == nullptr) return E_NOINTERFACE;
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
  if (!filter) {
    d.filter.store(nullptr, std::memory_order_release);
    return;
  }
  d.filters.push_back(std::make_unique<QueryFilter>(std::move(filter)));
  d.filter.store(d.filters.back().get(), std::memory_order_release);
}

bool orn::IsQueryRefused(std::string_view late_type, std::string_view iface) {
  return Refused(Dict(), late_type, iface);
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
