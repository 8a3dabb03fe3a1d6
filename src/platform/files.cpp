/*
 * Loads files into byte vectors, all or nothing: a false return leaves the caller's vector empty,
 * never partly filled.
 */
#include "platform/files.h"

#include <cstdio>

#include "platform/platform.h"

bool ReadWholeFile(const char* path, std::vector<unsigned char>& out) {
  out.clear();
  if (!path) return false;
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  bool ok = fseek(file, 0, SEEK_END) == 0;
  long size = ok ? ftell(file) : -1;
  if (size < 0 || fseek(file, 0, SEEK_SET) != 0) ok = false;
  if (ok) {
    out.resize(size_t(size));
    // An empty file skips the read and still succeeds, with an empty vector.
    if (size > 0 && fread(out.data(), 1, size_t(size), file) != size_t(size)) ok = false;
  }
  fclose(file);
  if (!ok) out.clear();
  return ok;
}

bool ReadBoundedFile(const std::string& path, long maxBytes, std::vector<unsigned char>* bytes) {
  bytes->clear();
  // one byte past the bound tells a file too long (or grown since it was opened)
  std::string read;
  // With maxBytes 100, up to 101 are asked for: a 100-byte file passes, a longer one yields 101
  // and fails.
  if (PlatformReadFile(path, maxBytes + 1, &read) != FileRead::Read || long(read.size()) > maxBytes) return false;
  bytes->assign(read.begin(), read.end());
  return true;
}
