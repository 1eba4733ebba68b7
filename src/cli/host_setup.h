// What every running subcommand does first: open the project as the host,
// load the module, and turn the selection flags into design objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "filehost/model/model.h"
#include "filehost/project/session.h"
#include "filehost/runtime/module_loader.h"
#include "host/isogen.h"
#include "host/lists.h"

namespace pcfgen::cli {

struct HostSetup {
  std::unique_ptr<filehost::Session> session;
  std::unique_ptr<filehost::LoadedModule> module;
};

// Opens the project and loads the module; prints every problem and returns
// false when either fails.
bool SetUpHost(const std::string& project, const std::string& module_path, HostSetup& host);

// Loads the module (`module_path`, or the one built or installed with
// pcfgen) once a session is open; empty with `error` said when it cannot be.
std::unique_ptr<filehost::LoadedModule> LoadModule(const std::string& module_path, std::string& error);

// The selected objects and the occurrence they are generated on.
struct Selection {
  ORNPtr<ORNBaseUnknown> occurrence;
  ORNListValORNBaseUnknown_var objects;
  int kind = ORN_SELECTION_OBJECTS;  // the selection kind the flags imply: 0 all, 1 one object, 2 a pipeline, 4 several objects
};

// False with a message on standard error when the flags name nothing in the model.
bool ResolveSelection(const filehost::Session& session, const SelectionOptions& options, Selection& selection);

// The ids of the pipelines whose id or name is `name`, in model order.
std::vector<std::string> PipelinesNamed(const filehost::Model& model, const std::string& name);

// Pipeline `id` alone, as --pipeline selects it (kind 2, on its first part);
// false with a message when it holds no parts.
bool SelectPipeline(const filehost::Session& session, const std::string& id, Selection& selection);

// The generator on the root occurrence; empty (and a message) when the module refuses.
ORNPtr<ORNIL3dISOGenCreate> GetGenerator(filehost::Session& session);

}  // namespace pcfgen::cli
