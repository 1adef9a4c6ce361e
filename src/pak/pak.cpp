#include "pak/pak.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/byte_reader.h"
#include "io/error_text.h"
#include "io/file_io.h"
#include "pak/pak_format.h"

namespace {

namespace L = pak_layout;
// Directory records read from a file at a time: 256 KiB, few reads for a
// large directory, each chunk still in the cache while it is decoded.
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

// One stored record, field by field.
void decode_record(const uint8_t* record, pak_entry_t& e) {
  ByteReader r(record, L::RECORD_SIZE);
  r.bytes(e.name, L::NAME_SIZE);
  r.i32(e.offset);
  r.i32(e.length);
}

// The first record in file order whose name equals name (of name_len bytes);
// a 56-byte name without a terminator never matches.
bool find_record(const uint8_t* dir, size_t count, const char* name, size_t name_len, pak_entry_t& found) {
  if (name_len >= L::NAME_SIZE) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* rec = dir + i * L::RECORD_SIZE;
    if (rec[name_len] == 0 && std::memcmp(rec, name, name_len) == 0) {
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

// ---- sorting ----

// The sort key of a record is a folder byte (0 when the name holds a "/", so
// folders come first) followed by the zero-padded name, read as 7 big-endian
// words: comparing keys word by word is pak_compare_entries.
constexpr size_t KEY_WORDS = 7;
constexpr size_t SMALL_GROUP = 24;

struct KeyRef {
  uint64_t word;
  uint32_t index;
  uint8_t folder;  // 0 for names with a "/"
};

// Needs names zero-padded after their terminator (decode_listing does it)
// and at most 55 characters long.
class KeySorter {
public:
  explicit KeySorter(const pak_entry_t* entries) : entries_(entries) {}

  void sort(KeyRef* refs, size_t n) {
    tmp_.resize(n);
    sortRange(refs, tmp_.data(), n, 0);
  }

private:
  uint64_t word(const KeyRef& r, size_t w) const {
    const char* name = entries_[r.index].name;
    uint64_t v;
    if (w == 0) {
      std::memcpy(&v, name, 8);
      return uint64_t(r.folder) << 56 | toBig(v) >> 8;
    }
    std::memcpy(&v, name + 8 * w - 1, 8);
    return toBig(v);
  }
  static uint64_t toBig(uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
  }
  bool less(const KeyRef& a, const KeyRef& b, size_t w) const {
    if (w == 0 && a.folder != b.folder) return a.folder < b.folder;
    const size_t from = w == 0 ? 0 : 8 * w - 1;
    return std::memcmp(entries_[a.index].name + from, entries_[b.index].name + from, L::NAME_SIZE - from) < 0;
  }

  // Most significant word first; inside a word an LSD radix sort over only
  // the bytes that differ within the group, so shared folder prefixes cost a
  // compare per record and no pass.
  void sortRange(KeyRef* a, KeyRef* tmp, size_t n, size_t w) {
    if (n <= SMALL_GROUP) {
      for (size_t i = 1; i < n; ++i) {
        const KeyRef v = a[i];
        size_t j = i;
        for (; j > 0 && less(v, a[j - 1], w); --j) a[j] = a[j - 1];
        a[j] = v;
      }
      return;
    }
    uint64_t diff = 0;
    const uint64_t first = a[0].word = word(a[0], w);
    for (size_t i = 1; i < n; ++i) diff |= (a[i].word = word(a[i], w)) ^ first;
    if (diff != 0) {
      KeyRef* src = a;
      KeyRef* dst = tmp;
      for (int shift = 0; shift < 64; shift += 8) {
        if (((diff >> shift) & 0xFF) == 0) continue;
        size_t count[256] = {};
        for (size_t i = 0; i < n; ++i) ++count[(src[i].word >> shift) & 0xFF];
        size_t sum = 0;
        for (size_t& c : count) {
          const size_t t = c;
          c = sum;
          sum += t;
        }
        for (size_t i = 0; i < n; ++i) dst[count[(src[i].word >> shift) & 0xFF]++] = src[i];
        std::swap(src, dst);
      }
      if (src != a) std::copy(src, src + n, a);
    }
    if (w + 1 == KEY_WORDS) return;
    for (size_t s = 0; s < n;) {
      size_t e = s + 1;
      while (e < n && a[e].word == a[s].word) ++e;
      if (e - s > 1) sortRange(a + s, tmp + s, e - s, w + 1);
      s = e;
    }
  }

  const pak_entry_t* entries_;
  std::vector<KeyRef> tmp_;
};

// Puts entries[refs[p].index] at p for every p, moving each record once.
void permute(std::vector<pak_entry_t>& entries, std::vector<KeyRef>& refs) {
  const size_t n = entries.size();
  constexpr uint32_t DONE = UINT32_MAX;
  for (size_t p = 0; p < n; ++p) {
    if (refs[p].index == DONE) continue;
    if (refs[p].index == p) {
      refs[p].index = DONE;
      continue;
    }
    const pak_entry_t held = entries[p];
    size_t q = p;
    for (;;) {
      const size_t from = refs[q].index;
      refs[q].index = DONE;
      if (from == p) {
        entries[q] = held;
        break;
      }
      entries[q] = entries[from];
      q = from;
    }
  }
}

// Whether b may follow a in the browser's order; both names zero-padded,
// folder 0 for a name with a "/".
bool listed_in_order(const pak_entry_t& a, uint8_t folder_a, const pak_entry_t& b, uint8_t folder_b) {
  const int folder = int(folder_a) - int(folder_b);
  return folder < 0 || (folder == 0 && std::memcmp(a.name, b.name, L::NAME_SIZE) <= 0);
}

// Sorts records whose names are zero-padded and at most 55 bytes long;
// refs[i] holds record i's index and folder byte.
void sort_padded(std::vector<pak_entry_t>& entries, std::vector<KeyRef>& refs) {
  const size_t n = entries.size();
  // Archives are often written in this order already: one cheap pass.
  bool sorted = true;
  for (size_t i = 1; sorted && i < n; ++i)
    sorted = listed_in_order(entries[i - 1], refs[i - 1].folder, entries[i], refs[i].folder);
  if (sorted) return;
  KeySorter(entries.data()).sort(refs.data(), n);
  permute(entries, refs);
}

// One stored record as listed: false for a name without its terminator,
// which the listing leaves out; otherwise decoded, its name zero-padded,
// and (when asked for) *folder set to 0 for a name with a "/".
bool decode_listed(const uint8_t* record, pak_entry_t& e, uint8_t* folder) {
  const void* end = std::memchr(record, 0, L::NAME_SIZE);
  if (!end) return false;
  const size_t len = size_t(static_cast<const uint8_t*>(end) - record);
  decode_record(record, e);
  std::memset(e.name + len, 0, L::NAME_SIZE - len);
  if (folder) *folder = std::memchr(e.name, '/', len) ? 0 : 1;
  return true;
}

// Appends the listing's part of `count` stored records: each record whose
// name is terminated, decoded, its name bytes after the terminator zeroed
// (the sort reads names as zero-padded keys), with its sort reference.
void decode_listing(const uint8_t* records, size_t count, std::vector<pak_entry_t>& entries,
                    std::vector<KeyRef>& refs) {
  pak_entry_t e;
  uint8_t folder = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!decode_listed(records + i * L::RECORD_SIZE, e, &folder)) continue;
    refs.push_back({0, uint32_t(entries.size()), folder});
    entries.push_back(e);
  }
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

int pak_compare_entries(const pak_entry_t& a, const pak_entry_t& b) {
  const size_t la = strnlen(a.name, L::NAME_SIZE), lb = strnlen(b.name, L::NAME_SIZE);
  const bool fa = std::memchr(a.name, '/', la) != nullptr, fb = std::memchr(b.name, '/', lb) != nullptr;
  if (fa && !fb) return -1;
  if (!fa && fb) return 1;
  const int c = std::memcmp(a.name, b.name, std::min(la, lb));
  if (c != 0) return c < 0 ? -1 : 1;
  return la < lb ? -1 : la > lb ? 1 : 0;
}

void pak_sort_entries(std::vector<pak_entry_t>& entries) {
  const size_t n = entries.size();
  // The radix sort wants names of at most 55 bytes, zero-padded (as the
  // readers leave them); a caller's own records may take the comparison sort.
  bool padded = n < UINT32_MAX;
  std::vector<KeyRef> refs(n);
  for (size_t i = 0; padded && i < n; ++i) {
    const char* name = entries[i].name;
    const size_t len = strnlen(name, L::NAME_SIZE);
    for (size_t k = len; k < L::NAME_SIZE && padded; ++k) padded = name[k] == 0;
    padded = padded && len < L::NAME_SIZE;
    refs[i].index = uint32_t(i);
    refs[i].folder = std::memchr(name, '/', len) ? 0 : 1;
  }
  if (padded) {
    sort_padded(entries, refs);
    return;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const pak_entry_t& a, const pak_entry_t& b) { return pak_compare_entries(a, b) < 0; });
}

bool pak_read_directory_mem(const uint8_t* data, size_t size, std::vector<pak_entry_t>& entries,
                            std::string* error) {
  entries.clear();
  DirectorySpan span;
  if (!parse_header(data, size, size, span, error)) return false;
  std::vector<KeyRef> refs;
  entries.reserve(size_t(span.count));
  refs.reserve(size_t(span.count));
  decode_listing(data + span.offset, size_t(span.count), entries, refs);
  sort_padded(entries, refs);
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

namespace {
// The listed entries of an open archive, sorted.
void read_sorted(const File& f, const DirectorySpan& span, std::vector<pak_entry_t>& entries) {
  // The span counts only records inside the file, so the file backs these.
  std::vector<KeyRef> refs;
  entries.reserve(size_t(span.count));
  refs.reserve(size_t(span.count));
  scan_directory(f, span, [&](const uint8_t* records, size_t count) {
    decode_listing(records, count, entries, refs);
    return false;
  });
  sort_padded(entries, refs);
}
}  // namespace

bool pak_read_directory(const char* path, std::vector<pak_entry_t>& entries, std::string* error,
                        uint64_t* archive_size) {
  entries.clear();
  File f;
  DirectorySpan span;
  if (!f.open(path, error) || !f.header(span, error)) return false;
  if (archive_size) *archive_size = f.size();
  read_sorted(f, span, entries);
  return true;
}

bool pak_list_directory(const char* path, pak_visit_fn visit, void* user, std::string* error,
                        uint64_t* archive_size) {
  File f;
  DirectorySpan span;
  if (!f.open(path, error) || !f.header(span, error)) return false;
  if (archive_size) *archive_size = f.size();
  // Most archives are written in the browser's order: one pass checks it,
  // a second hands the entries over, and the directory is never held whole.
  pak_entry_t previous, e;
  uint8_t previous_folder = 0, folder = 0;
  bool first = true;
  const bool out_of_order = scan_directory(f, span, [&](const uint8_t* records, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (!decode_listed(records + i * L::RECORD_SIZE, e, &folder)) continue;
      if (!first && !listed_in_order(previous, previous_folder, e, folder)) return true;
      previous = e;
      previous_folder = folder;
      first = false;
    }
    return false;
  });
  if (out_of_order) {
    std::vector<pak_entry_t> entries;
    read_sorted(f, span, entries);
    for (const pak_entry_t& listed : entries) visit(listed, user);
    return true;
  }
  scan_directory(f, span, [&](const uint8_t* records, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (decode_listed(records + i * L::RECORD_SIZE, e, nullptr)) visit(e, user);
    return false;
  });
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
  if (!dest || !*dest) return set_error(error, "no destination path");
  // The data goes through the one safe write: a failed copy leaves nothing
  // behind and an existing destination as it was.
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
