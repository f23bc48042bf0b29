// PLACEHOLDER: the command-line tool.
#include <cstdio>
int main() {
  std::puts("tarn2ctl");
  return 0;
}
