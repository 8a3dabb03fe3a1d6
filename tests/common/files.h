// Whole files in and out, for the tests' fixtures and for reading back what the
// game or the generator wrote.
#pragma once
#include <string>
#include <vector>

namespace testcommon {

// The whole file into *bytes; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* bytes);
// The same, empty when missing or unreadable.
std::vector<unsigned char> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);

// Creates or replaces the file; false when it was not written whole.
bool WriteFileBytes(const std::string& path, const void* data, size_t size);
inline bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  return WriteFileBytes(path, bytes.data(), bytes.size());
}
inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  return WriteFileBytes(path, bytes.data(), bytes.size());
}

}  // namespace testcommon
