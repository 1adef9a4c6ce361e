// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paths `orvane-tool check` is given, each checked whole: a model (MDX,
// MD2), a picture, an archive (its directory, then every model and picture
// in it under "ARCHIVE/ENTRY"), a folder (all of those below it, in name
// order), or one entry of an archive named as "ARCHIVE.pak/ENTRY".
#include <string>
#include <vector>

#include "check/check_problem.h"
#include "check/skin_check.h"

// The problems of one file, under the name it is told by.
struct check_file_t {
  std::string path;
  check_problems_t problems;
};

class Checker {
public:
  // Appends a check_file_t for each file the path holds (one for a file of
  // its own, one a checked file for an archive or a folder).
  void checkPath(const std::string& path, std::vector<check_file_t>& out);

private:
  void checkFile(const std::string& path, std::vector<check_file_t>& out);
  void checkArchive(const std::string& path, const std::string& only, std::vector<check_file_t>& out);
  void checkEntry(const check_archive_t& archive, const pak_entry_t& entry, std::vector<check_file_t>& out);
  CheckPictures pictures_;
};
