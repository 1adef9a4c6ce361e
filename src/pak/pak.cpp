// SPDX-License-Identifier: GPL-3.0-or-later
#include "pak/pak.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

#include "io/byte_reader.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "pak/pak_format.h"

namespace {

namespace L = pak_layout;
// Directory records read from a file at a time: 256 KiB, few reads for a
// large directory, each chunk still in the cache while it is decoded, and a
// lookup stops reading at its entry.
constexpr size_t CHUNK_RECORDS = 4096;
constexpr size_t COPY_CHUNK = size_t(1) << 20;

// Where the whole directory records lie, as far as the archive holds them.
struct DirectorySpan {
  uint64_t offset = 0;
  uint64_t count = 0;
};

// `got` header bytes (at most 12) of an archive of archive_size bytes. A
// directory running past the end of the archive keeps only its whole records.
bool parse_header(const uint8_t* data, size_t got, uint64_t archive_size, DirectorySpan& span,
                  std::string* error) {
  ByteReader r(data, std::min(got, L::HEADER_SIZE));
  const uint8_t* magic = r.view(4);
  if (!magic || std::memcmp(magic, L::MAGIC, 4) != 0)
    return set_error(error, "not a PAK archive (no \"PACK\" signature)");
  int32_t dir_offset = 0, dir_length = 0;
  if (!r.i32(dir_offset) || !r.i32(dir_length)) return set_error(error, "PAK header is cut short");
  const int32_t count = dir_length / int32_t(L::RECORD_SIZE);
  if (count < 0) return set_error(error, "negative PAK directory length " + std::to_string(dir_length));
  if (dir_offset < 0) return set_error(error, "negative PAK directory offset " + std::to_string(dir_offset));
  const uint64_t offset = uint64_t(dir_offset);
  const uint64_t whole = offset >= archive_size ? 0 : (archive_size - offset) / L::RECORD_SIZE;
  // A directory cut short keeps the records that are there; one with none
  // of them in the file is a cut or damaged archive, not an empty one.
  if (count > 0 && whole == 0)
    return set_error(error, "the PAK directory (" + std::to_string(count) + " entries at offset " +
                                std::to_string(offset) + ") lies outside the file of " +
                                std::to_string(archive_size) + " bytes");
  span.offset = offset;
  span.count = std::min<uint64_t>(uint64_t(count), whole);
  return true;
}

// One stored record, field by field. The name keeps its bytes up to the
// terminator, or all 56 when there is none, and is zero-padded after them.
void decode_record(const uint8_t* record, pak_entry_t& e) {
  ByteReader r(record, L::RECORD_SIZE);
  const uint8_t* name = r.view(L::NAME_SIZE);
  const void* end = std::memchr(name, 0, L::NAME_SIZE);
  const size_t len = end ? size_t(static_cast<const uint8_t*>(end) - name) : L::NAME_SIZE;
  std::memcpy(e.name, name, len);
  std::memset(e.name + len, 0, sizeof e.name - len);
  r.i32(e.offset);
  r.i32(e.length);
}

void decode_records(const uint8_t* records, size_t count, std::vector<pak_entry_t>& entries) {
  for (size_t i = 0; i < count; ++i) decode_record(records + i * L::RECORD_SIZE, entries.emplace_back());
}

bool in_folder(const pak_entry_t& e) { return std::strchr(e.name, '/') != nullptr; }

bool listed_before(const pak_entry_t& a, const pak_entry_t& b) { return pak_compare_entries(a, b) < 0; }

// strcmp compares the bytes as unsigned values.
bool name_before(const pak_entry_t* a, const pak_entry_t* b) { return std::strcmp(a->name, b->name) < 0; }

// Archives are often written in this order already (tools add a game
// folder's files folder by folder): one look says so. Otherwise
// pak_compare_entries' order in its two steps, so that each name is searched
// for a "/" once rather than at every comparison; pointers are sorted, not
// the 68-byte records. The sorts are stable: equal names keep their file
// order, and the first listed of them is the one an extraction delivers.
void sort_listing(std::vector<pak_entry_t>& entries) {
  if (std::is_sorted(entries.begin(), entries.end(), listed_before)) return;
  std::vector<const pak_entry_t*> order;
  order.reserve(entries.size());
  for (const pak_entry_t& e : entries) order.push_back(&e);
  const auto top_level =
      std::stable_partition(order.begin(), order.end(), [](const pak_entry_t* e) { return in_folder(*e); });
  std::stable_sort(order.begin(), top_level, name_before);
  std::stable_sort(top_level, order.end(), name_before);
  std::vector<pak_entry_t> sorted;
  sorted.reserve(entries.size());
  for (const pak_entry_t* e : order) sorted.push_back(*e);
  entries.swap(sorted);
}

// The first record in file order whose name equals name (of name_len bytes);
// a name of all 56 bytes matches a record stored without a terminator.
bool find_record(const uint8_t* dir, size_t count, const char* name, size_t name_len, pak_entry_t& found) {
  if (name_len > L::NAME_SIZE) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* rec = dir + i * L::RECORD_SIZE;
    if ((name_len == L::NAME_SIZE || rec[name_len] == 0) && std::memcmp(rec, name, name_len) == 0) {
      decode_record(rec, found);
      return true;
    }
  }
  return false;
}

bool check_data(const pak_entry_t& e, uint64_t archive_size, std::string* error) {
  const std::string fault = pak_entry_fault(e, archive_size);
  if (fault.empty()) return true;
  return set_error(error, "entry \"" + std::string(e.name) + "\": " + fault);
}

std::string not_found(const char* name) { return "no entry named \"" + std::string(name) + "\""; }

// ---- the file edge ----

class File {
public:
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open(const char* path, std::string* error) {
    if (!path || !*path) return set_error(error, "no archive path");
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
      const int err = errno;
      return set_error(error, system_error_text("cannot open", path, err));
    }
    if (!S_ISREG(st.st_mode)) return set_error(error, std::string(path) + " is not a regular file");
    size_ = uint64_t(st.st_size);
    return true;
  }
  uint64_t size() const { return size_; }
  // Reads up to n bytes at off; returns how many arrived (short at the end
  // of a file that shrank, or on an error).
  size_t read(uint64_t off, void* out, size_t n) const {
    size_t got = 0;
    while (got < n) {
      ssize_t k = ::pread(fd_, static_cast<uint8_t*>(out) + got, n - got, off_t(off + got));
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) break;
      got += size_t(k);
    }
    return got;
  }
  bool header(DirectorySpan& span, std::string* error) const {
    uint8_t head[L::HEADER_SIZE];
    return parse_header(head, read(0, head, sizeof head), size_, span, error);
  }

private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Hands the directory's whole records to visit(records, count) a chunk at a
// time, so no read holds more of a large (or hostile) directory than one
// chunk, and each chunk is decoded while it is still in the cache. Stops,
// returning true, when visit does; else at the end of the directory or of a
// file that shrank.
template <class Visit>
bool scan_directory(const File& f, const DirectorySpan& span, Visit visit) {
  std::vector<uint8_t> chunk;
  for (uint64_t first = 0; first < span.count; first += CHUNK_RECORDS) {
    const size_t n = size_t(std::min<uint64_t>(CHUNK_RECORDS, span.count - first));
    chunk.resize(n * L::RECORD_SIZE);
    const size_t got = f.read(span.offset + first * L::RECORD_SIZE, chunk.data(), chunk.size());
    if (visit(chunk.data(), got / L::RECORD_SIZE)) return true;
    if (got < chunk.size()) break;
  }
  return false;
}

bool find_in_file(const File& f, const char* name, pak_entry_t& found, std::string* error) {
  DirectorySpan span;
  if (!f.header(span, error)) return false;
  const size_t name_len = std::strlen(name);
  if (scan_directory(f, span, [&](const uint8_t* records, size_t count) {
        return find_record(records, count, name, name_len, found);
      }))
    return true;
  return set_error(error, not_found(name));
}

bool find_checked(const File& f, const char* name, pak_entry_t& e, std::string* error) {
  if (!name) return set_error(error, "no entry name");
  return find_in_file(f, name, e, error) && check_data(e, f.size(), error);
}

// The entry's data into dest through the one safe write: a failed copy
// leaves nothing behind and an existing destination as it was.
bool copy_entry(const File& f, const pak_entry_t& e, const char* dest, std::string* error) {
  if (!dest || !*dest) return set_error(error, "no destination path");
  AtomicFile out;
  std::string why;
  if (!out.open(dest, 0666, &why)) return set_error(error, std::string("cannot create ") + dest + ": " + why);
  std::vector<uint8_t> buf(std::min<size_t>(size_t(e.length), COPY_CHUNK));
  bool ok = true;
  for (uint64_t done = 0; ok && done < uint64_t(e.length);) {
    const size_t n = size_t(std::min<uint64_t>(buf.size(), uint64_t(e.length) - done));
    if (f.read(uint64_t(e.offset) + done, buf.data(), n) != n) {
      ok = false;
      why = "the archive ended while reading the entry's data";
      break;
    }
    ok = out.write(buf.data(), n, &why);
    done += n;
  }
  if (ok) ok = out.commit(&why);
  if (!ok) set_error(error, std::string("cannot write ") + dest + ": " + why);
  return ok;
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_letters(const char* stored, const std::string& name) {
  size_t i = 0;
  for (; i < name.size() && stored[i]; ++i)
    if (fold(stored[i]) != fold(name[i])) return false;
  return i == name.size() && !stored[i];
}

bool same_letters_prefix(const char* stored, const std::string& prefix) {
  for (size_t i = 0; i < prefix.size(); ++i)
    if (!stored[i] || fold(stored[i]) != fold(prefix[i])) return false;
  return true;
}

// What the names inside a folder start with: its name without trailing
// "/"s and one "/"; "" for the root.
std::string folder_prefix(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder.empty() ? folder : folder + "/";
}

bool in_named_folder(const pak_entry_t& e, const std::string& prefix, pak_name_match match) {
  return std::strncmp(e.name, prefix.c_str(), prefix.size()) == 0 ||
         (match == pak_name_match::any_case && same_letters_prefix(e.name, prefix));
}

// Where an entry whose path below its folder is `rest` goes inside dest:
// its non-empty components in turn. False for a path that names nothing or
// has a "." or ".." component, which would reach outside dest.
bool path_below(const char* rest, const char* dest, std::filesystem::path* out, std::string* why) {
  std::filesystem::path p(dest);
  bool any = false;
  for (const char* at = rest; *at;) {
    const char* end = std::strchr(at, '/');
    const std::string part = end ? std::string(at, end) : std::string(at);
    if (part == "." || part == "..") return set_error(why, "its path would leave the destination folder");
    if (!part.empty()) p /= part, any = true;
    at += part.size();
    if (*at == '/') ++at;
  }
  if (!any) return set_error(why, "its name holds no file name");
  *out = p;
  return true;
}

}  // namespace

std::string pak_entry_fault(const pak_entry_t& e, uint64_t archive_size) {
  if (e.offset < 0 || e.length < 0)
    return "negative offset " + std::to_string(e.offset) + " or length " + std::to_string(e.length);
  const uint64_t off = uint64_t(e.offset), len = uint64_t(e.length);
  if (len > 0 && (off > archive_size || len > archive_size - off))
    return std::to_string(len) + " bytes at offset " + std::to_string(off) +
           " run past the end of the archive (" + std::to_string(archive_size) + " bytes)";
  return std::string();
}

std::string pak_name_warning(const pak_entry_t& e) {
  if (strnlen(e.name, sizeof e.name) < L::NAME_SIZE) return std::string();
  return "its name fills all 56 bytes with no terminating zero, so it may be cut short";
}

std::string pak_entry_warning(const pak_entry_t& e, uint64_t archive_size) {
  std::string warning = pak_entry_fault(e, archive_size);
  const std::string name = pak_name_warning(e);
  if (!warning.empty() && !name.empty()) warning += "; ";
  return warning + name;
}

int pak_compare_entries(const pak_entry_t& a, const pak_entry_t& b) {
  const bool fa = in_folder(a), fb = in_folder(b);
  if (fa != fb) return fa ? -1 : 1;
  const int c = std::strcmp(a.name, b.name);
  return (c > 0) - (c < 0);
}

bool pak_read_directory_mem(const uint8_t* data, size_t size, std::vector<pak_entry_t>& entries,
                            std::string* error) {
  entries.clear();
  DirectorySpan span;
  if (!parse_header(data, size, size, span, error)) return false;
  entries.reserve(size_t(span.count));
  decode_records(data + span.offset, size_t(span.count), entries);
  sort_listing(entries);
  return true;
}

bool pak_read_entry_mem(const uint8_t* data, size_t size, const char* name, std::vector<uint8_t>& out,
                        std::string* error) {
  out.clear();
  DirectorySpan span;
  if (!parse_header(data, size, size, span, error)) return false;
  pak_entry_t e;
  if (!name) return set_error(error, "no entry name");
  if (!find_record(data + span.offset, size_t(span.count), name, std::strlen(name), e))
    return set_error(error, not_found(name));
  if (!check_data(e, size, error)) return false;
  out.assign(data + e.offset, data + e.offset + e.length);
  return true;
}

bool pak_read_directory(const char* path, std::vector<pak_entry_t>& entries, std::string* error,
                        uint64_t* archive_size) {
  entries.clear();
  File f;
  DirectorySpan span;
  if (!f.open(path, error) || !f.header(span, error)) return false;
  if (archive_size) *archive_size = f.size();
  // The span counts only records inside the file, so the file backs these.
  entries.reserve(size_t(span.count));
  scan_directory(f, span, [&](const uint8_t* records, size_t count) {
    decode_records(records, count, entries);
    return false;
  });
  sort_listing(entries);
  return true;
}

bool pak_read_entry(const char* path, const char* name, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  File f;
  pak_entry_t e;
  if (!f.open(path, error) || !find_checked(f, name, e, error)) return false;
  out.resize(size_t(e.length));
  if (f.read(uint64_t(e.offset), out.data(), out.size()) != out.size()) {
    out.clear();
    set_error(error, "entry \"" + std::string(name) + "\": the archive ended while reading its data");
    return false;
  }
  return true;
}

bool pak_extract_entry(const char* path, const char* name, const char* dest, std::string* error) {
  File f;
  pak_entry_t e;
  if (!f.open(path, error) || !find_checked(f, name, e, error)) return false;
  return copy_entry(f, e, dest, error);
}

std::string pak_find_name(const std::vector<pak_entry_t>& listing, const std::string& name) {
  const pak_entry_t* folded = nullptr;
  for (const pak_entry_t& e : listing) {
    if (name == e.name) return name;
    if (!folded && same_letters(e.name, name)) folded = &e;
  }
  return folded ? std::string(folded->name) : std::string();
}

bool pak_has_folder(const std::vector<pak_entry_t>& listing, const std::string& folder, pak_name_match match) {
  const std::string prefix = folder_prefix(folder);
  for (const pak_entry_t& e : listing)
    if (in_named_folder(e, prefix, match)) return true;
  return false;
}

bool pak_extract_folder(const char* path, const std::string& folder, const char* dest, pak_name_match match,
                        pak_folder_result_t* result, std::string* error) {
  pak_folder_result_t done;
  if (result) *result = done;
  if (!dest || !*dest) return set_error(error, "no destination folder");
  File f;
  DirectorySpan span;
  if (!f.open(path, error) || !f.header(span, error)) return false;

  const std::string prefix = folder_prefix(folder);
  const std::string name = prefix.empty() ? prefix : prefix.substr(0, prefix.size() - 1);
  // Both spellings are gathered in the one pass; the exact one wins when it
  // found anything.
  std::vector<pak_entry_t> exact, folded;
  scan_directory(f, span, [&](const uint8_t* records, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      pak_entry_t e;
      decode_record(records + i * L::RECORD_SIZE, e);
      if (std::strncmp(e.name, prefix.c_str(), prefix.size()) == 0) exact.push_back(e);
      else if (in_named_folder(e, prefix, match)) folded.push_back(e);
    }
    return false;
  });
  const std::vector<pak_entry_t>& entries = exact.empty() ? folded : exact;
  if (entries.empty() && !prefix.empty()) return set_error(error, "no folder named \"" + name + "\"");

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dest, ec);
  if (!fs::is_directory(dest, ec)) return set_error(error, std::string("cannot make the folder ") + dest);
  std::unordered_set<std::string> seen;
  std::string first_problem;
  for (const pak_entry_t& e : entries) {
    // The first stored of equal names, as a lookup by name finds it.
    if (!seen.insert(e.name).second) continue;
    std::string why;
    fs::path out;
    if (!path_below(e.name + prefix.size(), dest, &out, &why) || !check_data(e, f.size(), &why)) {
      if (why.rfind("entry \"", 0) != 0) why = "entry \"" + std::string(e.name) + "\": " + why;
    } else {
      fs::create_directories(out.parent_path(), ec);
      if (copy_entry(f, e, out.c_str(), &why)) {
        ++done.written;
        continue;
      }
    }
    ++done.failed;
    if (first_problem.empty()) first_problem = why;
  }
  if (result) *result = done;
  if (done.failed == 0) return true;
  return set_error(error, std::to_string(done.failed) + " of " + std::to_string(done.failed + done.written) +
                              " entries did not come out; " + first_problem);
}
