// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PAK archives (the game's "PACK" files): the directory and single entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pak/pak_format.h"

// A directory record as listed, decoded from its stored bytes.
struct pak_entry_t {
  // The path inside the archive, "/" separated, zero-terminated and
  // zero-padded. A stored name that fills all 56 bytes without a terminator
  // keeps all 56; pak_entry_warning tells of it.
  char name[pak_layout::NAME_SIZE + 1];
  int32_t offset;
  int32_t length;
};

// Reads the directory sorted in the browser's order. False when the file
// cannot be opened or is not an archive; *error (when given) says why.
// Only records wholly inside the file are listed. Offsets and lengths are as
// stored; they are checked when an entry is read, and pak_entry_fault tells
// beforehand which entries will not come out. *archive_size (when given)
// receives the file's size in bytes.
bool pak_read_directory(const char* path, std::vector<pak_entry_t>& entries, std::string* error = nullptr,
                        uint64_t* archive_size = nullptr);

// Why the entry's data cannot be read from an archive of archive_size bytes
// (a negative field, or data lying past the end), or "" when it can. The
// readers below refuse such an entry with this reason after its name.
std::string pak_entry_fault(const pak_entry_t& e, uint64_t archive_size);
// What a listing says of the entry, or "" when all is well: its fault, and a
// name that filled all 56 bytes with no terminator (perhaps cut short by the
// program that wrote the archive; such an entry still comes out by it).
std::string pak_entry_warning(const pak_entry_t& e, uint64_t archive_size);
// The second half of that alone: what is said of a name filling all 56 bytes.
std::string pak_name_warning(const pak_entry_t& e);

// Folders first, then byte order of the names.
int pak_compare_entries(const pak_entry_t& a, const pak_entry_t& b);

// Copies the first entry named exactly `name` to `dest`. The destination is
// created only once the entry is found and its data is whole.
bool pak_extract_entry(const char* path, const char* name, const char* dest, std::string* error = nullptr);
// The entry's bytes in memory instead of a file.
bool pak_read_entry(const char* path, const char* name, std::vector<uint8_t>& out, std::string* error = nullptr);

// A name as a person types it (the tool's command line): the stored name
// spelled exactly so when the listing has one, else the first in the
// listing's order that differs from it only in the letter case of A to Z;
// "" when neither is there.
std::string pak_find_name(const std::vector<pak_entry_t>& listing, const std::string& name);

// How a folder's name given to pak_extract_folder is matched.
enum class pak_name_match {
  exact,        // byte for byte, as the archive stores it
  any_case,     // exactly when some name is so spelled, else in any letter case
};

// Whether some entry lies inside `folder` ("" or "/": the archive's root,
// which holds every entry), matched as pak_extract_folder matches it.
bool pak_has_folder(const std::vector<pak_entry_t>& listing, const std::string& folder, pak_name_match match);

// What pak_extract_folder did.
struct pak_folder_result_t {
  size_t written = 0;  // files written
  size_t failed = 0;   // entries of the folder that did not come out
};

// Copies every entry inside `folder` ("" or "/" for the whole archive; a
// trailing "/" is optional) into the folder `dest`, each at its path below
// `folder`, with the folders it needs; `dest` itself is made when missing.
// The directory is read once and each entry's data copied through the one
// safe write. Of several entries with one name the first stored comes out.
// Empty components of a name are skipped, as the panel's tree skips them; a
// name with a "." or ".." component would reach outside `dest` and stays in
// the archive. False, with nothing made, when the archive cannot be read or
// no entry lies in the (named) folder; false, with the rest written, when
// some entry could not come out, *error then saying how many and why the
// first did not.
bool pak_extract_folder(const char* path, const std::string& folder, const char* dest, pak_name_match match,
                        pak_folder_result_t* result = nullptr, std::string* error = nullptr);

// The same rules over an archive held in memory (tests, fuzzing). The file
// functions above run the same header, directory and lookup code.
bool pak_read_directory_mem(const uint8_t* data, size_t size, std::vector<pak_entry_t>& entries,
                            std::string* error = nullptr);
bool pak_read_entry_mem(const uint8_t* data, size_t size, const char* name, std::vector<uint8_t>& out,
                        std::string* error = nullptr);
