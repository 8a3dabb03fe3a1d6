// The sound helpers of the tests: fixtures written on the spot (WAV, Ogg Vorbis),
// strict readers of the files the game plays (the WAV reader is written here, apart
// from the generator's writer, so that a fault in the writer cannot hide itself; Ogg
// Vorbis is decoded by vorbisfile, as the game does), and measurements of levels,
// spectra, loops and tempo.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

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
bool WriteOggVorbis(const std::string& path, const std::vector<float>& interleaved, int channels, int rate,
                    float quality = 0.6f);
// Every sample of an Ogg Vorbis file as decoded, 16-bit interleaved; a stretch that
// cannot be decoded is left out (and *holes set, when given). Empty when the file is
// not Ogg Vorbis.
std::vector<int16_t> DecodeOggVorbis(const std::string& path, int* channels, int* rate, bool* holes = nullptr);

struct Pcm {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  int format = 0;                      // 1 = PCM
  std::vector<std::vector<float>> ch;  // per channel, -1..1
  size_t Frames() const { return ch.empty() ? 0 : ch[0].size(); }
  double Seconds() const { return rate ? double(Frames()) / rate : 0.0; }
};

// Strict RIFF/WAVE parse: every chunk bounded by the file; error says why it failed.
bool ParseWav(const std::vector<uint8_t>& bytes, Pcm& out, std::string& error);
// Decodes a whole Ogg Vorbis file through vorbisfile; false if it is not one or a
// stretch of it cannot be decoded.
bool DecodeVorbis(const std::string& path, Pcm& out, std::string& error);

// Root mean square of samples [begin, end), in full-scale units (0..1).
double Rms(const std::vector<int16_t>& samples, size_t begin, size_t end);

double PeakDb(const std::vector<float>& x);
double RmsDb(const std::vector<float>& x);
double Mean(const std::vector<float>& x);

// Loop continuity. SeamStep is |x[0] - x[n-1]|; MaxStep the largest inner step.
double SeamStep(const std::vector<float>& x);
double MaxStep(const std::vector<float>& x);
// The seam's step over the RMS of the steps around it (+-half samples, the
// seam itself left out): about 1 where the end runs on into the start, large
// for a click, whatever the music is doing at that moment.
double SeamJumpRatio(const std::vector<float>& x, int half);

// Power spectrum of the first power-of-two block of x (Hann window); bin k is
// k * rate / size Hz.
std::vector<double> PowerSpectrum(const std::vector<float>& x, size_t size);
// Share of the spectrum's power between lo and hi Hz.
double BandShare(const std::vector<double>& power, int rate, double lo, double hi);
// Frequency of the strongest bin between lo and hi Hz.
double StrongestHz(const std::vector<double>& power, int rate, double lo, double hi);
double CentroidHz(const std::vector<double>& power, int rate);

// Tempo in beats per minute between lo and hi, from the periodicity of the
// onsets (rises of short-time energy) over the whole signal.
double EstimateBpm(const std::vector<float>& x, int rate, double lo, double hi);

// Normalised correlation of two equal-length stretches.
double Correlation(const float* a, const float* b, size_t n);

void SleepSeconds(double seconds);

}  // namespace audiotest
