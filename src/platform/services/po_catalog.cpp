#include "platform/services/po_catalog.h"

#include "platform/engine/templates.h"

#include <gettext-po.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdlib>

namespace platform {

namespace {

// libgettextpo reports through plain C callbacks; the catalogue being read collects them.
struct ReadState {
  std::vector<std::string>* errors = nullptr;
  std::string name;
  std::jmp_buf fatal;
};
thread_local ReadState* reading = nullptr;

// The path the library read may be a memory file's; the caller's name says which catalogue.
void Report(int severity, size_t line, const char* text, size_t firstLine = size_t(-1)) {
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

void OnError2(int severity, po_message_t, const char*, size_t line1, size_t, int, const char* text1, po_message_t, const char*,
              size_t line2, size_t, int, const char*) {
  Report(severity, line1, text1, line2);
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(reading->fatal, 1);
}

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

size_t LineOf(po_message_t m) {
  po_filepos_t pos = po_message_filepos(m, 0);
  return pos ? po_filepos_start_line(pos) : 0;
}

const po_xerror_handler kHandler{OnError, OnError2};

// No local of this frame changes between setjmp and longjmp.
po_file_t ReadGuarded(const char* path, ReadState& state) {
  if (setjmp(state.fatal) != 0) return nullptr;
  return po_file_read(path, &kHandler);
}

// Reads a file by path into entries; the handler above collects the library's complaints.
PoCatalog Read(const char* path, const std::string& name) {
  PoCatalog catalog;
  ReadState state;
  state.errors = &catalog.errors;
  state.name = name;
  ReadState* outer = reading;
  reading = &state;
  po_file_t file = ReadGuarded(path, state);
  reading = outer;
  if (!file) {
    if (catalog.errors.empty()) catalog.errors.push_back(name + ": cannot be read");
    return catalog;
  }
  const char* header = po_file_domain_header(file, nullptr);
  if (!header) {
    catalog.errors.push_back(name + ": has no header entry (msgid \"\") naming its charset");
  } else if (char* type = po_header_field(header, "Content-Type")) {
    std::string t = type;
    free(type);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (t.find("charset=utf-8") == std::string::npos) catalog.errors.push_back(name + ": is not UTF-8 (Content-Type: " + t + ")");
  } else {
    catalog.errors.push_back(name + ": its header has no Content-Type naming the charset");
  }
  for (const char* const* domain = po_file_domains(file); domain && *domain; ++domain) {
    po_message_iterator_t it = po_message_iterator(file, *domain);
    while (po_message_t m = po_next_message(it)) {
      if (po_message_is_obsolete(m)) continue;
      const char* id = po_message_msgid(m);
      if (!id || !*id) continue;  // the header
      const size_t line = LineOf(m);
      const std::string at = name + ":" + std::to_string(line) + ": ";
      const char* ctx = po_message_msgctxt(m);
      if (!ctx || !*ctx) {
        catalog.errors.push_back(at + "\"" + std::string(id) + "\" has no key (msgctxt)");
        continue;
      }
      if (po_message_msgid_plural(m)) {
        catalog.errors.push_back(at + "\"" + std::string(ctx) + "\" has plural forms, which the game does not use");
        continue;
      }
      PoEntry e;
      e.key = ctx;
      e.source = id;
      e.text = po_message_is_fuzzy(m) ? "" : po_message_msgstr(m);
      e.line = line;
      if (!ValidUtf8(e.key) || !ValidUtf8(e.source) || !ValidUtf8(e.text)) {
        catalog.errors.push_back(at + "\"" + e.key + "\" is not valid UTF-8");
        continue;
      }
      catalog.entries.push_back(std::move(e));
    }
    po_message_iterator_free(it);
  }
  po_file_free(file);
  return catalog;
}

}  // namespace

PoCatalog ReadPoCatalog(const std::filesystem::path& file, const std::string& name) {
  // Through the content folder's one reader: regular files only, within its cap, so that a FIFO
  // or a huge file in a catalogue's place is refused before the library opens anything.
  std::string text;
  try {
    text = ReadRegularFile(file, kMaxContentFileBytes, "a translation catalogue");
  } catch (const LoadError& e) {
    return {{}, {name + ": cannot be read (" + e.what() + ")"}};
  }
  return ParsePoCatalog(text, name);
}

PoCatalog ParsePoCatalog(std::string_view text, const std::string& name) {
  // The library reads files only: the text goes through an anonymous in-memory file.
  const int fd = memfd_create("catalog", MFD_CLOEXEC);
  if (fd < 0) return {{}, {name + ": no memory file to read it from"}};
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return {{}, {name + ": could not be buffered"}};
    }
    done += size_t(n);
  }
  PoCatalog c = Read(("/proc/self/fd/" + std::to_string(fd)).c_str(), name);
  ::close(fd);
  return c;
}


namespace {
std::string* writeError = nullptr;
void OnWriteError(int severity, po_message_t, const char*, size_t, size_t, int, const char* text) {
  if (severity != PO_SEVERITY_WARNING && writeError) *writeError = text ? text : "cannot be written";
}
void OnWriteError2(int severity, po_message_t m, const char* f, size_t l, size_t c, int ml, const char* text, po_message_t, const char*,
                   size_t, size_t, int, const char*) {
  OnWriteError(severity, m, f, l, c, ml, text);
}
}  // namespace

bool WritePoTemplate(const std::vector<PoTemplateEntry>& entries, const std::string& project, const std::string& comment,
                     const std::filesystem::path& file, std::string* error) {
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

}  // namespace platform
