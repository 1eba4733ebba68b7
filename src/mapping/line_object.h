// The logical line and the pipeline of a design object, as the header, the
// connection references and the record writers reach them.
#pragma once

#include "host/ptr.h"
#include "host/result.h"

namespace mapping {

// The logical line of `object` (seen in `context`, or in itself when null).
// E_INVALIDARG without object, E_FAIL when it is not groupable or has no
// group, E_UNEXPECTED without a preference object. S_OK may leave `line` empty.
HRESULT GetLineObject(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNPtr<ORNBaseUnknown>& line);

enum class PipelineSearch {
  Unavailable,  // no occurrence services, or no groupable occurrence: nothing to say
  NoGroup,      // the occurrence belongs to no group
  Found,        // `pipeline` holds the first group (empty when the host gave a null one)
};

// The pipeline that groups `object`: the first group of its occurrence in `context`.
PipelineSearch FindPipeline(ORNBaseUnknown* object, ORNBaseUnknown* context, ORNPtr<ORNBaseUnknown>& pipeline);

}  // namespace mapping
