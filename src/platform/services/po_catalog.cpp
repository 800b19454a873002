/*
 * Reads gettext PO catalogues into entries of key, source and text, and writes the template that
 * translators start from. On the desktop, ParsePoCatalog puts the text into a memory file and Read
 * lets libgettextpo parse it; in a browser build the hand-written ParsePoCatalogText does the
 * work. Both readers produce RawMessage values and share CheckHeader and AddMessage, so the rules
 * about charset, keys and plurals are the same for both. Problems are collected in the catalogue's
 * errors list. The library's callbacks take no user pointer, so the file-level pointers reading
 * and writeError tell them where to report.
 */
#include "platform/services/po_catalog.h"

#include "platform/engine/templates.h"

#ifndef __EMSCRIPTEN__
#include <gettext-po.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>

namespace platform {

namespace {

// The lead byte gives the sequence length, and every further byte must have the form 10xxxxxx. For
// C3 A9, C3 >> 5 is 6, so two bytes are expected, and A9 & C0 is 80, which passes. A stray
// continuation byte such as 80 matches no lead pattern and fails, as does a sequence cut off by
// the end. Empty text is valid.
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// One message as either reader found it, before the game's rules for catalogues are applied.
struct RawMessage {
  // No value means no msgctxt at all, which differs from an empty one: only a message without it
  // can be the header in ParsePoCatalogText.
  std::optional<std::string> context;
  std::string id;
  bool plural = false;
  std::string text;
  bool fuzzy = false;
  size_t line = 0;
};

// The header's charset must be UTF-8: the game's texts are UTF-8 throughout.
void CheckHeader(const char* header, const std::string& name, std::vector<std::string>& errors,
                 const std::function<std::optional<std::string>(const char*)>& contentType) {
  // contentType finds the field in each reader's own way. A fault in the header only adds an
  // error; the messages are still read.
  if (!header) {
    errors.push_back(name + ": has no header entry (msgid \"\") naming its charset");
  } else if (std::optional<std::string> type = contentType(header)) {
    std::string t = *type;
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (t.find("charset=utf-8") == std::string::npos)
      errors.push_back(name + ": is not UTF-8 (Content-Type: " + t + ")");
  } else {
    errors.push_back(name + ": its header has no Content-Type naming the charset");
  }
}

// Keeps a message that has a key and a single text; the others are listed as errors.
void AddMessage(RawMessage m, const std::string& name, PoCatalog& catalog) {
  if (m.id.empty()) return;  // the header
  const std::string at = name + ":" + std::to_string(m.line) + ": ";
  // A missing and an empty context are both refused, since the context becomes the entry's key.
  if (!m.context || m.context->empty()) {
    catalog.errors.push_back(at + "\"" + m.id + "\" has no key (msgctxt)");
    return;
  }
  if (m.plural) {
    catalog.errors.push_back(at + "\"" + *m.context + "\" has plural forms, which the game does not use");
    return;
  }
  PoEntry e;
  e.key = std::move(*m.context);
  e.source = std::move(m.id);
  // A fuzzy message keeps its key and source but gets an empty text, so its unconfirmed
  // translation does not reach the entries.
  e.text = m.fuzzy ? "" : std::move(m.text);
  e.line = m.line;
  if (!ValidUtf8(e.key) || !ValidUtf8(e.source) || !ValidUtf8(e.text)) {
    catalog.errors.push_back(at + "\"" + e.key + "\" is not valid UTF-8");
    return;
  }
  catalog.entries.push_back(std::move(e));
}

}  // namespace

#ifndef __EMSCRIPTEN__
namespace {

// libgettextpo reports through plain C callbacks; the catalogue being read collects them.
struct ReadState {
  std::vector<std::string>* errors = nullptr;
  std::string name;
  // OnError and OnError2 jump back through this after a fatal error; it is valid only while
  // ReadGuarded is running.
  std::jmp_buf fatal;
};
// Set only around the library's read; each thread reads with its own state.
thread_local ReadState* reading = nullptr;

// The path the library read may be a memory file's; the caller's name says which catalogue.
void Report(int severity, size_t line, const char* text, size_t firstLine = size_t(-1)) {
  // Warnings are dropped, so a catalogue with nothing else wrong keeps an empty error list.
  if (severity == PO_SEVERITY_WARNING) return;
  std::string t = text ? text : "";
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  if (firstLine != size_t(-1)) t += " (first at line " + std::to_string(firstLine) + ")";
  std::string where = reading->name;
  if (line != size_t(-1)) where += ":" + std::to_string(line);
  reading->errors->push_back(where + ": " + t);
}

// Neither handler holds a C++ object of its own when it jumps out.
void OnError(int severity, po_message_t, const char*, size_t line, size_t, int, const char* text) {
  Report(severity, line, text);
  // The library may not continue after a fatal error; what it allocated for this file is lost.
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(reading->fatal, 1);
}

void OnError2(int severity, po_message_t, const char*, size_t line1, size_t, int, const char* text1, po_message_t,
              const char*, size_t line2, size_t, int, const char*) {
  Report(severity, line1, text1, line2);
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(reading->fatal, 1);
}

size_t LineOf(po_message_t m) {
  po_filepos_t pos = po_message_filepos(m, 0);
  return pos ? po_filepos_start_line(pos) : 0;
}

const po_xerror_handler kHandler{OnError, OnError2};

// No local of this frame changes between setjmp and longjmp.
po_file_t ReadGuarded(const char* path, ReadState& state) {
  // setjmp returns 0 on the direct call and 1 when a handler jumps back, which Read then sees as a
  // null file. The library call has to stay in this frame, as the jump needs it to be still
  // active.
  if (setjmp(state.fatal) != 0) return nullptr;
  return po_file_read(path, &kHandler);
}

// Reads a file by path into entries; the handler above collects the library's complaints.
PoCatalog Read(const char* path, const std::string& name) {
  PoCatalog catalog;
  ReadState state;
  state.errors = &catalog.errors;
  state.name = name;
  // The former pointer is put back afterwards, so that state, a local, cannot be reached once this
  // call is over. ReadGuarded returns normally even after a fatal error, so the restoring line
  // runs in that case too.
  ReadState* outer = reading;
  reading = &state;
  po_file_t file = ReadGuarded(path, state);
  reading = outer;
  if (!file) {
    // After a fatal error the list already says why; this covers a failure the library did not
    // report.
    if (catalog.errors.empty()) catalog.errors.push_back(name + ": cannot be read");
    return catalog;
  }
  CheckHeader(po_file_domain_header(file, nullptr), name, catalog.errors,
              [](const char* header) -> std::optional<std::string> {
                char* type = po_header_field(header, "Content-Type");
                if (!type) return std::nullopt;
                std::string t = type;
                // po_header_field returns an allocated copy that belongs to the caller.
                free(type);
                return t;
              });
  for (const char* const* domain = po_file_domains(file); domain && *domain; ++domain) {
    po_message_iterator_t it = po_message_iterator(file, *domain);
    while (po_message_t m = po_next_message(it)) {
      if (po_message_is_obsolete(m)) continue;
      RawMessage raw;
      if (const char* ctx = po_message_msgctxt(m)) raw.context = ctx;
      const char* id = po_message_msgid(m);
      raw.id = id ? id : "";
      raw.plural = po_message_msgid_plural(m) != nullptr;
      const char* text = po_message_msgstr(m);
      raw.text = text ? text : "";
      raw.fuzzy = po_message_is_fuzzy(m);
      raw.line = LineOf(m);
      AddMessage(std::move(raw), name, catalog);
    }
    po_message_iterator_free(it);
  }
  po_file_free(file);
  return catalog;
}

}  // namespace

PoCatalog ParsePoCatalog(std::string_view text, const std::string& name) {
  // The library reads files only: the text goes through an anonymous in-memory file.
  const int fd = memfd_create("catalog", MFD_CLOEXEC);
  if (fd < 0) return {{}, {name + ": no memory file to read it from"}};
  size_t done = 0;
  // write may take only a part, so it is repeated from the first byte not yet stored; empty text
  // leaves an empty file.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return {{}, {name + ": could not be buffered"}};
    }
    done += size_t(n);
  }
  // Opening the /proc path starts reading at offset 0 although fd stands at the end after the
  // writes. fd must stay open until Read returns, as the path leads to it.
  PoCatalog c = Read(("/proc/self/fd/" + std::to_string(fd)).c_str(), name);
  ::close(fd);
  return c;
}

namespace {
// Points to a local of WritePoTemplate while po_file_write runs and is null at other times.
std::string* writeError = nullptr;
void OnWriteError(int severity, po_message_t, const char*, size_t, size_t, int, const char* text) {
  if (severity != PO_SEVERITY_WARNING && writeError) *writeError = text ? text : "cannot be written";
}
void OnWriteError2(int severity, po_message_t m, const char* f, size_t l, size_t c, int ml, const char* text,
                   po_message_t, const char*, size_t, size_t, int, const char*) {
  OnWriteError(severity, m, f, l, c, ml, text);
}
}  // namespace

// Builds the whole file in memory and then writes it. The header goes in first, then one message
// per entry, with the key as msgctxt, the source as msgid and an empty msgstr for the translator
// to fill.
bool WritePoTemplate(const std::vector<PoTemplateEntry>& entries, const std::string& project,
                     const std::string& comment, const std::filesystem::path& file, std::string* error) {
  po_file_t po = po_file_create();
  po_message_iterator_t it = po_message_iterator(po, nullptr);
  po_message_t header = po_message_create();
  po_message_set_msgid(header, "");
  const std::string fields = "Project-Id-Version: " + project +
                             "\n"
                             "Report-Msgid-Bugs-To: \n"
                             "Language-Team: \n"
                             "Language: \n"
                             "MIME-Version: 1.0\n"
                             "Content-Type: text/plain; charset=UTF-8\n"
                             "Content-Transfer-Encoding: 8bit\n";
  po_message_set_msgstr(header, fields.c_str());
  po_message_set_comments(header, comment.c_str());
  po_message_insert(it, header);
  for (const PoTemplateEntry& e : entries) {
    po_message_t m = po_message_create();
    po_message_set_msgctxt(m, e.key.c_str());
    po_message_set_msgid(m, e.source.c_str());
    po_message_set_msgstr(m, "");
    std::string uses;
    for (const std::string& u : e.uses) uses += u + "\n";
    po_message_set_extracted_comments(m, uses.c_str());
    po_message_insert(it, m);
  }
  po_message_iterator_free(it);
  std::string why;
  writeError = &why;
  static const po_xerror_handler handler{OnWriteError, OnWriteError2};
  po_file_t written = po_file_write(po, file.c_str(), &handler);
  writeError = nullptr;
  po_file_free(po);
  if (!written || !why.empty()) {
    if (error) *error = file.string() + ": " + (why.empty() ? "cannot be written" : why);
    return false;
  }
  return true;
}
#else
// A page has no libgettextpo: the game's own reader, which the native tests hold to the library's.
PoCatalog ParsePoCatalog(std::string_view text, const std::string& name) { return ParsePoCatalogText(text, name); }

bool WritePoTemplate(const std::vector<PoTemplateEntry>&, const std::string&, const std::string&,
                     const std::filesystem::path& file, std::string* error) {
  if (error) *error = file.string() + ": templates are written by the desktop build";
  return false;
}
#endif

PoCatalog ReadPoCatalog(const std::filesystem::path& file, const std::string& name) {
  // Through the content folder's one reader: regular files only, within its cap, so that a FIFO
  // or a huge file in a catalogue's place is refused before the library opens anything.
  std::string text;
  // A LoadError becomes an item in errors, so the caller learns of a missing file the same way as
  // of a malformed one.
  try {
    text = ReadRegularFile(file, kMaxContentFileBytes, "a translation catalogue");
  } catch (const LoadError& e) {
    return {{}, {name + ": cannot be read (" + e.what() + ")"}};
  }
  return ParsePoCatalog(text, name);
}

namespace {

// Reads one quoted string of a catalogue line, from its opening quote; false when it is not one.
bool QuotedString(std::string_view line, size_t& i, std::string& out, std::string& why) {
  // why is set on every false return. out is appended to and not cleared, which lets continuation
  // lines build up one string.
  if (i >= line.size() || line[i] != '"') {
    why = "keyword not followed by a string";
    return false;
  }
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      ++i;
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
      // Only blanks and a carriage return may follow the closing quote; "a" "b" on one line is
      // refused.
      if (i < line.size()) {
        why = "text after the end of a string";
        return false;
      }
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character leaves the loop and is reported as an unfinished string.
    if (++i >= line.size()) break;
    switch (c = line[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case '"':
      case '\\':
      case '\'':
      case '?': out += c; break;
      case 'x': {
        int v = 0, digits = 0;
        while (i + 1 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i + 1]))) {
          const char h = char(std::tolower(static_cast<unsigned char>(line[++i])));
          v = v * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
          ++digits;
        }
        if (digits == 0) {
          why = "invalid escape sequence";
          return false;
        }
        out += char(v & 0xFF);
        break;
      }
      default:
        if (c >= '0' && c <= '7') {
          int v = c - '0';
          // Up to three octal digits form one byte: \101 runs through 1, 8 and 65 and gives 'A'.
          // \777 makes 511, of which the low byte 255 is kept.
          for (int k = 0; k < 2 && i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '7'; ++k)
            v = v * 8 + (line[++i] - '0');
          out += char(v & 0xFF);
        } else {
          why = "invalid escape sequence";
          return false;
        }
    }
  }
  why = "end-of-line within string";
  return false;
}

}  // namespace

// Goes line by line and gathers one message in current. open points to the string being filled, so
// that a line with only a quoted string continues it; flush stores the finished message when the
// next one begins. Messages are turned into entries only after the loop, so a syntax error, which
// ends the read at once, returns no entries.
PoCatalog ParsePoCatalogText(std::string_view text, const std::string& name) {
  PoCatalog catalog;
  std::vector<RawMessage> messages;
  std::optional<std::string> header;
  RawMessage current;
  bool inMessage = false, idSeen = false, sawText = false, obsolete = false, headerSeen = false, fuzzyNext = false;
  std::string* open = nullptr;  // the string a continuation line adds to
  // Plural strings are still parsed, so a syntax error in them is noticed, and the refusal itself
  // is left to AddMessage.
  std::string ignored;          // plural forms, which the game refuses
  auto flush = [&] {
    if (inMessage && !obsolete) {
      // The first message with an empty msgid, no context and no fuzzy flag is the header. A fuzzy
      // one goes to messages, where AddMessage drops it, and the catalogue then counts as having
      // no header unless another follows.
      if (current.id.empty() && !current.context && !headerSeen && !current.fuzzy) {
        headerSeen = true;
        header = current.text;
      } else {
        messages.push_back(std::move(current));
      }
    }
    current = RawMessage{};
    inMessage = idSeen = sawText = obsolete = false;
    // open pointed into the old message; null makes a stray string line an error instead of adding
    // to the next message.
    open = nullptr;
  };
  size_t lineNo = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto fail = [&](const std::string& why) {
      catalog.errors.push_back(name + ":" + std::to_string(lineNo) + ": " + why);
      catalog.entries.clear();
      return catalog;
    };
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos) {
      if (end == text.size()) break;
      continue;
    }
    bool lineObsolete = false;
    if (line[i] == '#') {
      if (line.substr(i).starts_with("#~")) {
        lineObsolete = true;
        // Behind the #~ the line is read like a live one, and lineObsolete marks a message that
        // starts here so that flush drops it.
        i = line.find_first_not_of(" \t", i + 2);
        if (i == std::string_view::npos) continue;
      } else {
        // A comment after a message's text starts the next message.
        if (sawText) flush();
        // The flag is held until the next message begins, as the comment stands before its
        // keywords.
        if (line.substr(i).starts_with("#,") && line.find("fuzzy", i) != std::string_view::npos) fuzzyNext = true;
        continue;
      }
    }
    std::string why;
    if (line[i] == '"') {
      if (!open) return fail("string without a keyword before it");
      if (!QuotedString(line, i, *open, why)) return fail(why);
      continue;
    }
    size_t k = i;
    while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '"') ++k;
    // The keyword also ends at a quote, so msgid"x" without a space is accepted.
    const std::string_view keyword = line.substr(i, k - i);
    i = line.find_first_not_of(" \t", k);
    if (i == std::string_view::npos) return fail("keyword not followed by a string");
    if (keyword == "msgctxt" || keyword == "msgid") {
      // A keyword that a message already has starts the next one.
      if (sawText || (keyword == "msgctxt" && inMessage) || (keyword == "msgid" && idSeen)) flush();
      // msgctxt normally opens a message and msgid joins it; a msgid without one opens it itself.
      // Line, fuzzy flag and obsolete mark are taken from this first keyword.
      if (!inMessage) {
        inMessage = true;
        obsolete = lineObsolete;
        current.fuzzy = fuzzyNext;
        current.line = lineNo;
        fuzzyNext = false;
      }
      if (keyword == "msgctxt") {
        open = &current.context.emplace();
      } else {
        idSeen = true;
        open = &current.id;
      }
    } else if (keyword == "msgid_plural") {
      if (!inMessage) return fail("msgid_plural without a msgid");
      current.plural = true;
      ignored.clear();
      open = &ignored;
    } else if (keyword == "msgstr" || keyword.starts_with("msgstr[")) {
      if (!inMessage) return fail("msgstr without a msgid");
      sawText = true;
      if (keyword == "msgstr" || keyword == "msgstr[0]") {
        open = &current.text;
      } else {
        ignored.clear();
        open = &ignored;
      }
    } else {
      return fail("unknown keyword " + std::string(keyword));
    }
    if (!QuotedString(line, i, *open, why)) return fail(why);
  }
  // The last message has no successor that would store it.
  flush();

  CheckHeader(header ? header->c_str() : nullptr, name, catalog.errors,
              [](const char* h) -> std::optional<std::string> {
                // One "Field: value" a line.
                std::string_view all = h;
                size_t at = 0;
                while (at < all.size()) {
                  size_t end = all.find('\n', at);
                  if (end == std::string_view::npos) end = all.size();
                  std::string_view field = all.substr(at, end - at);
                  if (field.starts_with("Content-Type:")) {
                    // 13 is the length of "Content-Type:".
                    field.remove_prefix(13);
                    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
                    return std::string(field);
                  }
                  at = end + 1;
                }
                return std::nullopt;
              });
  for (RawMessage& m : messages) AddMessage(std::move(m), name, catalog);
  return catalog;
}

}  // namespace platform
