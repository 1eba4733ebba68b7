// The joints fixture (every kind of joint, flanged joints, weld parts) with
// records written by the old method into a string, and a run registry made
// of the parts a test names.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

#include "host/isogen.h"
#include "mapping/run_registry.h"
#include "records_fixture.h"

namespace records_test {

class WeldsFixture : public RecordsFixture {
 protected:
  std::string Project() const override { return PCFGEN_FIXTURES "/records/welds"; }
  void SetUp() override {
    RecordsFixture::SetUp();
    pcf::ThePcfOutput().old_write_method = true;
  }
  void TearDown() override {
    mapping::TheRunRegistry().Clear();
    RecordsFixture::TearDown();
  }
  // A run over the parts `ids`, in that order, with selection kind `kind`.
  void StartRun(std::initializer_list<const char*> ids, int kind = ORN_SELECTION_OBJECTS) {
    ORNListValORNBaseUnknown_var objects;
    for (const char* id : ids) objects.Append(Part(id));
    mapping::TheRunRegistry().Rebuild(objects, kind);
  }
  // What `write` writes into the old-method stream; its result in `hr`.
  template <class Write>
  std::string Written(Write&& write, HRESULT* hr = nullptr) {
    std::ostringstream stream;
    const HRESULT result = write(Sink(&stream));
    if (hr != nullptr) *hr = result;
    return stream.str();
  }
};

}  // namespace records_test
