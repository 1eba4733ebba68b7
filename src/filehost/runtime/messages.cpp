// Message catalog services and the error panel of the file-backed host.
#include <cstdio>
#include <string>

#include "filehost/project/catalogs.h"
#include "filehost/runtime/runtime_support.h"
#include "host/runtime.h"

using filehost::Session;
using filehost::Injected;
using filehost::runtime::Guarded;

namespace {

const std::string* FindText(std::string_view catalog, std::string_view key) {
  if (Session* s = Session::Current()) return s->GetCatalogs().Find(catalog, key);
  return filehost::FindDefaultText(catalog, key);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Replaces "/p1", "/p2", … in one pass, so a parameter that itself holds
// "/p1" is not expanded again. A marker without its parameter is dropped.
std::string Substitute(const std::string& text, const ORNUnicodeString* params, int count) {
  if (params == nullptr) count = 0;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/' && i + 2 < text.size() && text[i + 1] == 'p' && IsDigit(text[i + 2])) {
      std::size_t end = i + 2;
      long n = 0;
      while (end < text.size() && IsDigit(text[end])) {
        if (n < 100000) n = n * 10 + (text[end] - '0');
        ++end;
      }
      if (n >= 1) {
        if (n <= count) out += params[n - 1].Utf8();
        i = end - 1;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

ORNUnicodeString ORNMsg::BuildMessage(const ORNUnicodeString* params, int count) const {
  return ORNUnicodeString(Substitute(text_.Utf8(), params, count));
}

ORNUnicodeString ORNMsgCatalog::BuildMessage(const ORNString& catalog, const ORNString& key,
                                             const ORNUnicodeString* params, int count,
                                             const ORNUnicodeString& default_text) {
  const std::string* text = FindText(catalog.Str(), key.Str());
  const std::string& chosen = text != nullptr && !text->empty() ? *text : default_text.Utf8();
  return ORNUnicodeString(Substitute(chosen, params, count));
}

HRESULT ORNMsgCatalog::LoadMsgCatalog(const ORNString& catalog) {
  return Guarded([&] {
    catalog_.clear();
    if (Injected("ORNMsgCatalog::LoadMsgCatalog")) return E_FAIL;
    Session* s = Session::Current();
    const bool known = s != nullptr ? s->GetCatalogs().HasCatalog(catalog.Str())
                                    : filehost::DefaultCatalogs().count(catalog.Str()) != 0;
    if (!known) return E_FAIL;
    catalog_ = catalog.Str();
    return S_OK;
  });
}

ORNMsg ORNMsgCatalog::GetCatalogMsg(const ORNString& key) const {
  if (catalog_.empty()) return ORNMsg();
  const std::string* text = FindText(catalog_, key.Str());
  return text != nullptr ? ORNMsg(ORNUnicodeString(*text)) : ORNMsg();
}

HRESULT ORNEnsServErrorHandler::DisplayErrorPnl(int error_type, const ORNUnicodeString& message,
                                                const ORNUnicodeString& title, bool flag) {
  return Guarded([&] {
    if (Injected("ORNEnsServErrorHandler::DisplayErrorPnl")) return E_FAIL;
    // A file-backed host has no window: the panel goes to standard error. A
    // panel about a table the project lacks names the file it looked for.
    std::string text = message.Utf8();
    Session* s = Session::Current();
    if (s != nullptr && !s->GetRuntime().missing_table.empty()) {
      const std::string& table = s->GetRuntime().missing_table;
      text += " (" + table + ": the project " + s->Directory() + " has no tables/" + table + ".csv)";
      s->GetRuntime().missing_table.clear();
    }
    const std::string shown = title.IsEmpty() ? text : title.Utf8() + ": " + text;
    // Once per session: a table the run asks for part by part is missing once.
    if (s == nullptr || s->GetRuntime().panel_lines.insert(shown).second) std::fprintf(stderr, "%s\n", shown.c_str());
    if (s != nullptr) s->GetRuntime().panels.push_back({error_type, message.Utf8(), title.Utf8(), flag});
    return S_OK;
  });
}
