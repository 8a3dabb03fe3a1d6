#include "audio/recording.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include <chrono>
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
       // no noise floor: the levels in the file are the mix itself; the limiter is
       // the game's to ask for (OpenAL Soft 1.24 lets its request win over this file)
       << "dither=false\n"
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

double MixedSeconds() {
  ALCcontext* context = alcGetCurrentContext();
  ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
  if (device == nullptr || alcIsExtensionPresent(device, "ALC_SOFT_device_clock") != ALC_TRUE) return -1.0;
  auto getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
  if (getInteger64 == nullptr) return -1.0;
  ALCint64SOFT nanoseconds = -1;
  getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
  return double(nanoseconds) * 1e-9;
}

bool WaitUntilMixed(double seconds) {
  const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    const double mixed = MixedSeconds();
    if (mixed < 0.0) return false;
    if (mixed >= seconds) return true;
    if (std::chrono::steady_clock::now() > hang) return false;
    usleep(1000);
  }
}

double MixStepSeconds() {
  // seen on the clock itself: the device's own figure (ALC_REFRESH) is what was
  // asked for, not always the step the mixer takes
  double last = MixedSeconds();
  double step = -1.0;
  const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int changes = 0; changes < 2 && std::chrono::steady_clock::now() < hang;) {
    const double now = MixedSeconds();
    if (now < 0.0) break;
    if (now != last) {
      step = now - last;
      last = now;
      ++changes;
    }
    usleep(500);
  }
  return step;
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
