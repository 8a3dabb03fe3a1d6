// Reading files: a whole file into memory, and the careful read of the files the
// player's folder holds (saves, records, ghosts, prefs), which never waits on
// something that is not a regular file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Reads a whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out);

enum class FileRead {
  Missing,  // no such file, or anything but a regular file (a FIFO, a directory, a device)
  Failed,   // there, but it could not be looked at or opened
  Read,     // out holds what was read: up to the limit, less where the file or a read ended
};
// Up to limit bytes of a regular file, opened without waiting (a FIFO put in its
// place must not hang the game) and checked again on what was opened.
FileRead ReadRegularFile(const char* path, size_t limit, std::vector<unsigned char>* out);

// A whole regular file of at most maxBytes; false when missing, not a regular file,
// or longer than that.
bool ReadBoundedFile(const std::string& path, long maxBytes, std::vector<unsigned char>* bytes);
