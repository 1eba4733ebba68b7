// Where a writer's lines go and the units they are written in: the run makes
// one and hands it down to every writer, as a raw_ostream is handed down.
#pragma once

#include <iosfwd>
#include <string_view>

#include "host/result.h"
#include "output/pcf_output.h"
#include "output/run_units.h"

namespace pcf {

class PcfSink {
 public:
  // `stream` is the old-method PCF stream, null with the new method. Both
  // `output` and `units` outlive the sink.
  PcfSink(PcfOutput& output, std::ostream* stream, const RunUnits& units)
      : output_(&output), stream_(stream), units_(&units) {}

  // E_INVALIDARG when the old method has no stream: writers test this first
  // and then write nothing.
  HRESULT Check() const { return output_->old_write_method && stream_ == nullptr ? E_INVALIDARG : S_OK; }
  const RunUnits& Units() const { return *units_; }
  bool Metric() const { return units_->metric; }
  std::ostream* Stream() const { return stream_; }
  PcfOutput& Output() const { return *output_; }

  // Failures stay with the PCF output until the PCF is closed
  // (PcfOutput::ClosePcfFile).
  void Write(std::string_view bytes) const { (void)output_->WritePcf(bytes, stream_); }

 private:
  PcfOutput* output_;
  std::ostream* stream_;
  const RunUnits* units_;
};

}  // namespace pcf
