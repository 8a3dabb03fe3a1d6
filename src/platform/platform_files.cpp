// The window layer's file services on POSIX: reading a file without waiting on it,
// saving one atomically and durably, moving one aside, locking a folder. The game's
// save files, prefs, records and ghosts all go through here.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/platform.h"

namespace {

// Six letters for a temporary file's name; the name is only ever taken exclusively,
// so a guessable one costs a retry, never a file.
std::string RandomLetters() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
    static unsigned counter = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mix = (unsigned long)now.tv_nsec * 2654435761u ^ (unsigned long)getpid() << 16 ^ ++counter;
    for (unsigned char& b : bytes) {
      b = (unsigned char)mix;
      mix = mix >> 8 | mix << 56;
    }
  }
  std::string letters;
  for (unsigned char b : bytes) letters += kLetters[b % 62];
  return letters;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash ? slash : 1);
}

FileRead PlatformReadFile(const std::string& path, long limit, std::string* bytes) {
  bytes->clear();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  if (!S_ISREG(st.st_mode)) return FileRead::NotRegular;
  // opened without waiting: a FIFO put in its place since must not hang the game
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
  // checked again on what was opened: the name may have changed since
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileRead::NotRegular;
  }
  char buffer[4096];
  while (long(bytes->size()) < limit) {
    size_t want = std::min(sizeof buffer, size_t(limit - long(bytes->size())));
    ssize_t n = read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes->append(buffer, size_t(n));
  }
  close(fd);
  return FileRead::Read;
}

std::string PlatformMoveAside(const char* path) {
  for (int n = 0; n < 1000; ++n) {
    std::string target = std::string(path) + ".damaged" + (n ? "." + std::to_string(n) : std::string());
    if (renameat2(AT_FDCWD, path, AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return std::string();
    // a file system without the no-replace rename: a link fails on a taken name too
    if (link(path, target.c_str()) == 0) {
      unlink(path);
      return target;
    }
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

namespace {

// The file a save's name stands for: the name itself, or the file its links end at
// (a player may keep a save as a link into a synced folder, and the link must stay
// a link). False, with errno set, for a link that ends nowhere a file can be saved:
// a loop, or anything but a regular file or a free name.
bool SaveTarget(const std::string& path, std::string* target, struct stat* found, bool* exists) {
  std::string name = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (lstat(name.c_str(), found) != 0) {
      // a free name, or a link to one: the save makes the file
      *exists = false;
      *target = name;
      return errno == ENOENT;
    }
    if (!S_ISLNK(found->st_mode)) {
      *exists = true;
      *target = name;
      // a name that is no link keeps its old rules (the rename replaces a FIFO, fails
      // on a folder); at the end of a link only a regular file is a save
      if (hops == 0 || S_ISREG(found->st_mode)) return true;
      errno = S_ISDIR(found->st_mode) ? EISDIR : EINVAL;
      return false;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(name.c_str(), link, sizeof link - 1);
    if (n <= 0) return false;
    std::string next(link, size_t(n));
    name = next[0] == '/' ? next : FolderOf(name) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

bool SaveFileAtomically(const char* path, const void* data, unsigned long size, bool durable) {
  // The temporary file lives beside the target, so that the rename stays on one file
  // system, under a name of its own made exclusively: a second game or a planted link
  // can neither truncate it nor redirect the write.
  std::string target;
  struct stat old;
  bool existed = false;
  if (!SaveTarget(path, &target, &old, &existed)) return false;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + "." + RandomLetters() + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // a file replaced through a link keeps who may read it
  if (existed && S_ISREG(old.st_mode) && target != path) fchmod(fd, old.st_mode & 07777);
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  unsigned long done = 0;
  bool ok = true;
  while (ok && done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      ok = false;
    } else {
      done += (unsigned long)n;
    }
  }
  if (ok && durable && fsync(fd) != 0) ok = false;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  if (durable) {
    // the rename itself reaches the disk with the folder
    int dir = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  return true;
}

void PlatformRemoveStaleTemporaries(const std::string& path) {
  DIR* d = opendir(FolderOf(path).c_str());
  if (!d) return;
  std::string file = path.substr(path.rfind('/') + 1) + ".";
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() != file.size() + 10 || name.compare(0, file.size(), file) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    bool letters = true;
    for (size_t i = file.size(); i < file.size() + 6; ++i) letters = letters && std::isalnum((unsigned char)name[i]);
    if (letters) unlinkat(dirfd(d), name.c_str(), 0);
  }
  closedir(d);
}

FolderLock PlatformLockFolder(const std::string& folder, int* handle) {
  *handle = -1;
  // the lock is on the folder itself: no file is made or touched to take it
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderLock::Unavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? FolderLock::HeldElsewhere : FolderLock::Unavailable;
  }
  *handle = fd;
  return FolderLock::Taken;
}

void PlatformUnlockFolder(int handle) {
  if (handle >= 0) close(handle);
}
