/*
 * Reads and writes whole files in binary mode, so that bytes pass unchanged; the shorter readers
 * build on the one that reports success.
 */
#include "common/files.h"

#include <cstdio>

namespace testcommon {

bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* bytes) {
  bytes->clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::vector<unsigned char> bytes;
  // A read that fails midway leaves the bytes it got, which are dropped here.
  if (!ReadFileBytes(path, &bytes)) bytes.clear();
  return bytes;
}

std::string ReadFileText(const std::string& path) {
  std::vector<unsigned char> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // Closing flushes the buffer and can fail itself; it comes first so that it runs even after a
  // short write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace testcommon
