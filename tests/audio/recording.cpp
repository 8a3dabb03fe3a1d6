#include "audio/recording.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "audio/audio.h"
#include "common/bytes.h"
#include "common/files.h"

namespace audiotest {

namespace {

std::string recordingPath;
std::string configPath;

}  // namespace

void ConfigureWaveOutput() {
  const std::string stem = "/tmp/th_audio_test_" + std::to_string(getpid());
  recordingPath = stem + ".wav";
  configPath = stem + ".conf";
  std::ofstream conf(configPath);
  conf << "[general]\n"
       << "drivers=wave\n"
       << "channels=mono\n"
       << "sample-type=int16\n"
       << "frequency=" << kRecordRate
       << "\n"
       // no noise floor and no limiter: the levels in the file are the mix itself
       << "dither=false\n"
       << "output-limiter=false\n"
       << "[wave]\n"
       << "file=" << recordingPath << "\n";
  conf.close();
  setenv("ALSOFT_CONF", configPath.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");  // the suite's environment asks for the silent output
  std::atexit([] {
    std::remove(recordingPath.c_str());
    std::remove(configPath.c_str());
  });
}

const std::string& RecordingPath() { return recordingPath; }

bool StartRecording() {
  std::remove(recordingPath.c_str());
  if (!OpenAudioDevice()) return false;
  UseInverseDistanceModel();  // as the game selects it
  return true;
}

std::vector<int16_t> StopRecording() {
  CloseAudioDevice();
  std::vector<int16_t> samples;
  const std::vector<unsigned char> bytes = testcommon::ReadFileBytes(recordingPath);
  const unsigned char* data = bytes.data();
  if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0) return samples;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = testcommon::GetU32(data + at + 4);
    if (std::memcmp(data + at, "data", 4) == 0) {
      // the size field may be unfinished; the rest of the file is the data
      size_t count = (bytes.size() - at - 8) / 2;
      samples.resize(count);
      std::memcpy(samples.data(), data + at + 8, count * 2);
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

std::vector<Burst> FindBursts(const std::vector<int16_t>& samples, double threshold, size_t minGap) {
  const size_t window = kRecordRate / 200;  // 5 ms
  std::vector<Burst> bursts;
  bool inside = false;
  size_t lastLoud = 0;
  for (size_t at = 0; at + window <= samples.size(); at += window) {
    bool loud = Rms(samples, at, at + window) > threshold;
    if (loud) {
      if (!inside || at - lastLoud > minGap) {
        if (inside) bursts.back().end = lastLoud;
        bursts.push_back(Burst{at, at + window});
        inside = true;
      }
      lastLoud = at + window;
      bursts.back().end = lastLoud;
    }
  }
  return bursts;
}

}  // namespace audiotest
