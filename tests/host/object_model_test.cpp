// A small test extension registered the way a plug-in module does it.
#include "host/object_model.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

class IGreeter : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(IGreeter);
  virtual int Answer() = 0;
};

// Counts how often GreeterImpl's meta object is stored. It is constant-initialised, so it is ready
// even when registration runs during static initialisation.
std::atomic<int> g_meta_creations{0};

class GreeterImpl final : public orn::RefCounted, public IGreeter {
 public:
  ORN_IMPLEMENT_UNKNOWN(IGreeter)
  int Answer() override { return 42; }

  // Returns the one meta object of the class, made on first use by double-checked locking: a quick
  // load without the lock, then a second check under om_guard before anything is created.
  static const ORNMetaClass* MetaObject() {
    static std::atomic<const ORNMetaClass*> meta{nullptr};
    if (const ORNMetaClass* m = meta.load(std::memory_order_acquire)) return m;
    const ORNMetaClass* iface = ORNInterfaceMeta(IGreeter::IID);
    std::lock_guard lock(om_guard());
    // A thread that waited for the lock finds the pointer already set here. Without this second
    // check it would store and count again.
    if (meta.load() == nullptr) {
      ++g_meta_creations;
      // The release store pairs with the acquire load above, so a thread that sees the pointer
      // also sees the finished meta object.
      meta.store(internal::fct_RetrieveMetaObject("GreeterImpl", ORN_KIND_EXTENSION, iface, "TestLateType",
                                                  "TestFramework", sizeof(GreeterImpl)),
                 std::memory_order_release);
    }
    return meta.load();
  }
  // The cast picks the ORNBaseUnknown that belongs to IGreeter. The new object is handed over as a
  // raw pointer, so the caller takes charge of it.
  static ORNBaseUnknown* Construct() { return static_cast<IGreeter*>(new GreeterImpl); }
};

// The creation function put in the dictionary for the pair GreeterImpl and IGreeter. It leaves the
// work to ToCreateBOA and supplies the class's meta object, the interface identifier and the
// constructor function.
extern "C" HRESULT CreateBOAIGreeterGreeterImpl(ORNBaseUnknown* extended, ORNBaseUnknown* outer,
                                                 ORNBaseUnknown** out) {
  return ToCreateBOA(extended, outer, GreeterImpl::MetaObject(), IGreeter::IID, &GreeterImpl::Construct, out);
}

// Declared ahead because the table needs the function's address, while the function returns the
// address of the module built from that table.
ORNOMModule* RegisterGreeter();
const ORNOMEntry kTable[] = {&RegisterGreeter, nullptr};
// The end pointer is one past the null entry, so the range handed over holds two elements. The
// object is built during static initialisation, and the tests use GreeterImpl without a set-up
// call of their own.
ORNOMModule g_module("TestModule", kTable, kTable + 2);

ORNOMModule* RegisterGreeter() {
  ORNFillDictionary::Register(GreeterImpl::MetaObject(), ORNInterfaceMeta(IGreeter::IID),
                              &CreateBOAIGreeterGreeterImpl, nullptr, 1);
  return &g_module;
}

TEST(ObjectModel, ModuleTableIsRegisteredInOrder) {
  // The dictionary is shared by the whole process, so the count of one also requires that a test
  // which loads another module unloads it again.
  const auto entries = orn::ListDictionary();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].class_name, "GreeterImpl");
  EXPECT_EQ(entries[0].interface_name, "IGreeter");
  EXPECT_EQ(entries[0].late_type, "TestLateType");
  EXPECT_EQ(entries[0].framework, "TestFramework");
}

TEST(ObjectModel, QueryOnLateTypeIsAnsweredByTheRegisteredClass) {
  // The query names just a late type and an interface. The answer 42 shows that a GreeterImpl was
  // built behind it.
  auto greeter = QueryOnTransient<IGreeter>("TestLateType");
  ASSERT_TRUE(greeter);
  EXPECT_EQ(greeter->Answer(), 42);
  EXPECT_FALSE(QueryOnTransient<IGreeter>("OtherLateType"));
}

TEST(ObjectModel, SecondRegistrationOfTheSameExtensionIsRefused) {
  // The same class and interface as in RegisterGreeter: the second call fails and adds no entry.
  EXPECT_EQ(ORNFillDictionary::Register(GreeterImpl::MetaObject(), ORNInterfaceMeta(IGreeter::IID),
                                        &CreateBOAIGreeterGreeterImpl, nullptr, 1),
            E_FAIL);
  EXPECT_EQ(orn::ListDictionary().size(), 1u);
}

TEST(ObjectModel, QueryFilterRefusesChosenInterface) {
  // The filter returns true to refuse a query. It stays set until replaced, so each test that sets
  // one clears it with nullptr, or later queries for IGreeter would fail too.
  orn::SetQueryFilter([](std::string_view late, std::string_view iface) {
    return late == "TestLateType" && iface == "IGreeter";
  });
  EXPECT_FALSE(QueryOnTransient<IGreeter>("TestLateType"));
  orn::SetQueryFilter(nullptr);
  EXPECT_TRUE(QueryOnTransient<IGreeter>("TestLateType"));
}

TEST(ObjectModel, FilterSetAfterAQueryWasAnsweredStillRefuses) {
  // This successful query comes first on purpose: an answer remembered from it must not get past a
  // filter set afterwards, nor may the refusal outlast the filter.
  ASSERT_TRUE(QueryOnTransient<IGreeter>("TestLateType"));
  orn::SetQueryFilter([](std::string_view, std::string_view iface) { return iface == "IGreeter"; });
  EXPECT_FALSE(QueryOnTransient<IGreeter>("TestLateType"));
  orn::SetQueryFilter(nullptr);
  EXPECT_TRUE(QueryOnTransient<IGreeter>("TestLateType"));
}

// A module loaded later: its class extends a late type of its own.
const ORNMetaClass* LaterGreeterMeta() {
  const ORNMetaClass* iface = ORNInterfaceMeta(IGreeter::IID);
  std::lock_guard lock(om_guard());
  // The meta object carries its own name and late type, but the objects behind it are plain
  // GreeterImpl, hence the size given here and the shared Construct function.
  return internal::fct_RetrieveMetaObject("LaterGreeter", ORN_KIND_EXTENSION, iface, "LaterLateType",
                                          "TestFramework", sizeof(GreeterImpl));
}
HRESULT CreateLaterGreeter(ORNBaseUnknown* extended, ORNBaseUnknown* outer, ORNBaseUnknown** out) {
  return ToCreateBOA(extended, outer, LaterGreeterMeta(), IGreeter::IID, &GreeterImpl::Construct, out);
}
ORNOMModule* RegisterLaterGreeter();
const ORNOMEntry kLaterTable[] = {&RegisterLaterGreeter, nullptr};
// Stays null until the test has built its module, and is set back to null once the module is
// destroyed.
ORNOMModule* g_later_module = nullptr;
ORNOMModule* RegisterLaterGreeter() {
  ORNFillDictionary::Register(LaterGreeterMeta(), ORNInterfaceMeta(IGreeter::IID), &CreateLaterGreeter, nullptr, 1);
  return g_later_module;
}

TEST(ObjectModel, QueriesFollowModulesLoadedAndUnloadedAfterThem) {
  // The refusals are asked for before the module exists, so that a remembered "no" would show up
  // as a failure after loading.
  EXPECT_FALSE(QueryOnTransient<IGreeter>("LaterLateType"));
  EXPECT_FALSE(QueryOnTransient<IGreeter>("LaterLateType"));  // asked again, answered the same
  // Held by a unique_ptr so that the test can end the module's life in the middle of the run.
  auto module = std::make_unique<ORNOMModule>("LaterModule", kLaterTable, kLaterTable + 2);
  g_later_module = module.get();
  auto greeter = QueryOnTransient<IGreeter>("LaterLateType");
  ASSERT_TRUE(greeter);
  EXPECT_EQ(greeter->Answer(), 42);
  EXPECT_TRUE(QueryOnTransient<IGreeter>("TestLateType"));
  // Destroying the module withdraws what its table registered and nothing else: LaterLateType is
  // refused again, TestLateType still answers, and the dictionary is back to one entry.
  module.reset();
  g_later_module = nullptr;
  EXPECT_FALSE(QueryOnTransient<IGreeter>("LaterLateType"));
  EXPECT_TRUE(QueryOnTransient<IGreeter>("TestLateType"));
  EXPECT_EQ(orn::ListDictionary().size(), 1u);
}

// Identifiers are compared by text: one defined elsewhere, at another address, finds the class too.
TEST(ObjectModel, AnIdentifierAtAnotherAddressFindsTheSameClass) {
  // The string keeps its own copy of the characters, so the identifier built from it points to
  // other memory than IGreeter::IID.
  const std::string name = "IGreeter";
  ORNPtr<ORNBaseUnknown> object = MakeObject<ORNObject>("TestLateType");
  void* out = nullptr;
  ASSERT_EQ(object->QueryInterface(ORNIID{name}, &out), S_OK);
  // QueryInterface hands out a counted reference as a void pointer. It must be cast to exactly the
  // interface asked for, and Adopt takes over that reference without adding one.
  auto greeter = ORNPtr<IGreeter>::Adopt(static_cast<IGreeter*>(out));
  EXPECT_EQ(greeter->Answer(), 42);
}

// An identifier whose text changed in place is asked anew, not answered as before.
TEST(ObjectModel, AnIdentifierRewrittenInPlaceIsAskedAnew) {
  char name[] = "IGreeter";
  ORNPtr<ORNBaseUnknown> object = MakeObject<ORNObject>("TestLateType");
  void* out = nullptr;
  ASSERT_EQ(object->QueryInterface(ORNIID{name}, &out), S_OK);
  // Adopting and resetting at once gives back the reference from the first query, before `out` is
  // used again.
  ORNPtr<IGreeter>::Adopt(static_cast<IGreeter*>(out)).Reset();
  name[7] = 's';  // "IGreetes": the same length at the same address
  EXPECT_EQ(object->QueryInterface(ORNIID{name}, &out), E_NOINTERFACE);
  // `out` still held the old pointer before this call, so a refusal must overwrite it with null.
  EXPECT_EQ(out, nullptr);
}

TEST(ObjectModel, MetaObjectIsCreatedOnceUnderConcurrentFirstUse) {
  // fct_RetrieveMetaObject keeps one meta object per name; the class's own
  // variable must also be written once however many threads race for it.
  std::vector<std::thread> threads;
  // Each thread writes its own slot and the vector is not resized meanwhile, so no lock is needed.
  // The slots are read after the joins.
  std::vector<const ORNMetaClass*> seen(8, nullptr);
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = GreeterImpl::MetaObject(); });
  for (auto& t : threads) t.join();
  for (const auto* m : seen) EXPECT_EQ(m, seen[0]);
  EXPECT_EQ(g_meta_creations.load(), 1);
  // The relation runs one way: the extension is a kind of its interface, the interface is no kind
  // of the extension.
  EXPECT_TRUE(seen[0]->IsAKindOf(ORNInterfaceMeta(IGreeter::IID)));
  EXPECT_FALSE(ORNInterfaceMeta(IGreeter::IID)->IsAKindOf(seen[0]));
}

TEST(ObjectModel, MetaObjectsOfInterfacesAreSharedByName) {
  EXPECT_EQ(ORNInterfaceMeta(IGreeter::IID), ORNInterfaceMeta(ORNIID{"IGreeter"}));
}

}  // namespace
