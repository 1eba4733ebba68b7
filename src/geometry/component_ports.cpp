// Reading a component's ports through the host's port data and port geometry.
#include "geometry/component_ports.h"

#include "host/design.h"
#include "host/drafting.h"

namespace geometry {

// The component is kept as a plain pointer that Direction uses later, so it must outlive this
// object. The old list is emptied first, so a failure here leaves a count of 0 rather than the
// previous component's ports.
HRESULT ComponentPorts::Prepare(ORNBaseUnknown* component, ORNUnicodeString& type_name,
                                ORNPtr<ORNIEnsPorts>& listed) {
  component_ = component;
  ports_.RemoveAll();
  auto object = Query<ORNIEnsObject>(component);
  if (!object) return E_FAIL;
  if (FAILED(object->GetTypeName(&type_name)) || type_name.IsEmpty()) return E_FAIL;
  listed = Query<ORNIEnsPorts>(component);
  if (!listed) return E_FAIL;
  // Position and Alignment need this occurrence to place a port, so a component without one is
  // refused before its ports are listed.
  occurrence_ = Query<ORNIPLMNavOccurrence>(component);
  return occurrence_ ? S_OK : E_FAIL;
}

HRESULT ComponentPorts::Read(ORNBaseUnknown* component) {
  ORNUnicodeString type_name;
  ORNPtr<ORNIEnsPorts> listed;
  if (FAILED(Prepare(component, type_name, listed))) return E_FAIL;
  return listed->ListPorts(type_name, &ports_);
}

HRESULT ComponentPorts::ReadConnectionPorts(ORNBaseUnknown* component) {
  ORNUnicodeString type_name;
  ORNPtr<ORNIEnsPorts> listed;
  if (FAILED(Prepare(component, type_name, listed))) return E_FAIL;
  // The host takes the kind by address, hence the local copy of the constant.
  const int kind = ORNIEnsPorts::kConnectionPorts;
  return listed->ListPortsOfKind(type_name, &kind, &ports_, 0);
}

// The index must lie between 1 and Count(); the test below covers a null entry in the list, not a
// wrong index.
HRESULT ComponentPorts::Position(int i, ORNMathPoint& position) const {
  ORNBaseUnknown* port = Port(i);
  if (port == nullptr) return E_FAIL;
  const ORNL3dPortDataEnsPort data(occurrence_.Get(), port);
  return data.GetPortPosition(position, occurrence_.Get(), 0);
}

// Unlike Position and Alignment, which ask the port data, this goes through the port's geometry
// object and needs the component as a product.
HRESULT ComponentPorts::Direction(int i, ORNMathDirection& direction) const {
  auto port = Query<ORNIPLMPort>(Port(i));
  auto product = Query<ORNIPrdObject>(component_);
  if (!port || !product) return E_FAIL;
  ORNPtr<ORNBaseUnknown> geometry;
  if (FAILED(ORNEnsPortServices::GetPortGeometry(product.Get(), port.Get(), geometry))) return E_FAIL;
  auto layout = Query<ORNIL3dPort>(geometry);
  if (!layout) return E_FAIL;
  ORNPtr<ORNBaseUnknown> unused;
  return layout->GetDirection(component_, &direction, unused.Put());
}

HRESULT ComponentPorts::Alignment(int i, ORNMathDirection& alignment) const {
  ORNBaseUnknown* port = Port(i);
  if (port == nullptr) return E_FAIL;
  const ORNL3dPortDataEnsPort data(occurrence_.Get(), port);
  return data.GetPortAlignment(alignment, occurrence_.Get());
}

}  // namespace geometry
