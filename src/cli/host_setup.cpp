// Project, module and selection set-up shared by the running subcommands.
#include "cli/host_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "filehost/model/model.h"
#include "filehost/model/model_data.h"
#include "host/object_model.h"
#include "host/runtime.h"

namespace pcfgen::cli {
namespace {

// The module next to the build's or the installation's executable.
std::string DefaultModulePath() {
  // An empty PCFGEN_MODULE counts as unset. A value that is set goes back unchecked, so a wrong
  // path ends in a load error, not in a search of the places below.
  if (const char* env = std::getenv("PCFGEN_MODULE"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  // The link gives the running executable's real path, so the candidates depend neither on the
  // working directory nor on a symbolic link the program was started through.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The first candidate that exists wins: the build tree's layout, then the installed place,
    // then the executable's own folder. For /b/cli/pcfgen the first is
    // /b/cli/../frame/libpcfgen_module.so, returned as /b/frame/libpcfgen_module.so.
    for (const auto* rel : {"../frame/libpcfgen_module.so", PCFGEN_INSTALLED_MODULE, "libpcfgen_module.so"}) {
      const auto candidate = exe.parent_path() / rel;
      if (std::filesystem::exists(candidate, ec)) return candidate.lexically_normal().string();
    }
  }
  return PCFGEN_BUILD_MODULE_PATH;
}

}  // namespace

// HostSetup declares the session before the module, so destruction runs the other way and the
// module goes first. When the load fails, the opened session stays in `host`.
bool SetUpHost(const std::string& project, const std::string& module_path, HostSetup& host) {
  filehost::LoadErrors errors;
  host.session = filehost::Session::Open(project, errors);
  if (!host.session) {
    for (const auto& e : errors) std::cerr << e.Render() << '\n';
    std::cerr << project << ": " << errors.size() << (errors.size() == 1 ? " problem" : " problems")
              << " found; run 'pcfgen check " << project << "' after fixing them\n";
    return false;
  }
  std::string error;
  // The session is open first: the module reads its load-time switches from it.
  host.module = LoadModule(module_path, error);
  if (!host.module) {
    std::cerr << error << "\n(use --module PATH or set PCFGEN_MODULE)\n";
    return false;
  }
  return true;
}

std::unique_ptr<filehost::LoadedModule> LoadModule(const std::string& module_path, std::string& error) {
  return filehost::LoadedModule::Load(module_path.empty() ? DefaultModulePath() : module_path, error);
}

// Names need not be unique, so one name can give several ids. With "L1" as the id of one pipeline
// and the name of another, both are returned; a pipeline matching on both counts appears once.
std::vector<std::string> PipelinesNamed(const filehost::Model& model, const std::string& name) {
  std::vector<std::string> ids;
  for (const auto& id : model.PipelineIds()) {
    const auto* data = model.Find(id);
    if (id == name || (data != nullptr && data->name == name)) ids.push_back(id);
  }
  return ids;
}

namespace {

// The parts of `pipelines` in order; false with a message when there are none.
bool SelectParts(const filehost::Model& model, const std::vector<std::string>& pipelines, Selection& selection) {
  for (const auto& id : pipelines)
    for (const auto& part : model.ListPipelineParts(id)) selection.objects.Append(part);
  // The test covers the whole list, not what this call appended, so callers pass a Selection whose
  // `objects` is still empty.
  if (selection.objects.Size() == 0) {
    std::cerr << "the selection holds no parts\n";
    return false;
  }
  return true;
}

}  // namespace

// Ids win over a pipeline name when both are given, and with neither the whole model is taken;
// `options.all` is not consulted. On false, `selection` may be partly filled and must not be used.
bool ResolveSelection(const filehost::Session& session, const SelectionOptions& options, Selection& selection) {
  const filehost::Model& model = const_cast<filehost::Session&>(session).GetModel();
  // The root stays the occurrence for a whole-model selection; the other two branches replace it
  // with their first object.
  selection.occurrence = model.Root();
  if (!options.ids.empty()) {
    for (const auto& id : options.ids) {
      auto object = model.FindObject(id);
      if (!object) {
        std::cerr << "--select: no object with id \"" << id << "\" in model.json\n";
        return false;
      }
      selection.objects.Append(object);
    }
    // At1 counts from 1, and the loop has appended one object for each id, so a first one exists.
    // The kind follows the number of ids given: the same id twice still means several objects.
    selection.occurrence = selection.objects.At1(1);
    selection.kind = options.ids.size() == 1 ? ORN_SELECTION_OBJECT : ORN_SELECTION_SEVERAL_OBJECTS;
    return true;
  }
  if (options.pipeline.empty()) return SelectParts(model, model.PipelineIds(), selection);
  const std::vector<std::string> pipelines = PipelinesNamed(model, options.pipeline);
  if (pipelines.empty()) {
    std::cerr << "--pipeline: no pipeline \"" << options.pipeline << "\" in model.json (pipelines:";
    for (const auto& id : model.PipelineIds()) std::cerr << ' ' << id;
    std::cerr << ")\n";
    return false;
  }
  selection.kind = ORN_SELECTION_PIPELINE;
  if (!SelectParts(model, pipelines, selection)) return false;
  // The host command runs on the occurrence the user picked: a part of the pipeline.
  selection.occurrence = selection.objects.At1(1);
  return true;
}

// Takes an id and does no name lookup, so other pipelines sharing the name are not drawn in as
// they are by ResolveSelection.
bool SelectPipeline(const filehost::Session& session, const std::string& id, Selection& selection) {
  const filehost::Model& model = const_cast<filehost::Session&>(session).GetModel();
  selection.kind = ORN_SELECTION_PIPELINE;
  if (!SelectParts(model, {id}, selection)) return false;
  selection.occurrence = selection.objects.At1(1);
  return true;
}

ORNPtr<ORNIL3dISOGenCreate> GetGenerator(filehost::Session& session) {
  auto generator = Query<ORNIL3dISOGenCreate>(session.GetModel().Root());
  if (!generator) std::cerr << "the module offers no isometric generator on the model's root occurrence\n";
  return generator;
}

}  // namespace pcfgen::cli
