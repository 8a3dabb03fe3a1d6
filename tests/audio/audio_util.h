// Helpers of the listening tests: fixtures written on the spot (WAV, Ogg Vorbis)
// and recordings of what OpenAL Soft really played, read back from its wave output.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// The recording device's format (written into the OpenAL Soft configuration).
constexpr int kRecordRate = 48000;

// Points OpenAL Soft at a configuration whose output is a mono 16-bit WAV file at
// kRecordRate; must run before the first device opens (done by the test main).
void ConfigureWaveOutput();
const std::string& RecordingPath();

// Opens the device (the game's own OpenAudioDevice, inverse-distance model) and
// starts a fresh recording; StopRecording closes the device and returns the samples.
bool StartRecording();
std::vector<int16_t> StopRecording();

// A scratch folder for fixture files, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Mono 16-bit PCM WAV file.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate);
// Samples of a sine: amplitude 0..1 of full scale, seconds long.
std::vector<int16_t> Sine(float frequency, float amplitude, float seconds, int rate);

// Ogg Vorbis file from interleaved float samples (-1..1), quality 0..1.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& interleaved, int channels,
                    int rate, float quality = 0.6f);
// Every sample of an Ogg Vorbis file as decoded, 16-bit interleaved.
std::vector<int16_t> DecodeOggVorbis(const std::string& path, int* channels, int* rate);
bool WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);  // empty when unreadable

// Root mean square of samples [begin, end), in full-scale units (0..1).
double Rms(const std::vector<int16_t>& samples, size_t begin, size_t end);

// A stretch of sound in a recording: [begin, end) in samples.
struct Burst {
  size_t begin;
  size_t end;
};
// The stretches where the level over 5 ms windows exceeds threshold (full-scale
// units), split wherever it stays below for at least minGap samples.
std::vector<Burst> FindBursts(const std::vector<int16_t>& samples, double threshold, size_t minGap);

void SleepSeconds(double seconds);

}  // namespace audiotest
