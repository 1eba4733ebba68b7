// Output naming: the base name from the clock or the selection, the ISOGEN
// project paths, and the uniqueness loop.
#include "generation/naming.h"

#include <string>

#include "generation/generator.h"
#include "host/design.h"
#include "host/runtime.h"
#include "mapping/attribute_values.h"
#include "output/pcf_output.h"

namespace generation {
namespace {

// Picks a base name for the PCF and turns it into a full path under the ISOGEN project.
// BuildBaseName starts from a time stamp and replaces it when the selection yields a name;
// ResolvePcfPaths checks that name and the settings and fills PcfPaths; MakeBaseNameUnique then
// resolves again for each new candidate while the file exists. Paths must therefore be resolved
// once before the uniqueness loop. In a recorded or replayed session the sample project can take
// the place of the configured one, and some of those substitutions are written back to the
// settings.
constexpr const char* kDefaultPrefix = "PipingPCF";
constexpr const char* kInputs = "INPUTS";
constexpr const char* kSampleRoot = "C:/temp/WKB_RGT_1000/SampleProj";
// Must stay the length of the leading part of kSampleRoot that is replaced: 8 characters for
// "C:/temp/" and 12 for "WKB_RGT_1000".
constexpr std::size_t kSampleRootPrefix = 20;  // "C:/temp/WKB_RGT_1000"

// One element of a path holds at most this many bytes on the file systems in
// use, and the PCF is first written as NAME.pcf.part.
constexpr std::size_t kFileNameLimit = 255;
// With the ".part" suffix this is 255 - 4 - 5 = 246 bytes for the bare name.
constexpr std::size_t kBaseNameLimit =
    kFileNameLimit - std::char_traits<char>::length(".pcf") - std::char_traits<char>::length(ORN_PARTIAL_FILE_SUFFIX);

namespace key {
constexpr const char* kEmptyName = "FileOpenERR_10025";
// Not in the original key set: a name from the selection that no file can bear.
constexpr const char* kNameTooLong = "PCFNameTooLong";
constexpr const char* kMissingSetting = "existenceERR_10021";
constexpr const char* kProjectInvalid = "IsoProjValidityERR";
}  // namespace key

ORNUnicodeString Join(std::initializer_list<ORNUnicodeString> parts) {
  ZQYSysPath path;
  bool first = true;
  for (const auto& p : parts) {
    if (first) {
      path.Set(p);
      first = false;
    } else {
      path.Append(p);
    }
  }
  return path.GetAsString();
}

bool Accessible(const ORNUnicodeString& path, int mode) {
  return ORNFileAccess(ORNConvertTo8Bit(path).c_str(), mode) == 0;
}

// Gives the last element of a configured path; a failure becomes an empty name, which
// ResolvePcfPaths reports as a missing setting when it is the style.
ORNUnicodeString StripDirectory(const ORNUnicodeString& setting) {
  ORNUnicodeString name, directory;
  if (FAILED(ORNL3dSettingServices::GetStripDirectoryPath(setting, name, directory))) return ORNUnicodeString();
  return name;
}

// Every failure ends in an empty string, which BuildBaseName reads as "no name from the object"
// and so keeps the time stamp.
ORNUnicodeString IdOfReference(ORNBaseUnknown* object) {
  ORNPtr<ORNBaseUnknown> reference;
  ORNUnicodeString id;
  if (FAILED(ORNEnsPLMServices::GetReference(object, reference)) || !reference) return id;
  if (FAILED(ORNEnsPLMServices::GetPLMID(reference.Get(), id))) id = ORNUnicodeString();
  return id;
}

struct Settings {
  ORNUnicodeString root, project_setting, style_setting, error_log;
};

// The regression environment's sample project in place of the configured one.
HRESULT SubstituteSampleProject(Settings& s, ORNUnicodeString& project, ORNUnicodeString& style,
                                ORNUnicodeString& error_key) {
  const char* tmp_env = ORNGetEnv("WKB_RGT_TMP");
  const ORNUnicodeString tmp(tmp_env ? tmp_env : "");
  // Only the leading folder is swapped: with WKB_RGT_TMP as "D:/rgt" the root becomes
  // "D:/rgt/SampleProj". Project and style keep their configured names, and no setting is written
  // back.
  if (s.root.Utf8() == kSampleRoot) {
    s.root = ORNUnicodeString(tmp.Utf8() + s.root.Utf8().substr(kSampleRootPrefix));
    return S_OK;
  }
  const ORNUnicodeString candidate = Join({tmp, "SampleProj"});
  if (!Accessible(candidate, 0)) {
    error_key = key::kProjectInvalid;
    return E_FAIL;
  }
  s.root = candidate;
  (void)ORNL3dISOGenSettingData::SetISOGenRootPath(candidate);
  // Set whether or not the project setting is replaced below, because the caller joins this name
  // to the new root.
  project = "SampleProject";
  // The sample replaces a configured path only when that path fails the access test and the sample
  // passes it; the style and the error log follow the same rule.
  if (const auto p = Join({s.root, "SampleProject"}); !Accessible(s.project_setting, 4) && Accessible(p, 4)) {
    s.project_setting = p;
    (void)ORNL3dISOGenSettingData::SetISOGenProjectPath(p);
  }
  // Looks below project_setting as the step above left it, so the two must keep this order.
  if (const auto st = Join({s.project_setting, "Final-Basic"}); !Accessible(s.style_setting, 4) && Accessible(st, 4)) {
    s.style_setting = st;
    (void)ORNL3dISOGenSettingData::SetISOGenStylePath(st);
    style = "Final-Basic";
  }
  ZQYSysPath log_path(Join({tmp, "ErrorLog", "ErrorLog"}));
  log_path.AddExtension("txt");
  if (const auto log = log_path.GetAsString(); !Accessible(s.error_log, 4) && Accessible(log, 4)) {
    s.error_log = log;
    (void)ORNL3dISOGenSettingData::SetISOGenErrorPath(log);
  }
  return S_OK;
}

// A name is taken when a file of it opens for reading, through the host file
// services like the PCF written under it.
bool FileExists(const ORNUnicodeString& path) {
  ORNFileDescriptor fd = 0;
  if (FAILED(ORNFOpen(path, "r", &fd))) return false;
  (void)ORNFClose(fd);
  return true;
}

// The name is this run's: no PCF of it exists, and its partial file is
// reserved for the run, so that a run started at the same time takes another.
// A name whose partial file cannot be made at all is taken too: opening it
// then fails the run with its own key.
bool Take(const ORNUnicodeString& pcf) {
  if (FileExists(pcf)) return false;
  pcf::PcfOutput& out = pcf::ThePcfOutput();
  const HRESULT held = out.ReservePcfFile(pcf);
  if (held == ORN_E_FILE_IN_USE) return false;
  // Finished by a run that held it until just now.
  if (SUCCEEDED(held) && FileExists(pcf)) {
    out.ReleaseReservation();
    return false;
  }
  return true;
}

}  // namespace

// The stamp resolves to one second, so two calls within the same second give the same name.
ORNUnicodeString DefaultBaseName() {
  return ORNUnicodeString(kDefaultPrefix).Append(ORNTime::GetCurrentLocalTime().ConvertToString("%d%m%Y%H%M%S"));
}

ORNUnicodeString SanitizeBaseName(const ORNUnicodeString& name) {
  std::string out = name.Utf8();
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Unsigned, so that bytes of multi-byte UTF-8 characters compare above 0x7F and stay as they
    // are instead of counting as negative control characters.
    const auto c = static_cast<unsigned char>(out[i]);
    // Looks back in the untouched name because out[i - 1] may already be "_". So "a..b" becomes
    // "a__b", while the single dot in "a.b" stays.
    const bool dot_pair = c == '.' && ((i + 1 < out.size() && out[i + 1] == '.') || (i > 0 && name.Utf8()[i - 1] == '.'));
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F || dot_pair) out[i] = '_';
  }
  return ORNUnicodeString(std::move(out));
}

ORNUnicodeString BuildBaseName(ORNL3dISOGenCreate& gen, int kind, bool& from_object) {
  from_object = false;
  ORNUnicodeString base = DefaultBaseName();
  const bool on = orn::sw::VariableStatusOn(orn::sw::kPCFGeneration);
  const bool spool_instance_name = orn::sw::DomainSwitchOn(orn::sw::kPCFSpoolInstanceName);
  ORNUnicodeString taken;
  if (on && gen.Occurrence) {
    ORNBaseUnknown* occurrence = gen.Occurrence.Get();
    if (kind == ORN_SELECTION_OBJECT && gen.InputObjects.Size() < 2) {
      taken = IdOfReference(occurrence);
    } else if (kind == ORN_SELECTION_PIPELINE) {
      if (auto groupable = Query<ORNIEnsGroupable>(occurrence)) {
        ORNListValORNBaseUnknown_var groups;
        if (SUCCEEDED(groupable->ListGroups(&groups)) && groups.Size() > 0 && groups.At1(1)) {
          if (spool_instance_name) {
            if (FAILED(ORNEnsPLMServices::GetInstanceName(occurrence, taken))) taken = ORNUnicodeString();
          } else {
            taken = IdOfReference(groups.At1(1).Get());
          }
        }
      }
    } else if (kind == ORN_SELECTION_SPOOL) {
      std::optional<std::string> spool_name;
      ORNPtr<ORNBaseUnknown> spool;
      if (SUCCEEDED(mapping::GetSpoolName(occurrence, &spool_name, &spool)) && spool_name && spool &&
          Query<ORNIEnsSpool>(spool))
        taken = ORNUnicodeString(*spool_name);
    }
  }
  if (!taken.IsEmpty()) {
    base = SanitizeBaseName(taken);
    from_object = true;
  }
  gen.SelectionKind = kind;
  return base;
}

HRESULT ResolvePcfPaths(const ORNUnicodeString& base_name, PcfPaths& paths, ORNUnicodeString& error_key) {
  if (base_name.IsEmpty()) {
    error_key = key::kEmptyName;
    return E_INVALIDARG;
  }
  // Cleared before the checks, so a later failure leaves no paths of an earlier name behind; an
  // empty name returns before this and leaves `paths` alone.
  paths = PcfPaths{};
  // Counts UTF-8 bytes, not characters, so a name with accented letters reaches the limit sooner.
  if (base_name.Utf8().size() > kBaseNameLimit) {
    error_key = key::kNameTooLong;
    return E_FAIL;
  }

  Settings s{ORNL3dISOGenSettingData::GetISOGenRootPath(), ORNL3dISOGenSettingData::GetISOGenProjectPath(),
             ORNL3dISOGenSettingData::GetISOGenStylePath(), ORNL3dISOGenSettingData::GetISOGenErrorPath()};
  ORNUnicodeString project = StripDirectory(s.project_setting);
  ORNUnicodeString style = StripDirectory(s.style_setting);
  if (style.IsEmpty() || s.error_log.IsEmpty()) {
    error_key = key::kMissingSetting;
    return E_FAIL;
  }

  // Comes before the access check, which must see the substituted root and project.
  if (ORNRecord* recorder = ORNRecord::GetMain();
      recorder != nullptr && orn::sw::DomainSwitchOn(orn::sw::kPCFRGTPathSettings) &&
      (recorder->IsCapture() || recorder->IsReplay())) {
    if (HRESULT hr = SubstituteSampleProject(s, project, style, error_key); FAILED(hr)) return hr;
  }

  if (!Accessible(Join({s.root, project}), 6)) {
    error_key = key::kProjectInvalid;
    return E_FAIL;
  }
  const ORNUnicodeString inputs = Join({s.root, project, kInputs});
  // The result is ignored here; if the folder is still missing, opening the PCF in it fails later.
  if (ORNFileAccessU(inputs, 0, 0) < 0) (void)ORNCreateDirectory(inputs);

  ZQYSysPath pcf(Join({inputs, base_name}));
  pcf.AddExtension("pcf");
  paths.pcf = pcf.GetAsString();
  paths.root = s.root;
  paths.project = project;
  paths.style = style;
  paths.error_log = s.error_log;
  return S_OK;
}

HRESULT MakeBaseNameUnique(ORNUnicodeString& base_name, PcfPaths& paths, ORNUnicodeString& error_key) {
  const ORNUnicodeString stem = base_name;
  for (char letter = 'A'; !Take(paths.pcf); ++letter) {
    base_name = letter <= 'Z' ? ORNUnicodeString(stem.Utf8() + "_" + letter) : DefaultBaseName();
    if (HRESULT hr = ResolvePcfPaths(base_name, paths, error_key); FAILED(hr)) return hr;
    if (letter > 'Z') {
      // The time stamp is taken without a test of its PCF, but reserved all the same.
      (void)pcf::ThePcfOutput().ReservePcfFile(paths.pcf);
      break;
    }
  }
  return S_OK;
}

void ApplyRegressionDrawings(ORNListValORNUnicodeString& drawings) {
  if (ORNGetEnv("WKB_RGT_IN") == nullptr) return;
  const char* tmp_env = ORNGetEnv("WKB_RGT_TMP");
  const ORNUnicodeString dir = Join({tmp_env ? tmp_env : "", "SampleProj", "SampleProject", "Final-Basic", "Drawings"});
  auto add = [&](const char* file) { drawings.Append(Join({dir, file})); };
  // The first variable found set decides, and the files are added to whatever the list already
  // holds.
  if (ORNGetEnv("Import_DWG") != nullptr) {
    add("PipingPCF12102012122847.dwg");
  } else if (ORNGetEnv("Split_Pt_Import") != nullptr) {
    add("PipingPCF20032019124534.dxf");
    add("PipingPCF20032019124534A.dxf");
  } else if (ORNGetEnv("ISCSpoolMultipleSheetDrwImportCD") != nullptr) {
    add("Piping Spool SLOPE.DXF");
    add("Piping Spool SLOPE_A.DXF");
    add("Piping Spool SLOPE_B.DXF");
    add("Piping Spool SLOPE_C.DXF");
  } else if (drawings.Size() == 0) {
    add("PipingPCF12102012122847.dxf");
  } else {
    // Repeats the first drawing, so a list of one becomes a list of two equal entries.
    drawings.Append(drawings.At1(1));
  }
}

}  // namespace generation
