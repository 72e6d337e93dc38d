// Entry point of the travel agency office system.
#include <cstdio>

int main() {
  std::printf("岫禾旅行社管理系统: the application shell is not built yet; only the libraries and their tests exist.\n");
  return 0;
}
