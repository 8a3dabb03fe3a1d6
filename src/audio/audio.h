// Audio: the device, the sixteen sound samples and the streamed music.
#pragma once

class SoundSample {
 public:
  SoundSample() = default;
  SoundSample(const SoundSample&) = delete;
  SoundSample& operator=(const SoundSample&) = delete;

  void Load(const char* path, bool loop);
  void Play();   // restarts a playing source; only when soundOn
  void Stop();
  void SetGain(float gain);
  void SetPitch(float pitch);
  void SetPositionVelocity(float x, float y, float z, float vx, float vy, float vz);
  bool IsPlaying() const;
  void Release();

  unsigned int source = 0;
  unsigned int buffer = 0;
};

extern SoundSample engineSound[4];
extern SoundSample crashSound[4];
extern SoundSample stSound;
extern SoundSample pointSound;
extern SoundSample enginePassSound;
extern SoundSample gearSound;
extern SoundSample thunderSound;
extern SoundSample rainSound;
extern SoundSample clickSound;
extern SoundSample hoverSound;

// Opens the default output device and makes a context current; false when none opens.
bool OpenAudioDevice();
void CloseAudioDevice();
void LoadAllSamples();     // the sixteen, in table order
void ReleaseAllSamples();  // the same order
// The eight race sounds stopped by the track loader and the sound switch.
void StopRaceSounds();
void SetListener(float x, float y, float z, float vx, float vy, float vz, float atX, float atY,
                 float atZ);

struct OggVorbis_File;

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

extern MusicStream menuMusic;
extern MusicStream raceMusic;
