// Writes the demo archive into the folder named on the command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::filesystem::create_directories(argv[1]);
  std::ofstream((std::filesystem::path(argv[1]) / "demo.pak").string(), std::ios::binary) << "PACK";
  return 0;
}
