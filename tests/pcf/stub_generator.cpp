// A stub generator registered for "WPXOccurrence" in the PCF tests, which
// link the PCF writers without the real generator.
#include "stub_generator.h"

#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"
#include "mapping/iso_attribute_mapping.h"

namespace {

// Shared by every stub instance and read on each GetAttributeMapping call, so a change also
// reaches generators already created. Nothing here sets it back: a test that turns it off has to
// turn it on again.
bool g_mapping_available = true;

class StubGenerator final : public orn::RefCounted, public ORNIL3dISOGenCreate {
 public:
  ORN_IMPLEMENT_UNKNOWN(ORNIL3dISOGenCreate)

  HRESULT SetInputObjects(ORNBaseUnknown*, const ORNListValORNBaseUnknown_var&, ORNBaseUnknown*,
                          ORNBaseUnknown*) override {
    return E_NOTIMPL;
  }
  HRESULT GetAttributeMapping(ORNICluISOAttributeMapping** mapping) override {
    // Returns before *mapping is written, so a caller must go by the HRESULT. On success Detach
    // gives up the smart pointer's reference, which the caller then owns.
    if (!g_mapping_available) return E_FAIL;
    *mapping = MakeObject<ORNEPipISOAttributeMapping>().Detach();
    return S_OK;
  }
  HRESULT GenerateIsometrics(bool*, bool*, ORNUnicodeString&, bool, int, bool*, bool*) override { return E_NOTIMPL; }
  HRESULT GeneratePCF(const ORNUnicodeString&, const ORNUnicodeString&, ORNUnicodeString&, bool*) override {
    return E_NOTIMPL;
  }
  HRESULT RunISOGen(const ORNUnicodeString&, const ORNUnicodeString&, const ORNUnicodeString&,
                    const ORNUnicodeString&, const ORNUnicodeString&, const ORNUnicodeString&,
                    const ORNUnicodeString&, ORNUnicodeString&, ORNListValORNUnicodeString&) override {
    return E_NOTIMPL;
  }
  HRESULT ImportISOGenDrawings(const ORNUnicodeString&, const ORNListValORNUnicodeString&, ORNUnicodeString&, bool*,
                               bool*) override {
    return E_NOTIMPL;
  }

  static const ORNMetaClass* Meta() {
    // Built on the first call and shared after it. ORNInterfaceMeta runs before the lock is taken;
    // only the retrieval runs under om_guard.
    static const ORNMetaClass* meta = [] {
      const ORNMetaClass* iface = ORNInterfaceMeta(ORNIL3dISOGenCreate::IID);
      std::lock_guard lock(om_guard());
      return internal::fct_RetrieveMetaObject("PcfTestGenerator", ORN_KIND_EXTENSION, iface, ORN_OCCURRENCE_LATE_TYPE,
                                              "PcfTest", sizeof(StubGenerator));
    }();
    return meta;
  }
  // The cast picks the interface's base subobject before the pointer becomes an ORNBaseUnknown.
  static ORNBaseUnknown* Construct() { return static_cast<ORNIL3dISOGenCreate*>(new StubGenerator()); }
};

HRESULT CreateStubGenerator(ORNBaseUnknown* extended, ORNBaseUnknown* outer, ORNBaseUnknown** out) {
  return ToCreateBOA(extended, outer, StubGenerator::Meta(), ORNIL3dISOGenCreate::IID, &StubGenerator::Construct,
                     out);
}

// Declared ahead because of a cycle: kEntries names this function, g_module is built from
// kEntries, and the function returns g_module.
ORNOMModule* RegisterStubGenerator();
const ORNOMEntry kEntries[] = {RegisterStubGenerator, nullptr};
// The end pointer lies one past the closing nullptr, so the 2 counts it too; another entry would
// make it 3.
ORNOMModule g_module("PcfTestModule", kEntries, kEntries + 2);
ORNOMModule* RegisterStubGenerator() {
  (void)ORNFillDictionary::Register(StubGenerator::Meta(), ORNInterfaceMeta(ORNIL3dISOGenCreate::IID),
                                    CreateStubGenerator, nullptr, 1);
  return &g_module;
}

}  // namespace

void pcf_test::SetStubMappingAvailable(bool available) { g_mapping_available = available; }
