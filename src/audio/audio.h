// Audio: the device, the sixteen sound samples and the streamed music.
// Everything here runs on the game's one thread and needs the context made by
// OpenAudioDevice (the program entry selects the inverse-distance model after it
// with UseInverseDistanceModel).
#pragma once
#include "math/vec.h"

// Sound sources move with their trucks; the Doppler shift stays tame above speed 25.
inline Vec3 SoundVelocity(const Vec3& velocity) { return velocity.Shortened(25.0f); }

// One WAV file in one buffer, played from one source (pitch 1, maximum gain 1,
// reference distance 30: at r > 30 units a source sounds at gain x 30 / r).
// A missing file gives a silent source; every call stays safe.
class SoundSample {
 public:
  SoundSample() = default;
  SoundSample(const SoundSample&) = delete;
  SoundSample& operator=(const SoundSample&) = delete;

  void Load(const char* path, bool loop);
  void Play();  // restarts a playing source; only while samplesOn
  void Stop();
  void SetGain(float gain);  // scaled by the samples' master gain
  void SetPitch(float pitch);
  void SetPositionVelocity(float x, float y, float z, float vx, float vy, float vz);
  bool IsPlaying() const;
  void Release();

  unsigned int source = 0;
  unsigned int buffer = 0;
  float gain = 1.0f;  // as the game last set it, before the master gain
};

// The samples' switch: while off, Play starts nothing (gains and placements still go
// through). The game keeps it at the player's sound setting; on at start.
extern bool samplesOn;

// The loudness of all samples together (0..1, the player's sound level; 1 at start):
// every sample sounds at its own gain times this. Applied at once to the loaded ones.
void SetSampleMasterGain(float gain);
float SampleMasterGain();

// The sixteen samples, whole run: loaded at start-up, released at shutdown.
extern SoundSample
    engineSound[4];  // each truck's engine under load (player's: game/sound_cues.cpp, others: game/race_cues.cpp)
extern SoundSample crashSound[4];    // four strengths of a crash (game/sound_cues.cpp)
extern SoundSample stSound;          // the player's tyre skid, gain skidVolume (game/sound_cues.cpp)
extern SoundSample pointSound;       // a checkpoint passed (game/race_cues.cpp), at the music's gain
extern SoundSample enginePassSound;  // the player's engine coasting (game/sound_cues.cpp)
extern SoundSample gearSound;        // the click of a gear change (game/sound_cues.cpp)
extern SoundSample thunderSound;     // thunder with the lightning (game/frame.cpp)
extern SoundSample rainSound;        // the rain, looped in every frame (game/frame.cpp)
extern SoundSample clickSound;       // a menu item picked (game/)
extern SoundSample hoverSound;       // the cursor onto a button (game/)

// The whole mix at the listener, samples and music alike: the files leave room for a
// pack of engines with thunder and a crash on top, and this brings a race up to about
// -20 dBFS RMS with its loudest moments still well below full scale.
constexpr float kListenerGain = 1.19f;  // +1.5 dB

// Opens the default output device and makes a context current, at kListenerGain;
// false when none opens.
bool OpenAudioDevice();
void CloseAudioDevice();
// The game's distance model, inverse distance without clamping (gain x reference /
// distance); the program entry selects it once the menu music is open.
void UseInverseDistanceModel();
void LoadAllSamples();     // the sixteen, in table order
void ReleaseAllSamples();  // the same order
// The samples whose buffer holds no sound (a missing or unreadable file), one bit each
// in load order: bit 0 en1.wav .. 3 en4.wav, 4 cr0.wav .. 7 cr3.wav, 8 st.wav, 9 point.wav,
// 10 en_pass.wav, 11 gear.wav, 12 thunder.wav, 13 rain.wav, 14 menu1.wav, 15 menu2.wav.
int SilentSamples();
// The eight race sounds stopped by the track loader and the sound switch.
void StopRaceSounds();
// Listener position, velocity and facing direction ("at"); up is always +y.
void SetListener(float x, float y, float z, float vx, float vy, float vz, float atX, float atY, float atZ);

struct OggVorbis_File;

// A looping Ogg Vorbis file (".maf") played from one source through a queue of two
// 256 KiB buffers. How the game drives one:
//   Open(path, true, true)  at start-up (menuMusic) or in LoadTrack (raceMusic);
//                           the source starts silent (gain 0); false for a missing
//                           file, another extension than ".maf" or a file that is
//                           not Ogg Vorbis, and the stream then stays silent;
//   Update()                once per frame for the stream that is audible: refills
//                           the buffers that finished and loops at the end of the
//                           file; a source that ran dry stays stopped until Play;
//   SetGain(g)              every frame, g = musicFade clamped to 0..1, sounding at
//                           g times the music's master gain (SetMusicMasterGain);
//   Play()                  start, or resume after Stop;
//   Stop()                  pause (pause menu); StopRewind() stop and go back to
//                           the beginning (deactivation, track load and unload,
//                           music switched off);
//   Release()               ends the stream (UnloadTrack, shutdown); Open may follow.
// OpenAL errors while streaming show an "Error" message box and skip that refill.
class MusicStream {
 public:
  MusicStream() = default;
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  bool Open(const char* path, bool loop, bool streamedFlag);
  void Play();
  void Update();
  void Stop();
  void StopRewind();
  void Release();
  void SetGain(float gain);
  bool IsOpen() const;
  // Decodes up to size bytes into buffer (16-bit signed little-endian) and uploads
  // what it got; a buffer that got nothing keeps its contents. False when the file
  // ended during this fill.
  bool Fill(unsigned int buffer, int size);

  float position[3] = {0, 0, 0};
  float velocity[3] = {0, 0, 0};
  unsigned int source = 0;
  unsigned int buffers[2] = {0, 0};
  bool looping = false;
  bool streamed = false;
  OggVorbis_File* decoder = nullptr;
  int channels = 0;
  int format = 0;
  int rate = 0;
  void* file = nullptr;  // the open .maf file, read by the decoder's callbacks
};

// The loudness of the music (0..1, the player's music level; 1 at start), taken up by
// the next SetGain of each stream.
void SetMusicMasterGain(float gain);
float MusicMasterGain();

extern MusicStream menuMusic;  // ./base/music/menu.maf, whole run
extern MusicStream raceMusic;  // ./base/music/1.maf .. 4.maf, from LoadTrack to UnloadTrack
