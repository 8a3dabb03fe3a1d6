// Sound samples and the device, heard through the wave recording.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/recording.h"

using namespace audiotest;

namespace {

constexpr float kToneAmplitude = 0.5f;
const double kToneRms = kToneAmplitude / std::sqrt(2.0);

class SampleTest : public testing::Test {
 protected:
  void SetUp() override {
    samplesOn = true;
    ASSERT_TRUE(StartRecording());
    recording = true;
  }
  void TearDown() override {
    sample.Release();
    if (recording) StopRecording();
    samplesOn = true;
  }
  std::vector<int16_t> Finish() {
    sample.Release();
    recording = false;
    return StopRecording();
  }

  ScratchDir dir;
  SoundSample sample;
  bool recording = false;
};

struct LevelCase {
  const char* what;
  float gain;
  float source[3];
  float listener[3];
  double level;  // expected, relative to the file, before the listener's gain
};

// How long a burst sounds at the level of its middle: its energy over the middle's
// power. A fade after the last frame (OpenAL Soft 1.24 leaves one of about 10 ms)
// adds only its energy, a third of its length, where an edge found at a threshold
// would count all of it.
double SoundingSeconds(const std::vector<int16_t>& heard, const Burst& b) {
  const size_t length = b.end - b.begin;
  const double middle = Rms(heard, b.begin + length / 5, b.end - length / 5);
  const double whole = Rms(heard, b.begin, b.end);
  return double(length) / kRecordRate * (whole * whole) / (middle * middle);
}

TEST_F(SampleTest, HeardAtItsGainAndDistance) {
  const LevelCase cases[] = {
      {"gain 1 at the listener", 1.0f, {0, 0, 0}, {0, 0, 0}, 1.0},
      {"gain 0.25", 0.25f, {0, 0, 0}, {0, 0, 0}, 0.25},
      {"90 units to the side", 1.0f, {90, 0, 0}, {0, 0, 0}, 1.0 / 3.0},
      {"listener moved 90 units away", 1.0f, {0, 0, 0}, {0, 0, 90}, 1.0 / 3.0},
      {"gain 0.5 at 60 units", 0.5f, {0, 0, -60}, {0, 0, 0}, 0.25},
      {"inside the reference distance", 1.0f, {0, 20, 0}, {0, 0, 0}, 1.0},
  };
  const std::string path = dir.File("tone.wav");
  ASSERT_TRUE(WriteWav(path, Sine(500.0f, kToneAmplitude, 0.15f, kRecordRate), kRecordRate));
  sample.Load(path.c_str(), false);
  for (const LevelCase& c : cases) {
    SetListener(c.listener[0], c.listener[1], c.listener[2], 0, 0, 0, 0, 0, -1);
    sample.SetGain(c.gain);
    sample.SetPositionVelocity(c.source[0], c.source[1], c.source[2], 0, 0, 0);
    const double played = MixedSeconds();
    sample.Play();
    // the tone and 0.1 s of silence after it, by the recording's clock
    ASSERT_TRUE(WaitUntilMixed(played + 0.25)) << c.what;
  }
  std::vector<int16_t> heard = Finish();

  std::vector<Burst> bursts = FindBursts(heard, 0.01, kRecordRate / 30);
  ASSERT_EQ(bursts.size(), std::size(cases));
  for (size_t i = 0; i < bursts.size(); ++i) {
    const Burst& b = bursts[i];
    const size_t length = b.end - b.begin;
    // the whole tone heard once, at one level
    EXPECT_NEAR(SoundingSeconds(heard, b), 0.15, 0.008) << cases[i].what;
    // the device hears every source through the listener's gain on top of its own
    const double expected = cases[i].level * kListenerGain;
    double level = Rms(heard, b.begin + length / 5, b.end - length / 5) / kToneRms;
    EXPECT_NEAR(level, expected, 0.02 * expected) << cases[i].what;
  }
}

TEST_F(SampleTest, PlayWhilePlayingStartsAgainFromTheBeginning) {
  // a loud 40 ms mark at the start of a quiet tone shows where each start lies
  std::vector<int16_t> tone = Sine(500.0f, 0.1f, 0.5f, kRecordRate);
  std::vector<int16_t> mark = Sine(500.0f, 0.6f, 0.04f, kRecordRate);
  std::copy(mark.begin(), mark.end(), tone.begin());
  const std::string path = dir.File("marked.wav");
  ASSERT_TRUE(WriteWav(path, tone, kRecordRate));
  sample.Load(path.c_str(), false);
  const double firstPlay = MixedSeconds();
  sample.Play();
  ASSERT_TRUE(WaitUntilMixed(firstPlay + 0.2));
  const double secondPlay = MixedSeconds();
  sample.Play();
  ASSERT_TRUE(WaitUntilMixed(secondPlay + 0.7));
  const double step = MixStepSeconds();
  ASSERT_GT(step, 0.0);
  std::vector<int16_t> heard = Finish();

  std::vector<Burst> marks = FindBursts(heard, 0.2, kRecordRate / 50);
  ASSERT_EQ(marks.size(), 2u);
  // each start lies where the recording was when it was asked for, to within the
  // device's mixing step and the 5 ms windows of the search
  const double apart = double(marks[1].begin - marks[0].begin) / kRecordRate;
  EXPECT_NEAR(apart, secondPlay - firstPlay, step + 0.006);
  EXPECT_NEAR(double(marks[0].begin) / kRecordRate, firstPlay, step + 0.006);
  // the second start plays the whole sample again: sound from the first mark to
  // 0.5 s after the second, in one stretch
  std::vector<Burst> sound = FindBursts(heard, 0.02, kRecordRate / 50);
  ASSERT_EQ(sound.size(), 1u);
  // (the quiet part's end by its energy, taken 10 ms after the mark, clear of the
  // window the mark's edge shares with it)
  const Burst quiet{marks[1].end + kRecordRate / 100, sound[0].end};
  const double heardAfterMark = double(quiet.begin - marks[1].begin) / kRecordRate + SoundingSeconds(heard, quiet);
  EXPECT_NEAR(heardAfterMark, 0.5, 0.012);
}

TEST_F(SampleTest, SoundOffStartsNothingButGainAndPlacementStillApply) {
  const std::string path = dir.File("loop.wav");
  ASSERT_TRUE(WriteWav(path, Sine(500.0f, kToneAmplitude, 0.1f, kRecordRate), kRecordRate));
  sample.Load(path.c_str(), true);

  samplesOn = false;
  sample.SetGain(0.5f);
  sample.SetPositionVelocity(0, 0, 60, 1, 2, 3);
  const double offPlay = MixedSeconds();
  sample.Play();
  ASSERT_TRUE(WaitUntilMixed(offPlay + 0.3));
  EXPECT_FALSE(sample.IsPlaying());
  ALfloat gain = 0, x = 0, y = 0, z = 0, vx = 0, vy = 0, vz = 0;
  alGetSourcef(sample.source, AL_GAIN, &gain);
  alGetSource3f(sample.source, AL_POSITION, &x, &y, &z);
  alGetSource3f(sample.source, AL_VELOCITY, &vx, &vy, &vz);
  EXPECT_FLOAT_EQ(gain, 0.5f);
  EXPECT_FLOAT_EQ(z, 60.0f);
  EXPECT_FLOAT_EQ(vz, 3.0f);

  // switched on, the sample starts with the gain and place it got meanwhile
  samplesOn = true;
  const double played = MixedSeconds();
  sample.Play();
  EXPECT_TRUE(sample.IsPlaying());
  ASSERT_TRUE(WaitUntilMixed(played + 0.3));
  const double stopped = MixedSeconds();
  sample.Stop();
  EXPECT_FALSE(sample.IsPlaying());
  ASSERT_TRUE(WaitUntilMixed(stopped + 0.1));
  const double step = MixStepSeconds();
  ASSERT_GT(step, 0.0);
  std::vector<int16_t> heard = Finish();

  std::vector<Burst> bursts = FindBursts(heard, 0.01, kRecordRate / 30);
  ASSERT_EQ(bursts.size(), 1u);
  // heard from where it was switched on to where it was stopped, by the recording's
  // clock, to within a mixing step at each end
  EXPECT_NEAR(double(bursts[0].begin) / kRecordRate, played, step + 0.006) << "sound while switched off";
  EXPECT_NEAR(SoundingSeconds(heard, bursts[0]), stopped - played, 2 * step + 0.006);
  const size_t length = bursts[0].end - bursts[0].begin;
  double level = Rms(heard, bursts[0].begin + length / 5, bursts[0].end - length / 5) / kToneRms;
  // gain 0.5 at twice the reference distance, through the listener's gain
  EXPECT_NEAR(level, 0.25 * kListenerGain, 0.005 * kListenerGain);
}

// The sixteen files of the game, each a different length so that its buffer tells
// which file it holds.
struct TableEntry {
  SoundSample* sample;
  const char* file;
  bool loop;
  bool race;  // stopped with the race sounds
};
const TableEntry kTable[16] = {
    {&engineSound[0], "en1.wav", true, true},
    {&engineSound[1], "en2.wav", true, true},
    {&engineSound[2], "en3.wav", true, true},
    {&engineSound[3], "en4.wav", true, true},
    {&crashSound[0], "cr0.wav", false, false},
    {&crashSound[1], "cr1.wav", false, false},
    {&crashSound[2], "cr2.wav", false, false},
    {&crashSound[3], "cr3.wav", false, false},
    {&stSound, "st.wav", true, true},
    {&pointSound, "point.wav", false, false},
    {&enginePassSound, "en_pass.wav", true, true},
    {&gearSound, "gear.wav", false, false},
    {&thunderSound, "thunder.wav", false, true},
    {&rainSound, "rain.wav", true, true},
    {&clickSound, "menu1.wav", false, false},
    {&hoverSound, "menu2.wav", false, false},
};

class SampleTableTest : public testing::Test {
 protected:
  void SetUp() override {
    samplesOn = true;
    ASSERT_TRUE(OpenAudioDevice());
    ASSERT_EQ(mkdir(dir.File("base").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("base/sound").c_str(), 0755), 0);
    for (size_t i = 0; i < 16; ++i) {
      // 2 s long, and 1000 samples longer for each later file
      std::vector<int16_t> tone = Sine(300.0f, 0.05f, 2.0f, 22050);
      tone.resize(tone.size() + 1000 * i);
      ASSERT_TRUE(WriteWav(dir.File(std::string("base/sound/") + kTable[i].file), tone, 22050));
    }
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
  }
  void TearDown() override {
    ReleaseAllSamples();
    CloseAudioDevice();
    EXPECT_EQ(chdir(previous), 0);
  }

  ScratchDir dir;
  char previous[4096] = {};
};

TEST_F(SampleTableTest, LoadsEveryFileIntoItsSampleAndReleasesThemAll) {
  LoadAllSamples();
  std::vector<ALuint> sources;
  for (size_t i = 0; i < 16; ++i) {
    const SoundSample& s = *kTable[i].sample;
    SCOPED_TRACE(kTable[i].file);
    ASSERT_TRUE(alIsSource(s.source));
    ASSERT_TRUE(alIsBuffer(s.buffer));
    ALint size = 0, frequency = 0, attached = 0, looping = -1;
    alGetBufferi(s.buffer, AL_SIZE, &size);
    alGetBufferi(s.buffer, AL_FREQUENCY, &frequency);
    EXPECT_EQ(size, (44100 + 1000 * int(i)) * 2);
    EXPECT_EQ(frequency, 22050);
    alGetSourcei(s.source, AL_BUFFER, &attached);
    EXPECT_EQ(ALuint(attached), s.buffer);
    alGetSourcei(s.source, AL_LOOPING, &looping);
    EXPECT_EQ(looping != 0, kTable[i].loop);
    ALfloat pitch = 0, maxGain = 0, reference = 0, gain = 0;
    alGetSourcef(s.source, AL_PITCH, &pitch);
    alGetSourcef(s.source, AL_MAX_GAIN, &maxGain);
    alGetSourcef(s.source, AL_REFERENCE_DISTANCE, &reference);
    alGetSourcef(s.source, AL_GAIN, &gain);
    EXPECT_EQ(pitch, 1.0f);
    EXPECT_EQ(maxGain, 1.0f);
    EXPECT_EQ(reference, 30.0f);
    EXPECT_EQ(gain, 1.0f);
    for (ALuint other : sources) EXPECT_NE(other, s.source);
    sources.push_back(s.source);
  }
  EXPECT_EQ(alGetError(), AL_NO_ERROR);

  std::vector<ALuint> buffers;
  for (const TableEntry& e : kTable) buffers.push_back(e.sample->buffer);
  ReleaseAllSamples();
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_FALSE(alIsSource(sources[i])) << kTable[i].file;
    EXPECT_FALSE(alIsBuffer(buffers[i])) << kTable[i].file;
    EXPECT_EQ(kTable[i].sample->source, 0u);
  }
}

TEST_F(SampleTableTest, RaceSoundsStopAndTheOthersPlayOn) {
  LoadAllSamples();
  for (const TableEntry& e : kTable) e.sample->Play();
  for (const TableEntry& e : kTable) ASSERT_TRUE(e.sample->IsPlaying()) << e.file;
  StopRaceSounds();
  for (const TableEntry& e : kTable) EXPECT_EQ(e.sample->IsPlaying(), !e.race) << e.file;
}

TEST_F(SampleTableTest, MissingFilesGiveSilentSamples) {
  ASSERT_EQ(chdir("/"), 0);  // no base/ here
  LoadAllSamples();
  for (const TableEntry& e : kTable) {
    EXPECT_TRUE(alIsSource(e.sample->source)) << e.file;
    ALint size = -1;
    alGetBufferi(e.sample->buffer, AL_SIZE, &size);
    EXPECT_EQ(size, 0) << e.file;
    e.sample->Play();
    e.sample->SetGain(0.5f);
  }
  SleepSeconds(0.05);
  for (const TableEntry& e : kTable) EXPECT_FALSE(e.sample->IsPlaying()) << e.file;
}

}  // namespace
