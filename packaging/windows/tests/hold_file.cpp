// Holds a file open, as another program may, until its standard input ends:
// hold_file FILE lets nobody else open it, hold_file --readers FILE lets
// others read it but not write it. Says "held" on standard output once it
// holds it; status 1 when it cannot. For the tests under Wine.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  const bool readers = argc == 3 && std::wcscmp(argv[1], L"--readers") == 0;
  if (argc != 2 && !readers) return 2;
  HANDLE file = CreateFileW(argv[argc - 1], GENERIC_READ, readers ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("cannot hold it: error %lu\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char buffer[64];
  DWORD got;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  CloseHandle(file);
  return 0;
}
