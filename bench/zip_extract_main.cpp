// ExtractZipArchive as a console program for the extraction benchmark:
//   zip_extract_bench archive.zip target-directory
#include <cstdio>

#include "runtime/files/zip_extract.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zip_extract_bench archive.zip target-directory\n");
    return 2;
  }
  const lumora::Result result = lumora::ExtractZipArchive(argv[1], argv[2]);
  std::printf("result %d\n", result.ok() ? 1 : 0);
  return result.ok() ? 0 : 1;
}
