#include "host/ptr.h"

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>
#include <vector>

#include "host/lists.h"

namespace {

class IOther : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(IOther);
};

// Behaves as a list that is empty and stays so: Count gives 0, Item refuses each index, and the
// two editing calls are not implemented.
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
  // Counts are compared with this starting value and not with zero, because other objects may be
  // alive in the process.
  const std::size_t base = orn::LiveObjectCount();
  {
    auto p = MakeObject<Probe>();
    EXPECT_EQ(orn::LiveObjectCount(), base + 1);
    ORNPtr<Probe> copy = p;
    // The move hands over the reference held by `copy` and leaves it empty. `p` and `moved` are
    // then the two holders.
    ORNPtr<Probe> moved = std::move(copy);
    EXPECT_FALSE(copy);
    p.Reset();
    EXPECT_EQ(orn::LiveObjectCount(), base + 1);  // `moved` still holds it
    // Detach gives up the pointer without releasing, so the object now lives on a reference that
    // no ORNPtr owns. Adopt must take it back, or the last count would be one too high.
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
// is_constructible being false rules out explicit construction as well as implicit conversion.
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
    // The expected address is reached by the same steps as the pointers took, from Probe to
    // ORNIStringList to ORNBaseUnknown.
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
  // A null object gives an empty pointer, just as a refused interface does.
  EXPECT_FALSE(Query<IOther>(static_cast<ORNBaseUnknown*>(nullptr)));
}


class IThird : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(IThird);
  virtual int Id() = 0;
};

// A class with two interfaces, as most host objects have.
class Twofold final : public orn::RefCounted, public IThird, public IOther {
 public:
  ORN_IMPLEMENT_UNKNOWN(IThird, IOther)
  int Id() override { return 2; }
};

TEST(ExactCast, FindsTheObjectFromAnyOfItsInterfacesAndNothingElse) {
  auto twofold = MakeObject<Twofold>();
  auto probe = MakeObject<Probe>();
  const ORNBaseUnknown* as_third = static_cast<IThird*>(twofold.Get());
  const ORNBaseUnknown* as_other = static_cast<IOther*>(twofold.Get());
  // A Twofold holds two ORNBaseUnknown parts, one for each interface. This check makes sure that
  // their addresses differ, so the casts below really start from two places.
  ASSERT_NE(static_cast<const void*>(as_third), static_cast<const void*>(as_other));
  EXPECT_EQ(orn::ExactCast<Twofold>(as_third), twofold.Get());
  EXPECT_EQ(orn::ExactCast<Twofold>(as_other), twofold.Get());
  // ExactCast answers null for an object of another class and for a null pointer.
  EXPECT_EQ(orn::ExactCast<Twofold>(static_cast<ORNIStringList*>(probe.Get())), nullptr);
  EXPECT_EQ(orn::ExactCast<Probe>(as_third), nullptr);
  EXPECT_EQ(orn::ExactCast<Probe>(nullptr), nullptr);
}

// Freed objects' memory is used again for the next object of its size, on
// whichever thread frees it.
TEST(ORNPtr, ObjectsMadeOnOneThreadAndReleasedOnAnother) {
  const std::size_t base = orn::LiveObjectCount();
  {
    std::vector<ORNPtr<Probe>> made;
    // `made` is filled by the maker thread and touched here after join, so the vector needs no
    // lock.
    std::thread maker([&made] {
      for (int i = 0; i < 100; ++i) made.push_back(MakeObject<Probe>());
      auto twofold = MakeObject<Twofold>();  // released here, at the thread's end
    });
    maker.join();
    EXPECT_EQ(orn::LiveObjectCount(), base + 100);
    // Releases 90 of the 100 probes on this thread, though another thread made them. The 200
    // objects of the other class follow while 10 probes are still alive.
    made.resize(10);
    std::vector<ORNPtr<Twofold>> again;
    for (int i = 0; i < 200; ++i) again.push_back(MakeObject<Twofold>());
    for (auto& t : again) EXPECT_EQ(t->Id(), 2);
    // The lambda owns the vector after the move, and must be mutable to clear it. The objects made
    // here are thus released on the releaser thread.
    std::thread releaser([moved = std::move(again)]() mutable { moved.clear(); });
    releaser.join();
  }
  EXPECT_EQ(orn::LiveObjectCount(), base);
}

}  // namespace

namespace {

// Long lists are searched through an index: it follows every change of the list.
TEST(ORNListVal1, LocatePointerFollowsTheList) {
  const std::size_t base = orn::LiveObjectCount();
  {
    std::vector<ORNPtr<ORNBaseUnknown>> objects;
    for (int i = 0; i < 40; ++i) objects.push_back(ORNPtr<ORNBaseUnknown>(MakeObject<Probe>()));
    // The same steps run on a short and a long list, so both ways of searching must give the same
    // positions.
    for (const std::size_t size : {std::size_t{5}, std::size_t{40}}) {
      ORNListValORNBaseUnknown_var list;
      // The last object is left out at first, so looking it up gives 0, the answer for "not in the
      // list". Positions count from 1: objects[2] is found at 3.
      for (std::size_t i = 0; i < size - 1; ++i) list.Append(objects[i]);
      const ORNBaseUnknown* last = objects[size - 1].Get();
      EXPECT_EQ(list.LocatePointer(objects[2].Get()), 3);
      EXPECT_EQ(list.LocatePointer(last), 0);
      list.Append(objects[size - 1]);
      EXPECT_EQ(list.LocatePointer(last), static_cast<int>(size));
      list.Append(objects[2]);  // the first of two wins
      EXPECT_EQ(list.LocatePointer(objects[2].Get()), 3);
      // Overwrites the first of the two places of objects[2]. With size 5 it is now found at 6,
      // its second place, while the last object stands at 3 and 5 and answers 3.
      list.At1(3) = objects[size - 1];
      EXPECT_EQ(list.LocatePointer(objects[2].Get()), static_cast<int>(size) + 1);
      EXPECT_EQ(list.LocatePointer(last), 3);
      ORNListValORNBaseUnknown_var copy = list;
      // The copy was taken before this and must keep its own elements and positions when the
      // original is emptied.
      list.RemoveAll();
      EXPECT_EQ(list.LocatePointer(last), 0);
      EXPECT_EQ(copy.LocatePointer(last), 3);
      ORNListValORNBaseUnknown_var moved = std::move(copy);
      EXPECT_EQ(moved.LocatePointer(objects[1].Get()), 2);
    }
  }
  EXPECT_EQ(orn::LiveObjectCount(), base);
}

}  // namespace
