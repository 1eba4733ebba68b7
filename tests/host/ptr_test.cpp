#include "host/ptr.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "host/lists.h"

namespace {

class IOther : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(IOther);
};

class Probe final : public orn::RefCounted, public ORNIStringList {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNIStringList)
  HRESULT Count(unsigned int* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT Item(unsigned int, ORNUnicodeString*) override { return E_INVALIDARG; }
  HRESULT Add(unsigned int, const ORNUnicodeString&) override { return E_NOTIMPL; }
  HRESULT Remove(const ORNUnicodeString&) override { return E_NOTIMPL; }
};

TEST(ORNPtr, AdoptSharesAndReleasesCounts) {
  const std::size_t base = orn::LiveObjectCount();
  {
    auto p = MakeObject<Probe>();
    EXPECT_EQ(orn::LiveObjectCount(), base + 1);
    ORNPtr<Probe> copy = p;
    ORNPtr<Probe> moved = std::move(copy);
    EXPECT_FALSE(copy);
    p.Reset();
    EXPECT_EQ(orn::LiveObjectCount(), base + 1);  // `moved` still holds it
    Probe* raw = moved.Detach();
    EXPECT_EQ(orn::LiveObjectCount(), base + 1);
    auto back = ORNPtr<Probe>::Adopt(raw);
  }
  EXPECT_EQ(orn::LiveObjectCount(), base);
}

// An ORNPtr converts towards a base interface only; between unrelated
// interfaces, or from a base down, the compiler refuses and Query is the way.
static_assert(std::is_constructible_v<ORNPtr<ORNBaseUnknown>, const ORNPtr<ORNIStringList>&>);
static_assert(std::is_convertible_v<ORNPtr<Probe>, ORNPtr<ORNIStringList>>);
static_assert(!std::is_constructible_v<ORNPtr<IOther>, const ORNPtr<ORNIStringList>&>);
static_assert(!std::is_constructible_v<ORNPtr<ORNIStringList>, const ORNPtr<IOther>&>);
static_assert(!std::is_constructible_v<ORNPtr<ORNIStringList>, const ORNPtr<ORNBaseUnknown>&>);
static_assert(!std::is_constructible_v<ORNPtr<Probe>, const ORNPtr<ORNIStringList>&>);

TEST(ORNPtr, ConvertsTowardsABaseSharingTheCount) {
  const std::size_t base = orn::LiveObjectCount();
  {
    auto probe = MakeObject<Probe>();
    ORNPtr<ORNIStringList> list = probe;
    ORNPtr<ORNBaseUnknown> unknown = list;
    EXPECT_EQ(unknown.Get(), static_cast<ORNBaseUnknown*>(static_cast<ORNIStringList*>(probe.Get())));
    probe.Reset();
    list.Reset();
    EXPECT_EQ(orn::LiveObjectCount(), base + 1);  // `unknown` still holds it
  }
  EXPECT_EQ(orn::LiveObjectCount(), base);
}

TEST(ORNPtr, QueryReturnsEmptyOnRefusal) {
  auto p = MakeObject<Probe>();
  EXPECT_TRUE(Query<ORNIStringList>(p));
  EXPECT_TRUE(Query<ORNBaseUnknown>(p));
  EXPECT_FALSE(Query<IOther>(p));
  EXPECT_FALSE(Query<IOther>(static_cast<ORNBaseUnknown*>(nullptr)));
}

}  // namespace
