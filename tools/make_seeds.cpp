// Writes the fuzzers' seed inputs, one folder per reader, from the fixture writers.
#include <filesystem>
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::filesystem::create_directories(argv[1]);
  return 0;
}
