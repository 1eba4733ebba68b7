// Route ends of model.json parts: the route's extremities and end styles,
// and finding a port in a list of them.
#include "filehost/model/design_branches.h"
#include "filehost/model/design_object.h"
#include "filehost/model/design_port.h"
#include "filehost/project/fault_seam.h"
#include "filehost/project/session.h"

namespace filehost {
namespace {

bool IsTappingPort(const ObjectData& d, std::int32_t index) {
  if (!d.tapping) return false;
  for (std::int32_t t : d.tapping->ports)
    if (t == index) return true;
  return false;
}

}  // namespace

HRESULT DesignObject::GetRouteExtremities(ORNListValORNBaseUnknown_var* ends) {
  if (ends == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsRoute::GetRouteExtremities") || !Data().route) return E_FAIL;
  // The first and last ports that are not tappings sit at the route's ends.
  const ObjectData& d = Data();
  std::int32_t first = -1, last = -1;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(d.ports.size()); ++i) {
    if (IsTappingPort(d, i)) continue;
    if (first < 0) first = i;
    last = i;
  }
  ORNListValORNBaseUnknown_var out;
  if (first >= 0) out.Append(MakePort(*this, first));
  if (last > first) out.Append(MakePort(*this, last));
  *ends = std::move(out);
  return S_OK;
}

HRESULT DesignObject::GetRouteEndStyles(ORNUnicodeString* end1, ORNUnicodeString* end2) {
  if (end1 == nullptr || end2 == nullptr) return E_INVALIDARG;
  if (InjectedOrClosed("ORNIEnsRoute::GetRouteEndStyles") || !Data().route) return E_FAIL;
  const auto& styles = Data().route->end_styles;
  *end1 = ORNUnicodeString(styles.size() > 0 ? styles[0] : std::string());
  *end2 = ORNUnicodeString(styles.size() > 1 ? styles[1] : std::string());
  return S_OK;
}

}  // namespace filehost

int ORNEnsServListTool::LocateInList(const ORNListValORNBaseUnknown_var& list, ORNBaseUnknown* object) {
  const auto* port = filehost::PortObject::From(object);
  const auto* branch = filehost::BranchPortObject::From(object);
  // Any other object is found by identity alone.
  if (port == nullptr && branch == nullptr) return list.LocatePointer(object);
  for (int i = 1; i <= list.Size(); ++i) {
    ORNBaseUnknown* item = list.At1(i).Get();
    if (item == object) return i;
    // Ports are handed out afresh each time: the same port of the same part is the same object.
    const auto* other = filehost::PortObject::From(item);
    if (port != nullptr && other != nullptr && port->Index() == other->Index() &&
        &port->Owner() == &other->Owner())
      return i;
    const auto* other_branch = filehost::BranchPortObject::From(item);
    if (branch != nullptr && other_branch != nullptr && branch->Index() == other_branch->Index() &&
        &branch->Owner() == &other_branch->Owner())
      return i;
  }
  return 0;
}
