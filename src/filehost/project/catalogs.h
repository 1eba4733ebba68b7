// Message catalogs: the project's catalogs/<Catalog>.txt over the default
// English catalogs built into pcfgen. Format: docs/project-format.md.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "filehost/project/load_error.h"

namespace filehost {

// Key -> text of one catalog. An empty text is a key without text.
using CatalogTexts = std::map<std::string, std::string, std::less<>>;
// Catalog name -> its texts.
using CatalogSet = std::map<std::string, CatalogTexts, std::less<>>;

class Catalogs {
 public:
  explicit Catalogs(CatalogSet project = {}) : project_(std::move(project)) {}

  // The key's text, from the project's catalog when it has the key, else from
  // the default catalog; null when neither knows the key.
  const std::string* Find(std::string_view catalog, std::string_view key) const;
  // Whether the project or the defaults have a catalog of that name.
  bool HasCatalog(std::string_view catalog) const;

  const CatalogSet& Project() const { return project_; }

 private:
  CatalogSet project_;
};

// The catalogs built into pcfgen (parsed once, on first use).
const CatalogSet& DefaultCatalogs();
// Lookup in the defaults alone, for services asked while no project is open.
const std::string* FindDefaultText(std::string_view catalog, std::string_view key);

// Parses one catalog text; problems are appended with `file` and the line.
CatalogTexts ParseCatalog(std::string_view text, const std::string& file, LoadErrors& errors);

// Loads the project's catalogs/; problems are appended to `errors`.
std::unique_ptr<Catalogs> LoadCatalogs(const std::string& project_dir, LoadErrors& errors);

}  // namespace filehost
