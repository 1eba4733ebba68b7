// The generator as the PCF record writers meet it on design objects of late
// type "WPXOccurrence": only its attribute mapping service matters.
#pragma once

namespace pcf_test {

// Whether the stub hands out its mapping service (true unless a test says otherwise).
void SetStubMappingAvailable(bool available);

}  // namespace pcf_test
