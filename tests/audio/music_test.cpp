// Streamed music: which files open, and what the queue really plays across the
// end of a file, heard through the wave recording.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/recording.h"
#include "common/files.h"
#include "platform/platform.h"

using namespace audiotest;

namespace {

constexpr int kBlockBytes = 262144;
constexpr int kStereoBlockFrames = kBlockBytes / 4;  // 16-bit stereo

struct ShownBox {
  std::string caption, text;
  MessageBoxIcon icon;
};
std::vector<ShownBox> shownBoxes;
MessageBoxAnswer RecordBox(const std::string& caption, const std::string& text, MessageBoxButtons,
                           MessageBoxIcon icon) {
  shownBoxes.push_back({caption, text, icon});
  return MessageBoxAnswer::Ok;
}

class MusicTest : public testing::Test {
 protected:
  void SetUp() override {
    shownBoxes.clear();
    messageBoxHook = RecordBox;
    ASSERT_TRUE(StartRecording());
    recording = true;
    ASSERT_TRUE(alcIsExtensionPresent(alcGetContextsDevice(alcGetCurrentContext()), "ALC_SOFT_device_clock"));
  }
  void TearDown() override {
    music.Release();
    if (recording) StopRecording();
    messageBoxHook = nullptr;
  }
  std::vector<int16_t> Finish() {
    music.Release();
    recording = false;
    return StopRecording();
  }
  // Plays until the recording holds the given seconds more, refilling every 5 ms as
  // the frames of the game would.
  void PlayFor(double seconds) {
    music.Play();
    RunRecording(seconds, [this] { music.Update(); });
  }
  // Lets the device mix the given seconds into the recording, calling each() every
  // 5 ms meanwhile. The recording's own clock decides: a busy machine may mix late,
  // but the file holds what was mixed. Only a device that stops mixing for a minute
  // fails the test.
  template <typename Each>
  void RunRecording(double seconds, Each each) {
    const double start = RecordedSeconds();
    const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (RecordedSeconds() - start < seconds) {
      ASSERT_LT(std::chrono::steady_clock::now(), hang) << "the device stopped mixing";
      each();
      SleepSeconds(0.005);
    }
  }
  // The device's clock: the seconds of sound it has mixed since it opened.
  static double RecordedSeconds() {
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    static auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    ALCint64SOFT nanoseconds = 0;
    if (getInteger64) getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return double(nanoseconds) * 1e-9;
  }
  ALint SourceState() const {
    ALint state = 0;
    alGetSourcei(music.source, AL_SOURCE_STATE, &state);
    return state;
  }

  ScratchDir dir;
  MusicStream music;
  bool recording = false;
};

// Stereo with both channels alike, so that the mono recording is one of them scaled.
std::vector<float> BothChannels(const std::vector<float>& mono) {
  std::vector<float> out(mono.size() * 2);
  for (size_t i = 0; i < mono.size(); ++i) out[2 * i] = out[2 * i + 1] = mono[i];
  return out;
}

TEST_F(MusicTest, OpensOnlyOggVorbisFilesNamedMaf) {
  std::vector<float> tone(11025);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(0.05f * i);
  const std::string ogg = dir.File("source.ogg");
  ASSERT_TRUE(WriteOggVorbis(ogg, tone, 1, 22050));
  const std::string oggBytes = testcommon::ReadFileText(ogg);
  ASSERT_FALSE(oggBytes.empty());
  ASSERT_TRUE(WriteWav(dir.File("tone.wav"), Sine(440, 0.3f, 0.2f, 22050), 22050));
  const std::string wavBytes = testcommon::ReadFileText(dir.File("tone.wav"));
  const std::string surround = dir.File("surround.ogg");
  ASSERT_TRUE(WriteOggVorbis(surround, std::vector<float>(3 * 4000, 0.1f), 3, 22050));
  const std::string surroundBytes = testcommon::ReadFileText(surround);
  struct Case {
    const char* name;
    const std::string* bytes;  // null: no such file
    bool opens;
  };
  const std::string empty;
  const std::string cut = oggBytes.substr(0, 40);
  const Case cases[] = {
      {"x.MAF", &oggBytes, true},           {"x.maf", &oggBytes, true},   {"x.Maf", &oggBytes, true},
      {"x.ogg.maf", &oggBytes, true},       {"x.ogg", &oggBytes, false},  {"x.maf.ogg", &oggBytes, false},
      {"xmaf", &oggBytes, false},           {"x.mafx", &oggBytes, false}, {"wave.maf", &wavBytes, false},
      {"empty.maf", &empty, false},         {"cut.maf", &cut, false},     {"missing.maf", nullptr, false},
      {"three.maf", &surroundBytes, false},  // neither mono nor stereo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    if (c.bytes) {
      ASSERT_TRUE(testcommon::WriteFileBytes(path, *c.bytes));
    }
    MusicStream stream;
    EXPECT_EQ(stream.Open(path.c_str(), true, true), c.opens);
    EXPECT_EQ(stream.IsOpen(), c.opens);
    if (c.opens) {
      EXPECT_EQ(stream.channels, 1);
      EXPECT_EQ(stream.rate, 22050);
      EXPECT_EQ(stream.format, AL_FORMAT_MONO16);
      ALint queued = 0, looping = -1;
      ALfloat gain = -1;
      alGetSourcei(stream.source, AL_BUFFERS_QUEUED, &queued);
      alGetSourcei(stream.source, AL_LOOPING, &looping);
      alGetSourcef(stream.source, AL_GAIN, &gain);
      EXPECT_EQ(queued, 2);
      EXPECT_EQ(looping, AL_FALSE);  // the queue loops, not the source
      EXPECT_EQ(gain, 0.0f);         // silent until the fade raises it
      ALint size = 0;
      alGetBufferi(stream.buffers[0], AL_SIZE, &size);
      EXPECT_EQ(size, 11025 * 2);  // the whole short file in the first buffer
    }
    const ALuint source = stream.source;
    stream.Release();
    EXPECT_FALSE(stream.IsOpen());
    if (source != 0) {
      EXPECT_FALSE(alIsSource(source));
    }
  }
  EXPECT_TRUE(shownBoxes.empty());
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(MusicTest, LoopContinuesFromTheBeginningWithoutGapOrClick) {
  // One block and a fifth: the end comes after 1.6 s. The tones fit the file's
  // length in whole cycles, so the file itself loops smoothly; the recording has
  // to be the file, then the file again, sample for sample.
  const int frames = kStereoBlockFrames + 11000;
  const double length = double(frames) / kRecordRate;
  const double f1 = std::round(220 * length) / length;
  const double f2 = std::round(347 * length) / length;
  const double f3 = std::round(1.7 * length) / length;
  std::vector<float> mono(frames);
  for (int i = 0; i < frames; ++i) {
    double t = double(i) / kRecordRate;
    // at most 0.2 of full scale: the mono mix adds the two channels
    mono[i] = float(0.12 * std::sin(2 * M_PI * f1 * t) +
                    0.08 * std::sin(2 * M_PI * f2 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * f3 * t)));
  }
  const std::string path = dir.File("loop.maf");
  ASSERT_TRUE(WriteOggVorbis(path, BothChannels(mono), 2, kRecordRate));
  int channels = 0, rate = 0;
  std::vector<int16_t> decoded = DecodeOggVorbis(path, &channels, &rate);
  ASSERT_EQ(decoded.size(), size_t(frames) * 2);
  std::vector<double> expected(frames);
  for (int i = 0; i < frames; ++i) expected[i] = (decoded[2 * i] + decoded[2 * i + 1]) * 0.5;

  ASSERT_TRUE(music.Open(path.c_str(), true, true));
  music.SetGain(1.0f);
  PlayFor(length + 0.45);
  std::vector<int16_t> heard = Finish();
  ASSERT_TRUE(shownBoxes.empty());

  // where the music starts in the recording: best match with the file's opening
  size_t first = 0;
  while (first < heard.size() && std::abs(heard[first]) < 100) ++first;
  ASSERT_LT(first, heard.size());
  const size_t window = 4800;
  size_t start = 0;
  double best = -1;
  for (size_t s = first > 400 ? first - 400 : 0; s <= first + 50; ++s) {
    double dot = 0, norm = 0;
    for (size_t i = 0; i < window && s + i < heard.size(); ++i) {
      dot += heard[s + i] * expected[i];
      norm += double(heard[s + i]) * heard[s + i];
    }
    double score = norm > 0 ? dot / std::sqrt(norm) : 0;
    if (score > best) best = score, start = s;
  }
  // the mono mix is the channels' sum at one gain; measure that gain
  double dot = 0, norm = 0;
  for (size_t i = 0; i < size_t(frames) && start + i < heard.size(); ++i) {
    dot += heard[start + i] * expected[i];
    norm += expected[i] * expected[i];
  }
  const double scale = dot / norm;
  EXPECT_GT(scale, 0.5);

  // the whole first pass, the loop point and 0.3 s of the second pass
  const size_t end = start + frames + size_t(0.3 * kRecordRate);
  ASSERT_LE(end, heard.size()) << "recording too short to reach past the end of the file";
  double worst = 0;
  size_t worstAt = 0;
  for (size_t at = start + 200; at < end; ++at) {
    double miss = std::abs(heard[at] - scale * expected[(at - start) % frames]);
    if (miss > worst) worst = miss, worstAt = at - start;
  }
  EXPECT_LT(worst, 4.0) << "the recording departs from the file " << worstAt
                        << " samples after the music started; one pass is " << frames;
  // and no jump at the loop point larger than the music's own steepest step
  double steepest = 0;
  for (int i = 1; i < frames; ++i) steepest = std::max(steepest, std::abs(expected[i] - expected[i - 1]));
  for (size_t at = start + frames - 100; at < start + frames + 100; ++at)
    EXPECT_LE(std::abs(heard[at] - heard[at - 1]), scale * steepest + 4.0) << at - start;
}

TEST_F(MusicTest, FileOfWholeBlocksLoopsBackToItsFirstBlock) {
  // Three blocks exactly, each at its own level. When the third block is decoded
  // the decoder has not yet seen the end, so the next refill finds nothing: the
  // buffer it gets must not play its old block again but the first one.
  const int frames = 3 * kStereoBlockFrames;
  std::vector<float> mono(frames);
  for (int i = 0; i < frames; ++i)
    mono[i] = float(0.1 * (1 + i / kStereoBlockFrames) * std::sin(2 * M_PI * 200.0 * i / kRecordRate));
  const std::string path = dir.File("blocks.maf");
  ASSERT_TRUE(WriteOggVorbis(path, BothChannels(mono), 2, kRecordRate));
  int channels = 0, rate = 0;
  ASSERT_EQ(DecodeOggVorbis(path, &channels, &rate).size(), size_t(frames) * 2);

  ASSERT_TRUE(music.Open(path.c_str(), true, true));
  music.SetGain(1.0f);
  const float pitch = 4.0f;  // a block lasts 0.34 s instead of 1.37 s
  alSourcef(music.source, AL_PITCH, pitch);
  const size_t block = size_t(kStereoBlockFrames / pitch);
  PlayFor(5.3 * block / kRecordRate);
  std::vector<int16_t> heard = Finish();
  ASSERT_TRUE(shownBoxes.empty());

  size_t start = 0;
  while (start < heard.size() && std::abs(heard[start]) < 200) ++start;
  ASSERT_LE(start + 5 * block, heard.size());
  const double first = Rms(heard, start + block / 4, start + 3 * block / 4);
  ASSERT_GT(first, 0.01);
  const double levels[5] = {1, 2, 3, 1, 2};  // blocks 1 2 3, then 1 2 again
  for (int b = 0; b < 5; ++b) {
    double level = Rms(heard, start + b * block + block / 4, start + b * block + 3 * block / 4);
    EXPECT_NEAR(level / first, levels[b], 0.05 * levels[b]) << "block " << b;
  }
}

TEST_F(MusicTest, StreamThatDoesNotLoopStopsRewoundAtItsEnd) {
  std::vector<float> mono(kStereoBlockFrames + 4000);
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.2f * std::sin(0.03f * i);
  const std::string path = dir.File("once.maf");
  ASSERT_TRUE(WriteOggVorbis(path, BothChannels(mono), 2, kRecordRate));
  ASSERT_TRUE(music.Open(path.c_str(), false, true));
  music.SetGain(1.0f);
  alSourcef(music.source, AL_PITCH, 4.0f);
  // no refill until the queue has run dry: both buffers finish together
  music.Play();
  RunRecording(0.6, [] {});
  ASSERT_EQ(SourceState(), AL_STOPPED);
  music.Update();
  EXPECT_EQ(SourceState(), AL_INITIAL);
  EXPECT_EQ(ov_pcm_tell(music.decoder), 0);
  EXPECT_TRUE(shownBoxes.empty());
}

TEST_F(MusicTest, OpenAlErrorIsShownInAMessageBox) {
  std::vector<float> mono(4000, 0.0f);
  const std::string path = dir.File("quiet.maf");
  ASSERT_TRUE(WriteOggVorbis(path, mono, 1, 22050));
  alSourcef(0xDEAD, AL_GAIN, 1.0f);  // leaves an error pending for the next check
  EXPECT_FALSE(music.Open(path.c_str(), true, true));
  ASSERT_EQ(shownBoxes.size(), 1u);
  EXPECT_EQ(shownBoxes[0].caption, "Error");
  EXPECT_EQ(shownBoxes[0].text, std::string("OpenAL error: ") + alGetString(AL_INVALID_NAME));
  EXPECT_EQ(shownBoxes[0].icon, MessageBoxIcon::Warning);
  // the next open is clean again
  shownBoxes.clear();
  EXPECT_TRUE(music.Open(path.c_str(), true, true));
  EXPECT_TRUE(shownBoxes.empty());
}

}  // namespace
