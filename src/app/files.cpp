/*
 * Loads files into byte vectors, either by a stdio read sized by seeking to the end or by a
 * descriptor read up to a caller's limit, on which the bounded read is built. Each clears the
 * vector first, so a failure leaves it empty.
 */
#include "app/files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // An empty file skips the read and succeeds with no bytes.
    if (size > 0 && fread(out.data(), 1, size_t(size), file) != size_t(size)) ok = false;
  }
  fclose(file);
  if (!ok) out.clear();
  return ok;
}

FileRead ReadRegularFile(const char* path, size_t limit, std::vector<unsigned char>* out) {
  out->clear();
  struct stat st;
  // ENOTDIR means a parent in the path is not a folder, so the file counts as missing too.
  if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  if (!S_ISREG(st.st_mode)) return FileRead::Missing;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
  // checked again on what was opened: the name may have changed since
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileRead::Missing;
  }
  // The full limit is allocated up front, even for a small file, and trimmed to the bytes read
  // afterwards.
  out->resize(limit);
  size_t got = 0;
  while (got < limit) {
    ssize_t n = read(fd, out->data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  close(fd);
  out->resize(got);
  return FileRead::Read;
}

bool ReadBoundedFile(const std::string& path, long maxBytes, std::vector<unsigned char>* bytes) {
  // one byte past the bound tells a file too long (or grown since it was opened)
  if (ReadRegularFile(path.c_str(), size_t(maxBytes) + 1, bytes) != FileRead::Read) return false;
  // With maxBytes 708, up to 709 bytes are requested: 708 pass, 709 are dropped.
  if (bytes->size() > size_t(maxBytes)) {
    bytes->clear();
    return false;
  }
  return true;
}
