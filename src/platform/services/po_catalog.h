// Gettext catalogues (.po, .pot) read and written through libgettextpo, the library of the
// gettext tools themselves: what translators' editors write is what the game reads.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One catalogue as read: its singular entries in file order, each under its context.
struct PoEntry {
  std::string key;     // msgctxt
  std::string source;  // msgid
  std::string text;    // msgstr; empty when untranslated or marked fuzzy
  size_t line = 0;
};
struct PoCatalog {
  std::vector<PoEntry> entries;
  std::vector<std::string> errors;  // "name:line: what"
};

// Reads one catalogue; `name` names it in the errors. Anything but a UTF-8 catalogue of singular
// messages that each have a context is an error; what could be read is kept.
PoCatalog ReadPoCatalog(const std::filesystem::path& file, const std::string& name);
// The same from text in memory (the library reads files only; this goes through a memory file).
PoCatalog ParsePoCatalog(std::string_view text, const std::string& name);
// The game's own reader of the same format, for builds without libgettextpo (the web build, where
// ParsePoCatalog is this one): the same entries and the same rules, errors in its own words.
PoCatalog ParsePoCatalogText(std::string_view text, const std::string& name);

// A template entry: context, msgid and the places that use it (written as extracted comments).
struct PoTemplateEntry {
  std::string key;
  std::string source;
  std::vector<std::string> uses;
};
// Writes a template (.pot): a header naming UTF-8, the `comment` above it, then the entries with
// empty translations. The desktop build's only.
bool WritePoTemplate(const std::vector<PoTemplateEntry>& entries, const std::string& project,
                     const std::string& comment, const std::filesystem::path& file, std::string* error);

}  // namespace platform
