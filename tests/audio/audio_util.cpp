/*
 * Records what OpenAL Soft mixes into a WAV file and gives the audio tests the means to make and
 * measure sound. ConfigureWaveOutput comes first, before any device opens; StartRecording then
 * opens the device, and StopRecording closes it and reads the samples from the file. These
 * functions share the two paths kept below. For fixtures, Sine makes samples and the writers store
 * them as WAV or Ogg Vorbis. Rms gives levels as a fraction of full scale, and FindBursts uses it
 * to cut a recording into its loud stretches.
 */
#include "audio/audio_util.h"

#include <AL/al.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "audio/audio.h"

namespace audiotest {

namespace {

// Both stay empty until ConfigureWaveOutput sets them. They are globals because the exit handler,
// a lambda without captures, needs them too.
std::string recordingPath;
std::string configPath;

// The top byte is widened before its shift: as an int, a value of 128 or more shifted by 24 would
// not fit.
uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Low byte first, as RIFF files want it, whatever the byte order of the machine.
void Put16(std::string* out, uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}
void Put32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

void ConfigureWaveOutput() {
  // The process id keeps test programs running side by side from writing to the same files.
  const std::string stem = "/tmp/th_audio_test_" + std::to_string(getpid());
  recordingPath = stem + ".wav";
  configPath = stem + ".conf";
  std::ofstream conf(configPath);
  conf << "[general]\n"
       << "drivers=wave\n"
       << "channels=mono\n"
       << "sample-type=int16\n"
       << "frequency=" << kRecordRate << "\n"
       // no noise floor and no limiter: the levels in the file are the mix itself
       << "dither=false\n"
       << "output-limiter=false\n"
       << "[wave]\n"
       << "file=" << recordingPath << "\n";
  // Closed here so that the settings are on disk before the library reads them.
  conf.close();
  setenv("ALSOFT_CONF", configPath.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");  // the suite's environment asks for the silent output
  // Registered after the path strings were constructed, so it runs before they are destroyed.
  std::atexit([] {
    std::remove(recordingPath.c_str());
    std::remove(configPath.c_str());
  });
}

const std::string& RecordingPath() { return recordingPath; }

// The old file goes first, so that an earlier recording can't be taken for this one if the device
// fails to open.
bool StartRecording() {
  std::remove(recordingPath.c_str());
  if (!OpenAudioDevice()) return false;
  UseInverseDistanceModel();  // as the game selects it
  return true;
}

// The device is closed before the file is read, so that the wave output has finished writing it.
// The result is empty if there is no file, no RIFF header or no data chunk.
std::vector<int16_t> StopRecording() {
  CloseAudioDevice();
  std::vector<int16_t> samples;
  const std::string bytes = ReadBytes(recordingPath);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0) return samples;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = Le32(data + at + 4);
    if (std::memcmp(data + at, "data", 4) == 0) {
      // the size field may be unfinished; the rest of the file is the data
      size_t count = (bytes.size() - at - 8) / 2;
      samples.resize(count);
      std::memcpy(samples.data(), data + at + 8, count * 2);
      return samples;
    }
    // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return samples;
}

ScratchDir::ScratchDir() {
  // A writable array, because mkdtemp puts the chosen name in place of the X characters.
  char pattern[] = "/tmp/th_audio_fixture_XXXXXX";
  char* made = mkdtemp(pattern);
  path_ = made ? made : "/tmp";
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The shared /tmp, used when no directory could be made, must never be removed. The error code
  // keeps remove_all from throwing out of a destructor.
  if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. With 100 samples it is 236, in a file of 244 bytes.
  Put32(&out, static_cast<uint32_t>(36 + samples.size() * 2));
  out += "WAVEfmt ";
  Put32(&out, 16);
  Put16(&out, 1);  // PCM
  Put16(&out, 1);  // mono
  Put32(&out, static_cast<uint32_t>(rate));
  Put32(&out, static_cast<uint32_t>(rate * 2));
  Put16(&out, 2);
  Put16(&out, 16);
  out += "data";
  Put32(&out, static_cast<uint32_t>(samples.size() * 2));
  for (int16_t s : samples) Put16(&out, static_cast<uint16_t>(s));
  return WriteBytes(path, out);
}

// The amplitude is a fraction of full scale: 1 peaks at 32767, and more would not fit a sample.
// The length is cut to whole samples.
std::vector<int16_t> Sine(float frequency, float amplitude, float seconds, int rate) {
  std::vector<int16_t> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(
        std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
  return out;
}

bool WriteOggVorbis(const std::string& path, const std::vector<float>& interleaved, int channels,
                    int rate, float quality) {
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
  ogg_stream_init(&stream, 1234);

  std::string out;
  ogg_page page;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing forces the three headers out at once, so that the audio starts on a fresh page, as
  // Ogg Vorbis requires.
  while (ogg_stream_flush(&stream, &page) != 0) {
    out.append(reinterpret_cast<char*>(page.header), page.header_len);
    out.append(reinterpret_cast<char*>(page.body), page.body_len);
  }

  const size_t frames = interleaved.size() / channels;
  size_t done = 0;
  bool finished = false;
  while (!finished) {
    // 10000 frames go in as 4096, 4096 and 1808; the round after that finds 0 left and ends the
    // stream.
    size_t chunk = std::min<size_t>(4096, frames - done);
    if (chunk == 0) {
      // Writing zero frames tells the encoder that the input is over; it then gives out its last
      // blocks and marks the end of the stream.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** planes = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
      for (size_t i = 0; i < chunk; ++i)
        for (int c = 0; c < channels; ++c) planes[c][i] = interleaved[(done + i) * channels + c];
      vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
      done += chunk;
    }
    // One write may yield no block or several, since the encoder chooses its own block sizes.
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
    // The loop ends here even if no page marked as last came out; the flush below writes what is
    // still held back.
    if (chunk == 0) finished = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) {
    out.append(reinterpret_cast<char*>(page.header), page.header_len);
    out.append(reinterpret_cast<char*>(page.body), page.body_len);
  }
  // The block and the encoder state refer to the info, so it is cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return WriteBytes(path, out);
}

// If the file can't be opened, the result is empty and channels and rate keep their old values.
std::vector<int16_t> DecodeOggVorbis(const std::string& path, int* channels, int* rate) {
  std::vector<int16_t> out;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return out;
  vorbis_info* info = ov_info(&file, -1);
  *channels = info->channels;
  *rate = static_cast<int>(info->rate);
  char chunk[8192];
  int section = 0;
  for (;;) {
    long got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section);
    if (got == 0) break;
    // A negative result reports a gap or damage in the stream; decoding goes on behind it.
    if (got < 0) continue;
    size_t at = out.size();
    // ov_read counts bytes, two to a sample: 4096 bytes add 2048 samples, with the channels
    // interleaved.
    out.resize(at + got / 2);
    std::memcpy(out.data() + at, chunk, got);
  }
  ov_clear(&file);
  return out;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A file that can't be opened gives an empty string, which StopRecording treats as no recording.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The end is clamped to the recording, and an empty range counts as silence. A constant 16384
// gives 0.5.
double Rms(const std::vector<int16_t>& samples, size_t begin, size_t end) {
  if (end > samples.size()) end = samples.size();
  if (end <= begin) return 0.0;
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(end - begin)) / 32768.0;
}

std::vector<Burst> FindBursts(const std::vector<int16_t>& samples, double threshold, size_t minGap) {
  const size_t window = kRecordRate / 200;  // 5 ms
  std::vector<Burst> bursts;
  bool inside = false;
  size_t lastLoud = 0;
  // A last piece shorter than a window is not looked at.
  for (size_t at = 0; at + window <= samples.size(); at += window) {
    bool loud = Rms(samples, at, at + window) > threshold;
    if (loud) {
      // Quiet up to and including minGap samples stays within a burst. With a minGap of 480 and
      // the last loud window ending at 2400, a loud one at 2640 extends the burst, while one at
      // 3120 starts a new one.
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

void SleepSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace audiotest
