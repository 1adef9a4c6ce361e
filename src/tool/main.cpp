#include <cstdio>
int main() {
  std::puts("orvane-tool " ORVANE_VERSION);
  return 0;
}
