// The listed ports of a component and their geometry in host millimetres,
// read the way the component geometry service reads them.
#pragma once

#include "host/geometry.h"
#include "host/lists.h"

namespace geometry {

// Operations that work on ports take at most this many.
inline constexpr int kMaxPorts = 6;

class ComponentPorts {
 public:
  // Lists the ports of `component` for its type name; E_FAIL when the
  // component has no type name, no port list or no navigation occurrence.
  HRESULT Read(ORNBaseUnknown* component);
  // The same with the host's list of connection ports (ListPortsOfKind).
  HRESULT ReadConnectionPorts(ORNBaseUnknown* component);

  int Count() const { return ports_.Size(); }
  // Port `i` (1-based); E_FAIL for a null listed port.
  HRESULT Position(int i, ORNMathPoint& position) const;
  HRESULT Direction(int i, ORNMathDirection& direction) const;
  HRESULT Alignment(int i, ORNMathDirection& alignment) const;
  ORNBaseUnknown* Port(int i) const { return ports_.At1(i).Get(); }

 private:
  // The component's type name and port list; E_FAIL without them.
  HRESULT Prepare(ORNBaseUnknown* component, ORNUnicodeString& type_name, ORNPtr<ORNIEnsPorts>& listed);

  ORNBaseUnknown* component_ = nullptr;
  ORNPtr<ORNIPLMNavOccurrence> occurrence_;
  ORNListValORNBaseUnknown_var ports_;
};

}  // namespace geometry
