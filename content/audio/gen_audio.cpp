// th_gen_audio BASE: writes every sound sample to BASE/sound/ and every piece of
// music to BASE/music/. The files are independent, so they are made on all
// cores at once; each one depends only on its own fixed seeds, never on the
// order in which the threads finish.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "audio/sounds.h"
#include "common/image.h"
#include "common/wav.h"

namespace {

struct Job {
  std::string file;  // relative to BASE
  std::function<bool(const std::string& path)> make;
};

Job Sample(const char* name, std::function<std::vector<int16_t>()> make) {
  return {std::string("sound/") + name,
          [make](const std::string& path) { return content::WriteWav16(path, make(), snd::kRate, 1); }};
}

std::vector<Job> AllJobs() {
  std::vector<Job> jobs;
  // the long pieces first, so the short samples fill the gaps at the end
  for (int i = 0; i < snd::kPieceCount; ++i) {
    jobs.push_back({std::string("music/") + snd::PieceFile(i), [i](const std::string& path) {
                      return snd::WriteVorbis(path, snd::RenderPiece(i), 0x7468 + i, 0.5f);
                    }});
  }
  jobs.push_back(Sample("rain.wav", snd::MakeRain));
  jobs.push_back(Sample("thunder.wav", snd::MakeThunder));
  const char* engines[4] = {"en1.wav", "en2.wav", "en3.wav", "en4.wav"};
  for (int i = 0; i < 4; ++i) jobs.push_back(Sample(engines[i], [i] { return snd::MakeEngine(i); }));
  jobs.push_back(Sample("en_pass.wav", snd::MakeEnginePass));
  jobs.push_back(Sample("st.wav", snd::MakeSkid));
  const char* crashes[4] = {"cr0.wav", "cr1.wav", "cr2.wav", "cr3.wav"};
  for (int i = 0; i < 4; ++i) jobs.push_back(Sample(crashes[i], [i] { return snd::MakeCrash(i); }));
  jobs.push_back(Sample("point.wav", snd::MakePoint));
  jobs.push_back(Sample("gear.wav", snd::MakeGear));
  jobs.push_back(Sample("menu1.wav", snd::MakeClick));
  jobs.push_back(Sample("menu2.wav", snd::MakeHover));
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: th_gen_audio BASE_DIR\n");
    return 2;
  }
  const std::string base = argv[1];
  if (!content::MakeDirs(base + "/sound") || !content::MakeDirs(base + "/music")) {
    std::fprintf(stderr, "th_gen_audio: cannot create %s/sound and %s/music\n", base.c_str(), base.c_str());
    return 1;
  }
  std::vector<Job> jobs = AllJobs();
  // TH_AUDIO_ONLY=music/1.maf makes just that file (for measuring one piece)
  if (const char* only = std::getenv("TH_AUDIO_ONLY")) {
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [only](const Job& j) { return j.file != only; }), jobs.end());
  }
  std::vector<char> ok(jobs.size(), 0);
  std::atomic<size_t> next{0};
  // TH_AUDIO_TIMES=1 prints how long each file took (to find the slow ones)
  const bool times = std::getenv("TH_AUDIO_TIMES") != nullptr;
  auto worker = [&] {
#if defined(__SSE__)
    // decaying filters and echoes reach denormal values, which are very slow
    // on x86; flush them to zero (the same on every run, so still deterministic)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
    for (size_t j = next++; j < jobs.size(); j = next++) {
      auto start = std::chrono::steady_clock::now();
      ok[j] = jobs[j].make(base + "/" + jobs[j].file) ? 1 : 0;
      if (times) {
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%-18s %6.2f s\n", jobs[j].file.c_str(), s);
      }
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned count = std::min<unsigned>(cores, unsigned(jobs.size()));
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < count; ++t) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
  int failed = 0;
  for (size_t j = 0; j < jobs.size(); ++j) {
    if (!ok[j]) {
      std::fprintf(stderr, "th_gen_audio: could not write %s/%s\n", base.c_str(), jobs[j].file.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
