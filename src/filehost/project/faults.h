// Failure injection, so tests reach every failure path of the module
// through the host rather than by mocking the module's own classes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace filehost {

// The version ORNIEnsResourceVersion answers, one for the whole process: it
// moves when a table is put or removed, a session opens or closes, and when
// faults are set up, cleared or count a call (a counted call changes what
// the next one answers). Kept here, below the tables, as faults move it too.
std::uint64_t TablesVersion();
void TablesChanged();

// How an injected fault shows: the call's failure, or an exception out of
// the host call (a faulty host, or memory running out).
enum class FaultKind { Fail, Throw, OutOfMemory };

class Faults {
 public:
  // Queries of `iface` are refused on every object (or only on objects of
  // `late_type` when given), design objects and transient objects alike.
  void RefuseInterface(std::string iface, std::string late_type = "", FaultKind kind = FaultKind::Fail);
  // The named host operation ("ORNEnsPLMServices::GetAttribute", "ORNFWrite",
  // …) returns E_FAIL from its `after`-th call on (0: the first call).
  void FailOperation(std::string operation, int after = 0, FaultKind kind = FaultKind::Fail);
  // ORNFOpen of a path containing `fragment` fails.
  void FailFileOpen(std::string fragment);
  void Clear();

  // Both are asked on nearly every host call; with nothing set up they answer at once.
  bool IsInterfaceRefused(std::string_view late_type, std::string_view iface) const {
    return !refused_.empty() && FindRefusal(late_type, iface);
  }
  // Counts a call of `operation` and says whether it must fail.
  bool ShouldFail(std::string_view operation) { return !failures_.empty() && CountCall(operation); }
  bool IsFileOpenRefused(std::string_view path) const;

 private:
  bool FindRefusal(std::string_view late_type, std::string_view iface) const;
  bool CountCall(std::string_view operation);

  struct Refusal {
    std::string iface, late_type;
    FaultKind kind;
  };
  struct Failure {
    std::string operation;
    int after;
    int calls;
    FaultKind kind;
  };
  std::vector<Refusal> refused_;
  std::vector<Failure> failures_;
  std::vector<std::string> open_refused_;
};

}  // namespace filehost
