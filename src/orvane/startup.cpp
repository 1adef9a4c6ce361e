#include "orvane/startup.h"

#include <filesystem>

std::string startup_model_argument(int argc, char** argv, const std::string& startedIn) {
  if (argc < 2 || !argv[1] || argv[1][0] == '\0') return std::string();
  std::filesystem::path path(argv[1]);
  if (path.is_relative() && !startedIn.empty()) path = std::filesystem::path(startedIn) / path;
  return path.lexically_normal().string();
}
