// Loads the real module library the way the pcfgen command does.
#include <gtest/gtest.h>

#include "filehost/runtime/module_loader.h"
#include "host/isogen.h"
#include "host/object_model.h"
#include "host/piping_mapping.h"

namespace {

// Follows the class dictionary through the life of the built module library: its entries appear on
// loading, answer queries while the library is held, and are gone once the handle is released.
// ModuleEntries narrows the host's dictionary to the module's framework, so classes registered
// under other frameworks do not disturb the checks. The first expectation needs a process in which
// nothing else has registered these classes. A path that cannot be loaded has to come back as a
// failed result with a text, not as a crash.
std::vector<orn::DictionaryEntry> ModuleEntries() {
  std::vector<orn::DictionaryEntry> out;
  for (auto& e : orn::ListDictionary())
    if (e.framework == "ORNEns3DLayout") out.push_back(e);
  return out;
}

TEST(SharedModule, LoadingRegistersTheClassesAndUnloadingRemovesThem) {
  EXPECT_TRUE(ModuleEntries().empty());
  std::string error;
  auto module = filehost::LoadedModule::Load(PCFGEN_MODULE_PATH, error);
  ASSERT_TRUE(module) << error;
  // One factory per class, as `nm -D` lists them.
  for (const char* factory : {"CreateBOAORNICluISOAttributeMappingORNEPipISOAttributeMapping",
                              "CreateBOAORNICluISOBoltAttributeValuesORNEPipISOBoltAttributeValues",
                              "CreateBOAORNICluISOBoltMappingORNEPipISOBoltMapping",
                              "CreateBOAORNICluISOEndStyleMappingORNEPipISOEndStyleMapping",
                              "CreateBOAORNICluISOMessageMappingORNEPipISOMessageMapping",
                              "CreateBOAORNICluISOUnitMappingORNEPipISOUnitMapping",
                              "CreateBOAORNICluISOWeldAttributeValuesORNEPipISOWeldAttributeValues",
                              "CreateBOAORNICluISOWeldMappingORNEPipISOWeldMapping",
                              "CreateBOAORNICluSpecificationValuesORNEPipSpecificationValues",
                              "CreateBOAORNICluPipeDimensionRuleORNEPipeDimensionRule",
                              "CreateBOAORNIL3dISOGenCreateORNL3dISOGenCreate",
                              "CreateBOAORNIL3dISOGenCreateComponentORNL3dISOGenCreateComponent"})
    EXPECT_NE(module->Symbol(factory), nullptr) << factory;
  // Nothing but the factories is exported.
  EXPECT_EQ(module->Symbol("_ZN10generation15TheRunRegistryEv"), nullptr);

  const auto entries = ModuleEntries();
  // Asserted rather than expected, because front() on an empty vector is undefined.
  ASSERT_EQ(entries.size(), 12u);
  EXPECT_EQ(entries.front().class_name, "ORNEPipISOAttributeMapping");
  {
    // Both pointers must die at the end of this block. Their objects run code from the library, so
    // a release after module.reset() could call into code that is no longer mapped.
    auto generator = QueryOnTransient<ORNIL3dISOGenCreate>(ORN_OCCURRENCE_LATE_TYPE);
    ASSERT_TRUE(generator);
    ORNPtr<ORNICluISOAttributeMapping> mapping;
    EXPECT_EQ(generator->GetAttributeMapping(mapping.Put()), S_OK);
    EXPECT_TRUE(mapping);
  }
  module.reset();
  EXPECT_TRUE(ModuleEntries().empty());
  EXPECT_FALSE(QueryOnTransient<ORNIL3dISOGenCreate>(ORN_OCCURRENCE_LATE_TYPE));
}

TEST(SharedModule, MissingLibraryIsAClearError) {
  std::string error;
  // Only the path is looked for, so the rest of the message may be reworded freely.
  EXPECT_FALSE(filehost::LoadedModule::Load("/nonexistent/libpcfgen_module.so", error));
  EXPECT_NE(error.find("/nonexistent/libpcfgen_module.so"), std::string::npos);
}

}  // namespace
