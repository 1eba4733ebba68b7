// Runtime services of the host: switches, catalogs, ISOGEN settings,
// environment, processes, time, files and paths. Declared here, defined by
// whichever host the module runs in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/ptr.h"
#include "host/text.h"

// The one domain under which every feature switch is read.
inline constexpr const char* ORN_SWITCH_DOMAIN = "3VIdizuvu";

// Feature switch names.
namespace orn::sw {
inline constexpr const char* kPCFGeneration = "LA_3DF_PCFGeneration";
inline constexpr const char* kPCFGeneStep2 = "LA_3DF_PCFGeneStep2";
inline constexpr const char* kPCFExtraStep3 = "LA_3DF_PCFExtraStep3";
inline constexpr const char* kPCFMessage = "LA_3DF_PCFMessage";
inline constexpr const char* kPCFBL = "LA_3DF_PCFBL";
inline constexpr const char* kOldMethodToWriteInPCF = "LA_3DF_OldMethodToWriteInPCF";
inline constexpr const char* kBoltSpec = "LA_3DF_BoltSpec";
inline constexpr const char* kPCFCreationWithoutInsulation = "LA_3DF_PCFCreationWithoutInsulation";
inline constexpr const char* kPCFNoStraightlength = "LA_3DF_PCF-NoStraightlength";
inline constexpr const char* kPCFSpoolInstanceName = "LA_3DF_PCFSpoolInstanceName";
inline constexpr const char* kPCFSplitPoint = "LA_3DF_PCFSplitPoint";
inline constexpr const char* kISOGenInstanceAttribute = "LA_3DF_ISOGenInstanceAttribute";
inline constexpr const char* kISOGENimportDWG = "LA_3DF_ISOGENimportDWG";
inline constexpr const char* kPCFRGTPathSettings = "LA_PCF_RGTPathSettings";
}  // namespace orn::sw

// Message catalog names.
inline constexpr const char* ORN_CATALOG_CLU = "ORNCluUIErrorMsg";
inline constexpr const char* ORN_CATALOG_CLO = "ORNCloUIErrorMsg";

class ORNEscVariablesManager {
 public:
  static bool IsActive(const ORNString& domain, const ORNString& name);
  // Nonzero when the recorded behaviour `name` is at `version` or later.
  static int GetRecordRGTVersion(const ORNString& name, int version);
};

class ORNEnsTechVariable {
 public:
  // Only S_OK with `on` true counts as a switch that is on.
  static HRESULT GetVariableStatus(const ORNString& name, bool& on);
};

// The two ways the module reads a feature switch; each behaviour names the
// one it uses, and a switch read the other way may answer differently.
namespace orn::sw {
// The domain read: ORNEscVariablesManager::IsActive under ORN_SWITCH_DOMAIN.
inline bool DomainSwitchOn(const char* name) { return ORNEscVariablesManager::IsActive(ORN_SWITCH_DOMAIN, name); }
// The variable status read: ORNEnsTechVariable::GetVariableStatus. A service
// asked on every component passes a name built once.
inline bool VariableStatusOn(const ORNString& name) {
  bool on = false;
  return ORNEnsTechVariable::GetVariableStatus(name, on) == S_OK && on;
}
}  // namespace orn::sw

// One catalog message; parameters replace "/p1", "/p2", … in its text.
class ORNMsg {
 public:
  ORNMsg() = default;
  explicit ORNMsg(ORNUnicodeString text) : text_(std::move(text)) {}
  ORNUnicodeString BuildMessage(const ORNUnicodeString* params = nullptr, int count = 0) const;
  bool IsEmpty() const { return text_.IsEmpty(); }

 private:
  ORNUnicodeString text_;
};

class ORNMsgCatalog {
 public:
  // The key's text with parameters filled in; `default_text` when the key has none.
  static ORNUnicodeString BuildMessage(const ORNString& catalog, const ORNString& key,
                                       const ORNUnicodeString* params, int count,
                                       const ORNUnicodeString& default_text);
  HRESULT LoadMsgCatalog(const ORNString& catalog);
  // An empty message when the key has no text or nothing is loaded.
  ORNMsg GetCatalogMsg(const ORNString& key) const;

 private:
  std::string catalog_;
};

class ORNEnsServErrorHandler {
 public:
  static HRESULT DisplayErrorPnl(int error_type, const ORNUnicodeString& message, const ORNUnicodeString& title,
                                 bool flag);
};

class ORNL3dISOGenSettingData {
 public:
  static ORNUnicodeString GetISOGenRootPath();
  static ORNUnicodeString GetISOGenProjectPath();
  static ORNUnicodeString GetISOGenStylePath();
  static ORNUnicodeString GetISOGenErrorPath();
  static ORNUnicodeString GetISOGenIRUNPath();
  static HRESULT SetISOGenRootPath(const ORNUnicodeString& path);
  static HRESULT SetISOGenProjectPath(const ORNUnicodeString& path);
  static HRESULT SetISOGenStylePath(const ORNUnicodeString& path);
  static HRESULT SetISOGenErrorPath(const ORNUnicodeString& path);
};

class ORNL3dSettingServices {
 public:
  // Splits a setting path into its last element (`name`) and the directory before it.
  static HRESULT GetStripDirectoryPath(const ORNUnicodeString& path, ORNUnicodeString& name,
                                       ORNUnicodeString& directory);
};

// Environment value, or null when unset.
const char* ORNGetEnv(const char* name);

// Starts `executable` with `argv` (null-ended, argv[0] included) without a
// shell and waits for its end (`wait` 1; nothing else is offered). Returns 0
// when the process ran, also with a nonzero exit status; ORN_E_TIMEOUT when it
// outlived the configured runner timeout and was stopped; another failure when
// it could not be started. An `executable` without a "/" is looked up next to
// the running program, then on the PATH the module sees. The out values
// (either may be null) get the exit status and the process id.
HRESULT ORNStartProcess(const char* executable, const char* const* argv, int wait, int* exit_code,
                        int* process_id);

// The host's record/replay mode.
class ORNRecord {
 public:
  static ORNRecord* GetMain();  // null when neither recording nor replaying
  virtual bool IsCapture() const = 0;
  virtual bool IsReplay() const = 0;

 protected:
  ~ORNRecord() = default;
};

class ORNTime {
 public:
  static ORNTime GetCurrentLocalTime();
  // Format with "%d", "%m", "%Y", "%H", "%M", "%S"; other text is copied.
  ORNUnicodeString ConvertToString(const char* format) const;

  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Host file descriptors.
using ORNFileDescriptor = unsigned int;

// Opens `path` for writing ("w"), appending ("a") or reading ("r"). The
// host may write its own line ends; with "b" the bytes arrive as given. With
// "x" after the "w" the name is reserved for this descriptor until it is
// closed: the file is made anew, or a regular file of that name that no
// writer holds (one that ended left it) is taken over and emptied;
// ORN_E_FILE_IN_USE when another descriptor, in this process or another,
// holds it, and a failure for a link or anything else that is not a regular
// file.
HRESULT ORNFOpen(const ORNUnicodeString& path, const char* mode, ORNFileDescriptor* fd);
// Writes `count` bytes; `written` gets how many were written.
HRESULT ORNFWrite(ORNFileDescriptor fd, const void* bytes, std::size_t count, std::size_t* written);
// Writes what the descriptor still holds back; fails when any write to it failed.
HRESULT ORNFFlush(ORNFileDescriptor fd);
// Reads at most `count` bytes; `read` gets how many, 0 at the end of the file.
HRESULT ORNFRead(ORNFileDescriptor fd, void* bytes, std::size_t count, std::size_t* read);
// Closes the descriptor; fails when any write to it failed.
HRESULT ORNFClose(ORNFileDescriptor fd);
// Gives the file `from` the name `to` in one step, replacing a regular file of
// that name. Fails, changing nothing, when `to` is anything else (a folder, a
// device, a link).
HRESULT ORNFRename(const ORNUnicodeString& from, const ORNUnicodeString& to);
// Removes the regular file `path`; S_OK when nothing has that name, a failure
// (and nothing removed) when it is not a regular file.
HRESULT ORNFRemove(const ORNUnicodeString& path);
// True when `path` names something that is not a regular file: a device such
// as /dev/null, a FIFO, a folder, a link.
bool ORNFIsSpecialFile(const ORNUnicodeString& path);
// What an output file is called while it is written: its own name and this.
// It gets its own name only once it is complete.
inline constexpr const char* ORN_PARTIAL_FILE_SUFFIX = ".part";
// 0 when the 8-bit path is accessible: mode 0 exists, 4 readable, 6 read-write.
int ORNFileAccess(const char* path8, int mode);
// Negative when `path` is missing. (The host spells it with a leading underscore.)
int ORNFileAccessU(const ORNUnicodeString& path, int mode, int flags);
HRESULT ORNCreateDirectory(const ORNUnicodeString& path);

// The host's 8-bit form of a text (UTF-8, or Windows-1252 when configured).
std::string ORNConvertTo8Bit(const ORNUnicodeString& text);

// Path building with the platform's separator.
class ZQYSysPath {
 public:
  ZQYSysPath() = default;
  explicit ZQYSysPath(const ORNUnicodeString& path) { Set(path); }
  void Set(const ORNUnicodeString& path);
  // Appends one path element.
  void Append(const ORNUnicodeString& element);
  // Adds ".ext" to the last element.
  void AddExtension(const ORNUnicodeString& extension);
  ORNUnicodeString GetAsString() const;
  // Directory and file name part (with its extension).
  void split(ORNUnicodeString& directory, ORNUnicodeString& name) const;

  static constexpr char kSeparator = '/';

 private:
  std::string path_;
};

// The user's preference object.
class ORNIEscItmPreference : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNIEscItmPreference);
  virtual HRESULT GetPreferenceFlag(bool* flag) = 0;
  // Null when the host has no preference object.
  static ORNPtr<ORNIEscItmPreference> GetInterface();
};

// The current user.
class ORNWPXNavConnectionServices {
 public:
  static HRESULT GetCurrentUserId(ORNUnicodeString& user_id);
};

class ORNPLMUserInfo : public ORNBaseUnknown {
 public:
  ORN_DECLARE_IID(ORNPLMUserInfo);
  virtual HRESULT GetFullName(ORNUnicodeString& full_name) = 0;
};

class ORNPLMUserInfoCache {
 public:
  static ORNPLMUserInfoCache* GetCache();
  HRESULT GetInfo(const ORNUnicodeString& user_id, ORNPtr<ORNPLMUserInfo>& info);
};
