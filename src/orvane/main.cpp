#include <cstdio>
int main() {
  std::puts("Orvane 1.1");
  return 0;
}
