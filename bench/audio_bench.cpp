// What one music refill costs the frame it falls in: decoding 256 KiB of the menu
// music and uploading it into a buffer.
#include <AL/al.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/audio.h"

namespace {

// The game's own music file, from the build tree (run from the build directory,
// from bench/, or with TH_BUILD_DIR set as the test suites have it).
std::string FindMusicFile() {
  std::string candidates[] = {"./base/music/menu.maf", "../base/music/menu.maf", ""};
  if (const char* build = std::getenv("TH_BUILD_DIR")) candidates[2] = std::string(build) + "/base/music/menu.maf";
  for (const std::string& path : candidates) {
    if (path.empty()) continue;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
      return path;
    }
  }
  return std::string();
}

void BM_MusicRefill(benchmark::State& state) {
  const std::string path = FindMusicFile();
  if (path.empty()) {
    state.SkipWithError("no base/music/menu.maf: build the content first");
    return;
  }
  if (std::getenv("ALSOFT_DRIVERS") == nullptr) setenv("ALSOFT_DRIVERS", "null", 1);
  if (!OpenAudioDevice()) {
    state.SkipWithError("no audio device");
    return;
  }
  MusicStream stream;
  if (!stream.Open(path.c_str(), true, true)) {
    state.SkipWithError("the music file does not open");
    CloseAudioDevice();
    return;
  }
  // take the stream's buffers out of its queue, so that one can be refilled freely
  // (the source never played, so its buffers are still pending: detach the whole queue)
  alSourceStop(stream.source);
  alSourcei(stream.source, AL_BUFFER, 0);
  const unsigned int buffer = stream.buffers[0];
  long refills = 0;
  for (auto _ : state) {
    if (!stream.Fill(buffer, 262144)) {
      state.PauseTiming();
      ov_pcm_seek(stream.decoder, 0);  // around the loop, as the stream itself does
      state.ResumeTiming();
    }
    ++refills;
  }
  state.SetBytesProcessed(int64_t(refills) * 262144);
  state.counters["rate"] = stream.rate;
  state.counters["channels"] = stream.channels;
  stream.Release();
  CloseAudioDevice();
}
BENCHMARK(BM_MusicRefill)->Unit(benchmark::kMillisecond);

}  // namespace
