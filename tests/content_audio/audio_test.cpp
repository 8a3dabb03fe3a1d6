// The generated sounds and music as the game and a listener meet them: the
// formats the loaders accept, lengths and levels that sit together in a race,
// loops without a click, engines that stay engines across the pitch range, and
// the same bytes on every build.
#include <AL/alut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/audio_util.h"
#include "common/files.h"

using audiotest::Pcm;

namespace {

const std::string kBase = TH_AUDIO_BASE;

struct SampleCase {
  const char* file;
  bool loop;
  double minSeconds, maxSeconds;
  double minPeakDb, maxPeakDb;
  double minRmsDb, maxRmsDb;
};

// Levels as the game mixes them: most samples play at gain 1, the player's
// engine loud and near, the menu ticks soft, the weather steady behind; and all of
// them well below full scale, since a race plays most of them at once.
const SampleCase kSamples[] = {
    {"en1.wav", true, 1.0, 4.0, -18, -13, -28, -18},     {"en2.wav", true, 1.0, 4.0, -18, -13, -28, -18},
    {"en3.wav", true, 1.0, 4.0, -18, -13, -28, -18},     {"en4.wav", true, 1.0, 4.0, -18, -13, -28, -18},
    {"en_pass.wav", true, 1.0, 4.0, -21, -13, -36, -24}, {"st.wav", true, 1.0, 5.0, -21, -13, -38, -26},
    {"rain.wav", true, 8.0, 20.0, -22, -13, -40, -28},   {"thunder.wav", false, 4.0, 12.0, -15, -12.9, -38, -26},
    {"cr0.wav", false, 0.3, 1.5, -26, -18, -46, -32},    {"cr1.wav", false, 0.3, 1.5, -22, -16, -42, -28},
    {"cr2.wav", false, 0.5, 2.0, -18, -13, -40, -26},    {"cr3.wav", false, 1.0, 4.0, -15, -13, -38, -24},
    {"point.wav", false, 0.5, 2.0, -20, -13, -40, -26},  {"gear.wav", false, 0.1, 0.6, -24, -16, -42, -28},
    {"menu1.wav", false, 0.02, 0.2, -24, -16, -44, -28}, {"menu2.wav", false, 0.02, 0.2, -36, -24, -54, -38},
};

const char* const kMusic[] = {"menu.maf", "1.maf", "2.maf", "3.maf", "4.maf"};

Pcm LoadWav(const std::string& name) {
  Pcm pcm;
  std::string error;
  const std::string path = kBase + "/sound/" + name;
  std::vector<uint8_t> bytes = testcommon::ReadFileBytes(path);
  EXPECT_FALSE(bytes.empty()) << path;
  EXPECT_TRUE(audiotest::ParseWav(bytes, pcm, error)) << path << ": " << error;
  return pcm;
}

Pcm LoadMusic(const std::string& name) {
  Pcm pcm;
  std::string error;
  EXPECT_TRUE(audiotest::DecodeVorbis(kBase + "/music/" + name, pcm, error)) << name << ": " << error;
  return pcm;
}

// A loop's last sample must run into its first like any other pair of
// neighbours: no larger a step than inside the file, and no larger than the
// steps just before and after it.
void ExpectSeamless(const std::vector<float>& x, const std::string& what) {
  ASSERT_GT(x.size(), 1000u) << what;
  EXPECT_LE(audiotest::SeamStep(x), audiotest::MaxStep(x)) << what;
  EXPECT_LT(audiotest::SeamJumpRatio(x, 32), 4.0) << what;
  if (std::getenv("TH_AUDIO_REPORT"))
    std::printf("%-16s seam step %.4f, largest step %.4f, seam against its neighbours %.2f\n", what.c_str(),
                audiotest::SeamStep(x), audiotest::MaxStep(x), audiotest::SeamJumpRatio(x, 32));
}

TEST(LoopCheck, TellsASeamlessLoopFromAClick) {
  // the check itself, on loops whose seams are known: a whole number of cycles
  // of a tone with some noise passes, a loop cut mid-cycle fails
  for (double cycles : {50.0, 50.37}) {
    std::vector<float> x(44100);
    unsigned state = 1;
    for (size_t i = 0; i < x.size(); ++i) {
      state = state * 1103515245u + 12345u;
      double noise = ((state >> 16) & 0x7fff) / 32768.0 - 0.5;
      x[i] = float(0.5 * std::sin(2 * M_PI * cycles * double(i) / double(x.size())) + 0.01 * noise);
    }
    const bool seamless = audiotest::SeamJumpRatio(x, 32) < 4.0;
    EXPECT_EQ(seamless, cycles == 50.0) << cycles << " cycles: " << audiotest::SeamJumpRatio(x, 32);
  }
}

TEST(Samples, FormatLengthAndLevels) {
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.file);
    Pcm pcm = LoadWav(c.file);
    ASSERT_EQ(pcm.channels, 1) << "mono, so that the samples can be placed in 3D";
    EXPECT_EQ(pcm.format, 1);
    EXPECT_EQ(pcm.bits, 16);
    EXPECT_TRUE(pcm.rate == 22050 || pcm.rate == 44100) << pcm.rate;
    const std::vector<float>& x = pcm.ch[0];
    EXPECT_GE(pcm.Seconds(), c.minSeconds);
    EXPECT_LE(pcm.Seconds(), c.maxSeconds);
    const double peak = audiotest::PeakDb(x), rms = audiotest::RmsDb(x);
    EXPECT_LE(peak, -0.99) << "headroom below full scale";
    EXPECT_GE(peak, c.minPeakDb);
    EXPECT_LE(peak, c.maxPeakDb);
    EXPECT_GE(rms, c.minRmsDb);
    EXPECT_LE(rms, c.maxRmsDb);
    EXPECT_LT(std::fabs(audiotest::Mean(x)), 0.002) << "DC offset";
    if (c.loop) {
      ExpectSeamless(x, c.file);
    } else {
      // one-shots start and end in silence, so they never click
      EXPECT_LT(std::fabs(x.front()), 0.002f);
      EXPECT_LT(std::fabs(x.back()), 0.002f);
    }
  }
}

TEST(Samples, LoadThroughTheGamesWavLoader) {
  // the audio library's own WAV reader, which the game's sample loader uses;
  // it wants a current context (the silent device under ALSOFT_DRIVERS=null)
  ASSERT_EQ(alutInit(nullptr, nullptr), AL_TRUE) << alutGetErrorString(alutGetError());
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.file);
    ALenum format = 0;
    ALsizei size = 0;
    ALfloat frequency = 0;
    const std::string path = kBase + "/sound/" + c.file;
    void* data = alutLoadMemoryFromFile(path.c_str(), &format, &size, &frequency);
    ASSERT_NE(data, nullptr) << alutGetErrorString(alutGetError());
    EXPECT_EQ(format, AL_FORMAT_MONO16);
    EXPECT_EQ(frequency, 44100.0f);
    EXPECT_EQ(size_t(size), LoadWav(c.file).Frames() * 2);
    free(data);
  }
  alutExit();
}

TEST(Samples, RejectsBrokenWavFiles) {
  // the test's own reader must not accept what the game's loader would choke on
  std::vector<uint8_t> good = testcommon::ReadFileBytes(kBase + "/sound/menu2.wav");
  ASSERT_GT(good.size(), 44u);
  Pcm pcm;
  std::string error;
  ASSERT_TRUE(audiotest::ParseWav(good, pcm, error)) << error;
  std::vector<uint8_t> cut(good.begin(), good.end() - 10);
  EXPECT_FALSE(audiotest::ParseWav(cut, pcm, error));
  std::vector<uint8_t> notPcm = good;
  notPcm[20] = 3;  // IEEE float format tag
  EXPECT_FALSE(audiotest::ParseWav(notPcm, pcm, error));
}

// Cylinder counts of the four engines and the speed they are recorded at: the
// game plays each loop at pitch 1 for 4250 rpm.
const int kCylinders[4] = {6, 8, 4, 5};
constexpr double kRpm = 4250.0;

TEST(Engines, FireAtTheirRecordedSpeedAndStayCleanAtTopPitch) {
  for (int e = 0; e < 4; ++e) {
    const std::string name = "en" + std::to_string(e + 1) + ".wav";
    SCOPED_TRACE(name);
    Pcm pcm = LoadWav(name);
    ASSERT_FALSE(pcm.ch.empty());
    const std::vector<double> p = audiotest::PowerSpectrum(pcm.ch[0], 65536);
    // a four-stroke fires each cylinder once every two turns of the crank
    const double firing = kRpm / 120.0 * kCylinders[e];
    const double measured = audiotest::StrongestHz(p, pcm.rate, firing * 0.7, firing * 1.3);
    EXPECT_NEAR(measured, firing, firing * 0.03);
    // the body of the sound is low, as a diesel's is
    EXPECT_GT(audiotest::BandShare(p, pcm.rate, 20, 1500), 0.6);
    // at pitch 2.5 everything above rate / 5 would fold back: keep it 40 dB down
    EXPECT_LT(audiotest::BandShare(p, pcm.rate, pcm.rate / 5.0, pcm.rate / 2.0), 1e-5);
  }
}

TEST(Engines, CoastingSoundMatchesThePlayersEngine) {
  // en_pass is cross-faded with en1 at the same pitch, so it must fire at the
  // same rate, run as long, and sound lighter and duller
  Pcm load = LoadWav("en1.wav"), coast = LoadWav("en_pass.wav");
  ASSERT_FALSE(load.ch.empty());
  ASSERT_FALSE(coast.ch.empty());
  EXPECT_EQ(load.Frames(), coast.Frames());
  const auto pl = audiotest::PowerSpectrum(load.ch[0], 65536), pc = audiotest::PowerSpectrum(coast.ch[0], 65536);
  const double firing = kRpm / 120.0 * 6;
  EXPECT_NEAR(audiotest::StrongestHz(pc, coast.rate, firing * 0.7, firing * 1.3),
              audiotest::StrongestHz(pl, load.rate, firing * 0.7, firing * 1.3), 1.0);
  EXPECT_LT(audiotest::RmsDb(coast.ch[0]), audiotest::RmsDb(load.ch[0]) - 4.0);
  EXPECT_LT(audiotest::CentroidHz(pc, coast.rate), audiotest::CentroidHz(pl, load.rate));
  EXPECT_LT(audiotest::BandShare(pc, coast.rate, coast.rate / 5.0, coast.rate / 2.0), 1e-5);
}

TEST(Effects, ImpactsGrowHeavierAndThunderIsDeep) {
  double last = 0;
  for (int k = 0; k < 4; ++k) {
    const std::string name = "cr" + std::to_string(k) + ".wav";
    Pcm pcm = LoadWav(name);
    ASSERT_FALSE(pcm.ch.empty());
    double energy = 0;
    for (float s : pcm.ch[0]) energy += double(s) * s;
    EXPECT_GT(energy, last * 1.5) << name << " must be heavier than the one before";
    last = energy;
  }
  Pcm thunder = LoadWav("thunder.wav");
  ASSERT_FALSE(thunder.ch.empty());
  const auto p = audiotest::PowerSpectrum(thunder.ch[0], 262144);
  EXPECT_GT(audiotest::BandShare(p, thunder.rate, 15, 300), 0.6) << "thunder rumbles low";
  // and it rolls on: the third second still carries a good share of the first's energy
  const std::vector<float>& x = thunder.ch[0];
  auto energyBetween = [&](double a, double b) {
    double e = 0;
    for (size_t i = size_t(a * thunder.rate); i < std::min(x.size(), size_t(b * thunder.rate)); ++i)
      e += double(x[i]) * x[i];
    return e;
  };
  EXPECT_GT(energyBetween(2, 3), 0.05 * energyBetween(0, 1));
}

TEST(Effects, RainDoesNotRepeatWithinItsLoop) {
  // a rain made of a short repeated noise would correlate with itself one
  // repetition later; over the whole loop, no stretch should echo another
  Pcm rain = LoadWav("rain.wav");
  ASSERT_FALSE(rain.ch.empty());
  const std::vector<float>& x = rain.ch[0];
  const size_t block = size_t(rain.rate);  // one second
  for (size_t lag = block / 2; lag + block < x.size(); lag += block / 2)
    EXPECT_LT(std::fabs(audiotest::Correlation(&x[0], &x[lag], block)), 0.1) << "lag " << lag;
}

TEST(Music, StreamsLoopAndSitBelowTheEffects) {
  for (const char* name : kMusic) {
    SCOPED_TRACE(name);
    Pcm pcm = LoadMusic(name);
    ASSERT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_GE(pcm.Seconds(), 90.0);
    EXPECT_LE(pcm.Seconds(), 180.0);
    // the streamer refills 256 KiB blocks; a length of whole blocks would replay
    // a stale block at every loop
    EXPECT_NE(pcm.Frames() % 65536, 0u);
    for (int c = 0; c < 2; ++c) {
      const std::vector<float>& x = pcm.ch[size_t(c)];
      // the music is a bed under the effects: in a mono mix its two channels add up
      EXPECT_LE(audiotest::PeakDb(x), -15.0);
      EXPECT_GE(audiotest::RmsDb(x), -36.0);
      EXPECT_LE(audiotest::RmsDb(x), -24.0);
      EXPECT_LT(std::fabs(audiotest::Mean(x)), 0.002);
      ExpectSeamless(x, std::string(name) + (c ? " right" : " left"));
    }
  }
}

TEST(Music, RacePiecesDriveAtTheirOwnTempoAndTheMenuIsCalm) {
  std::vector<double> tempos;
  double raceHigh = 1, menuRms = 0, raceRms = -100;
  for (const char* name : kMusic) {
    Pcm pcm = LoadMusic(name);
    ASSERT_EQ(pcm.channels, 2) << name;
    std::vector<float> mono(pcm.Frames());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (pcm.ch[0][i] + pcm.ch[1][i]);
    const auto p = audiotest::PowerSpectrum(std::vector<float>(mono.begin() + 44100 * 20, mono.end()), 1 << 20);
    const double high = audiotest::BandShare(p, pcm.rate, 2000, 22050);
    if (std::string(name) == "menu.maf") {
      menuRms = audiotest::RmsDb(mono);
      EXPECT_LT(high, raceHigh) << "the menu piece is darker than every race piece";
      continue;
    }
    raceHigh = std::min(raceHigh, high);
    raceRms = std::max(raceRms, audiotest::RmsDb(mono));
    // the strongest beat between 100 and 170 bpm must lie in the driving range
    const double bpm = audiotest::EstimateBpm(mono, pcm.rate, 100, 170);
    EXPECT_GE(bpm, 119.0) << name;
    EXPECT_LE(bpm, 151.0) << name;
    for (double other : tempos) EXPECT_GT(std::fabs(bpm - other), 4.0) << name << " has another piece's tempo";
    tempos.push_back(bpm);
    if (std::getenv("TH_AUDIO_REPORT")) std::printf("%s: %.2f bpm, high share %.4f\n", name, bpm, high);
  }
  EXPECT_EQ(tempos.size(), 4u);
  EXPECT_LT(menuRms, raceRms) << "the menu piece is quieter than the race pieces";
}

TEST(Generator, SameBytesOnEveryRun) {
  // a second run into a fresh directory must give exactly the build's files
  char dir[] = "/tmp/th_audio_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = dir;
  const std::string cmd = std::string("\"") + TH_GEN_AUDIO + "\" " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<std::string> files;
  for (const SampleCase& c : kSamples) files.push_back(std::string("sound/") + c.file);
  for (const char* m : kMusic) files.push_back(std::string("music/") + m);
  for (const std::string& f : files) {
    std::vector<uint8_t> a = testcommon::ReadFileBytes(kBase + "/" + f), b = testcommon::ReadFileBytes(out + "/" + f);
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_TRUE(a == b) << f << " differs between two runs";
  }
  const int removed = std::system(("rm -rf \"" + out + "\"").c_str());
  EXPECT_EQ(removed, 0);
}

}  // namespace
