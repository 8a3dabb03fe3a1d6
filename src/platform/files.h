// Reading files: a whole file into memory, and a bounded read on the platform layer's
// careful read, which never waits on something that is not a regular file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Reads a whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out);

// A whole regular file of at most maxBytes; false when missing, not a regular file,
// or longer than that.
bool ReadBoundedFile(const std::string& path, long maxBytes, std::vector<unsigned char>* bytes);
