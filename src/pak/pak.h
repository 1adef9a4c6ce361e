#pragma once
// PAK archives (the game's "PACK" files): the directory and single entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pak/pak_format.h"

// A directory record as listed, decoded from its stored bytes.
struct pak_entry_t {
  char name[pak_layout::NAME_SIZE];  // zero-terminated path inside the archive, "/" separated
  int32_t offset;
  int32_t length;
};

// Reads the directory sorted in the browser's order. False when the file
// cannot be opened or is not an archive; *error (when given) says why.
// Only records wholly inside the file are listed, and a record whose name
// fills all 56 bytes without a terminating zero is left out, so every listed
// name is a zero-terminated string. Offsets and lengths are as stored; they
// are checked when an entry is read, and pak_entry_fault tells beforehand
// which entries will not come out. *archive_size (when given) receives the
// file's size in bytes.
bool pak_read_directory(const char* path, std::vector<pak_entry_t>& entries, std::string* error = nullptr,
                        uint64_t* archive_size = nullptr);

// The same listing handed to visit(entry, user) one entry at a time, in the
// same order, for a caller that only goes through it once. A directory
// already in that order, as most are, is read twice in chunks and never
// held whole; another is read and sorted as above. *archive_size, when
// given, is set before the first entry.
using pak_visit_fn = void (*)(const pak_entry_t& entry, void* user);
bool pak_list_directory(const char* path, pak_visit_fn visit, void* user, std::string* error = nullptr,
                        uint64_t* archive_size = nullptr);

// Why the entry's data cannot be read from an archive of archive_size bytes
// (a negative field, or data lying past the end), or "" when it can. The
// readers below refuse such an entry with this reason after its name.
std::string pak_entry_fault(const pak_entry_t& e, uint64_t archive_size);

// Folders first, then byte order of the names.
int pak_compare_entries(const pak_entry_t& a, const pak_entry_t& b);

// Copies the first entry named exactly `name` to `dest`. The destination is
// created only once the entry is found and its data is whole.
bool pak_extract_entry(const char* path, const char* name, const char* dest, std::string* error = nullptr);
// The entry's bytes in memory instead of a file.
bool pak_read_entry(const char* path, const char* name, std::vector<uint8_t>& out, std::string* error = nullptr);

// The same rules over an archive held in memory (tests, fuzzing). The file
// functions above run the same header, directory and lookup code.
bool pak_read_directory_mem(const uint8_t* data, size_t size, std::vector<pak_entry_t>& entries,
                            std::string* error = nullptr);
bool pak_read_entry_mem(const uint8_t* data, size_t size, const char* name, std::vector<uint8_t>& out,
                        std::string* error = nullptr);

// Sorts records by pak_compare_entries (fast for large directories).
void pak_sort_entries(std::vector<pak_entry_t>& entries);
