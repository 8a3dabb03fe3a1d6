/*
 * Makes sound fixtures, reads sound files back and measures the result. The writers produce 16-bit
 * mono WAV and Ogg Vorbis; ParseWav and DecodeVorbis both end in a Pcm with one float vector per
 * channel, scaled by 1/32768, and it is such single-channel vectors that the level, loop, spectrum
 * and tempo functions take. PowerSpectrum has to run before BandShare, StrongestHz and CentroidHz,
 * which work out the width of a bin from the length of its result. The functions share no state,
 * so their results depend only on arguments and files.
 */
#include "common/audio_util.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common/bytes.h"
#include "common/files.h"
#include "common/wav.h"

namespace audiotest {

namespace {
// These three do no bounds check: the caller must know that the bytes from o on are there, as
// ParseWav does by testing sizes first.
uint32_t U32(const std::vector<uint8_t>& b, size_t o) { return testcommon::GetU32(&b[o]); }
uint16_t U16(const std::vector<uint8_t>& b, size_t o) { return testcommon::GetU16(&b[o]); }
bool Tag(const std::vector<uint8_t>& b, size_t o, const char* t) { return std::memcmp(&b[o], t, 4) == 0; }
}  // namespace

ScratchDir::ScratchDir() {
  // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/th_audio_fixture_XXXXXX";
  char* made = mkdtemp(pattern);
  // When no folder can be made, fixtures go straight into /tmp; the destructor compares with that
  // same string so that it never deletes the shared folder.
  path_ = made ? made : "/tmp";
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which matters in a
  // destructor.
  if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  return testcommon::WriteMonoWav(path, samples, rate);
}

std::vector<int16_t> Sine(float frequency, float amplitude, float seconds, int rate) {
  // The length is cut to whole samples: 0.5 s at 22050 Hz gives 11025. Amplitude 1 peaks at 32767,
  // the largest value an int16_t holds.
  std::vector<int16_t> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
  return out;
}

// Runs the libvorbis encoder by hand: three header packets, then blocks of samples, each turned
// into packets and those into Ogg pages gathered in memory. The file is written only at the end,
// so a refused setting leaves none behind.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& interleaved, int channels, int rate,
                    float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A fixed serial number does for a file with a single logical stream, and keeps it the same from
  // run to run.
  ogg_stream_init(&stream, 1234);

  std::string out;
  ogg_page page;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flush, unlike pageout, emits pages that are not yet full. Vorbis needs this here, as the first
  // audio packet must start on a fresh page.
  while (ogg_stream_flush(&stream, &page) != 0) {
    out.append(reinterpret_cast<char*>(page.header), page.header_len);
    out.append(reinterpret_cast<char*>(page.body), page.body_len);
  }

  const size_t frames = interleaved.size() / channels;
  size_t done = 0;
  bool finished = false;
  while (!finished) {
    // 10000 frames go in as 4096, 4096, 1808 and then 0; the empty round is what tells the encoder
    // that the stream ends.
    size_t chunk = std::min<size_t>(4096, frames - done);
    if (chunk == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** planes = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
      for (size_t i = 0; i < chunk; ++i)
        for (int c = 0; c < channels; ++c) planes[c][i] = interleaved[(done + i) * channels + c];
      vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
      done += chunk;
    }
    // One submission may yield no block or several, so each level is drained before more samples
    // go in: blocks, then packets, then full pages.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          out.append(reinterpret_cast<char*>(page.header), page.header_len);
          out.append(reinterpret_cast<char*>(page.body), page.body_len);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
    // Ends the loop after the empty round even if no page carrying the end mark came out; the
    // flush below picks up what is still held.
    if (chunk == 0) finished = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) {
    out.append(reinterpret_cast<char*>(page.header), page.header_len);
    out.append(reinterpret_cast<char*>(page.body), page.body_len);
  }
  // The info goes last because the encoder state was set up from it and refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return testcommon::WriteFileBytes(path, out);
}

std::vector<int16_t> DecodeOggVorbis(const std::string& path, int* channels, int* rate, bool* holes) {
  std::vector<int16_t> out;
  if (holes) *holes = false;
  OggVorbis_File file;
  // On failure *channels and *rate stay untouched; DecodeVorbis relies on this and sets channels
  // to 0 beforehand.
  if (ov_fopen(path.c_str(), &file) != 0) return out;
  vorbis_info* info = ov_info(&file, -1);
  *channels = info->channels;
  *rate = static_cast<int>(info->rate);
  const ogg_int64_t total = ov_pcm_total(&file, -1);
  if (total > 0) out.reserve(size_t(total) * size_t(info->channels));
  char chunk[65536];
  int section = 0;
  for (;;) {
    // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. The result counts
    // bytes over all channels, hence got / 2 samples below.
    long got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section);
    if (got == 0) break;
    // A negative result is a damaged stretch, not the end, so reading goes on behind it.
    if (got < 0) {
      if (holes) *holes = true;
      continue;
    }
    size_t at = out.size();
    out.resize(at + got / 2);
    std::memcpy(out.data() + at, chunk, got);
  }
  // Also closes the file that ov_fopen opened.
  ov_clear(&file);
  return out;
}

// Walks the chunks from byte 12 and returns at the first data chunk, which must come after fmt.
// Each failure uses the comma operator to set error and return false in one statement; out may
// already hold the fmt values by then.
bool ParseWav(const std::vector<uint8_t>& b, Pcm& out, std::string& error) {
  if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) return error = "not RIFF/WAVE", false;
  if (U32(b, 4) != b.size() - 8) return error = "RIFF size does not match the file", false;
  bool haveFmt = false;
  size_t o = 12;
  while (o + 8 <= b.size()) {
    const uint32_t size = U32(b, o + 4);
    const size_t body = o + 8;
    // Subtracting keeps a huge size from wrapping the sum; the loop condition ensures that body is
    // not past the end.
    if (size > b.size() - body) return error = "chunk runs past the end", false;
    if (Tag(b, o, "fmt ")) {
      if (size < 16) return error = "short fmt chunk", false;
      out.format = U16(b, body);
      out.channels = U16(b, body + 2);
      out.rate = int(U32(b, body + 4));
      out.bits = U16(b, body + 14);
      // Byte rate and block align must follow from the other fields: 44100 Hz, 2 channels and 16
      // bits give 176400 and 4.
      if (U32(b, body + 8) != uint32_t(out.rate * out.channels * out.bits / 8)) return error = "wrong byte rate", false;
      if (U16(b, body + 12) != out.channels * out.bits / 8) return error = "wrong block align", false;
      haveFmt = true;
    } else if (Tag(b, o, "data")) {
      if (!haveFmt) return error = "data before fmt", false;
      // Rejecting zero channels here also keeps the frame size below from being a zero divisor.
      if (out.format != 1 || out.bits != 16 || out.channels < 1) return error = "not 16-bit PCM", false;
      const size_t frame = size_t(out.channels) * 2;
      if (size % frame != 0) return error = "data is not whole frames", false;
      const size_t frames = size / frame;
      out.ch.assign(size_t(out.channels), std::vector<float>(frames));
      for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < out.channels; ++c)
          out.ch[size_t(c)][i] = float(int16_t(U16(b, body + i * frame + size_t(c) * 2))) / 32768.0f;
      return true;
    }
    // Chunks start at even offsets, so an odd size is followed by a pad byte: a body at 44 with
    // size 5 puts the next chunk at 50.
    o = body + size + (size & 1);
  }
  return error = "no data chunk", false;
}

bool DecodeVorbis(const std::string& path, Pcm& out, std::string& error) {
  int channels = 0, rate = 0;
  bool holes = false;
  std::vector<int16_t> samples = DecodeOggVorbis(path, &channels, &rate, &holes);
  // The count is still 0 only if the file did not open as Vorbis; an empty sample list alone would
  // not tell that from a valid file without sound.
  if (channels == 0) return error = "vorbisfile refuses " + path, false;
  if (holes) return error = "decoding hole", false;
  out.rate = rate;
  out.channels = channels;
  out.bits = 16;
  out.format = 1;
  out.ch.assign(size_t(channels), std::vector<float>(samples.size() / size_t(channels)));
  for (size_t i = 0; i + size_t(channels) <= samples.size(); i += size_t(channels))
    for (int c = 0; c < channels; ++c)
      out.ch[size_t(c)][i / size_t(channels)] = float(samples[i + size_t(c)]) / 32768.0f;
  return true;
}

double PeakDb(const std::vector<float>& x) {
  double p = 0;
  for (float s : x) p = std::max(p, double(std::fabs(s)));
  // The floor keeps log10 away from zero: silence reads -240 dB, the same as RmsDb gives with
  // 1e-24 on power.
  return 20.0 * std::log10(std::max(p, 1e-12));
}

double RmsDb(const std::vector<float>& x) {
  double s = 0;
  for (float v : x) s += double(v) * v;
  return 10.0 * std::log10(std::max(s / double(std::max<size_t>(x.size(), 1)), 1e-24));
}

double Mean(const std::vector<float>& x) {
  double s = 0;
  for (float v : x) s += v;
  return x.empty() ? 0 : s / double(x.size());
}

double SeamStep(const std::vector<float>& x) { return x.empty() ? 0 : std::fabs(double(x.front()) - x.back()); }

double MaxStep(const std::vector<float>& x) {
  double m = 0;
  for (size_t i = 1; i < x.size(); ++i) m = std::max(m, std::fabs(double(x[i]) - x[i - 1]));
  return m;
}

double SeamJumpRatio(const std::vector<float>& x, int half) {
  const long n = long(x.size());
  // The length limit keeps the steps taken before and after the seam from overlapping in a short
  // loop.
  if (half <= 0 || n < 4L * half) return 0;
  double sum = 0;
  int count = 0;
  for (long k = -half; k < half; ++k) {
    if (k == -1) continue;  // the seam step: from x[n - 1] to x[0]
    // Wraps negative k to the end of the loop: k = -3 is the step from x[n - 3], k = 0 the step
    // from x[0].
    const long i = (n + k) % n;
    const double d = double(x[size_t((i + 1) % n)]) - x[size_t(i)];
    sum += d * d;
    ++count;
  }
  const double around = std::sqrt(sum / count);
  // With flat surroundings there is nothing to divide by, so a jump counts as 1e9 and no jump as
  // 0.
  return around > 0 ? SeamStep(x) / around : (SeamStep(x) > 0 ? 1e9 : 0);
}

std::vector<double> PowerSpectrum(const std::vector<float>& x, size_t size) {
  // Finds the largest power of two within both size and the signal, as the radix-2 transform
  // needs: size 4096 with 3000 samples uses 2048.
  size_t n = 1;
  while (n * 2 <= std::min(size, x.size())) n *= 2;
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n)));
  for (size_t i = 1, j = 0; i < n; ++i) {  // bit reversal
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // Swapping only when i < j exchanges each pair once; for n = 8, i = 1 swaps with 4, and i = 4
    // must not swap back.
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins transforms of len / 2 into transforms of len, in place, with wk stepping through the
  // roots of unity.
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> w(std::cos(-2 * M_PI / double(len)), std::sin(-2 * M_PI / double(len)));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1, 0);
      for (size_t k = 0; k < len / 2; ++k) {
        auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
  // The input is real, so the upper half would only mirror the lower.
  std::vector<double> p(n / 2);
  for (size_t k = 0; k < n / 2; ++k) p[k] = std::norm(a[k]);
  return p;
}

double BandShare(const std::vector<double>& p, int rate, double lo, double hi) {
  // The spectrum holds half the block, so a 2048-sample block at 44100 Hz has 1024 bins of about
  // 21.5 Hz.
  const double binHz = double(rate) / (2.0 * double(p.size()));
  double in = 0, all = 0;
  // Bin 0, the constant offset, is left out of both sums. The band excludes hi, so adjoining bands
  // do not count a bin twice.
  for (size_t k = 1; k < p.size(); ++k) {
    double f = double(k) * binHz;
    all += p[k];
    if (f >= lo && f < hi) in += p[k];
  }
  return all > 0 ? in / all : 0;
}

double StrongestHz(const std::vector<double>& p, int rate, double lo, double hi) {
  const double binHz = double(rate) / (2.0 * double(p.size()));
  // Starting below zero lets even a powerless bin win; 0 Hz comes back only when no bin lies in
  // the range.
  double best = -1, hz = 0;
  for (size_t k = 1; k < p.size(); ++k) {
    double f = double(k) * binHz;
    if (f >= lo && f <= hi && p[k] > best) best = p[k], hz = f;
  }
  return hz;
}

double CentroidHz(const std::vector<double>& p, int rate) {
  const double binHz = double(rate) / (2.0 * double(p.size()));
  double m = 0, all = 0;
  for (size_t k = 1; k < p.size(); ++k) m += p[k] * double(k) * binHz, all += p[k];
  return all > 0 ? m / all : 0;
}

// Scores tempos from lo to hi in steps of 0.25 by how well the onset curve matches itself one beat
// later, and at a quarter, half, twice and four times that lag.
double EstimateBpm(const std::vector<float>& x, int rate, double lo, double hi) {
  const size_t hop = 128;
  std::vector<double> energy;
  for (size_t i = 0; i + hop <= x.size(); i += hop) {
    double e = 0;
    for (size_t k = 0; k < hop; ++k) e += double(x[i + k]) * x[i + k];
    // With the logarithm a rise counts by its ratio, not its loudness; the small term keeps
    // silence finite.
    energy.push_back(std::log(1e-9 + e));
  }
  std::vector<double> onset(energy.size(), 0.0);
  for (size_t i = 1; i < energy.size(); ++i) onset[i] = std::max(0.0, energy[i] - energy[i - 1]);
  const double frameRate = double(rate) / hop;
  // At 44100 Hz there are about 344.5 frames a second, so a beat at 120 BPM is 172.27 frames;
  // whole lags would blur neighbouring tempos.
  auto autocorr = [&](double lag) {  // at a fractional lag, by linear interpolation
    const size_t l = size_t(lag);
    const double f = lag - double(l);
    double s = 0;
    for (size_t i = 0; i + l + 1 < onset.size(); ++i) s += onset[i] * ((1 - f) * onset[i + l] + f * onset[i + l + 1]);
    return s;
  };
  double best = -1, bestBpm = lo;
  for (double bpm = lo; bpm <= hi; bpm += 0.25) {
    const double beat = frameRate * 60.0 / bpm;
    // the beat, its subdivisions and the bar all recur at the true tempo
    const double score =
        autocorr(beat / 4) + autocorr(beat / 2) + autocorr(beat) + autocorr(2 * beat) + autocorr(4 * beat);
    // Ties keep the slower tempo, so a signal without onsets returns lo.
    if (score > best) best = score, bestBpm = bpm;
  }
  return bestBpm;
}

double Correlation(const float* a, const float* b, size_t n) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) ab += double(a[i]) * b[i], aa += double(a[i]) * a[i], bb += double(b[i]) * b[i];
  // The means are not subtracted, so a constant offset counts as likeness. A silent stretch gives
  // 0 rather than a division by zero.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

double Rms(const std::vector<int16_t>& samples, size_t begin, size_t end) {
  if (end > samples.size()) end = samples.size();
  if (end <= begin) return 0.0;
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(end - begin)) / 32768.0;
}

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace audiotest
