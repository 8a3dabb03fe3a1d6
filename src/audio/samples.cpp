// Sound samples: whole WAV files in one buffer each, played from one source each,
// and the output device they play on.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/alut.h>

#include "audio/audio.h"

bool samplesOn = true;
SoundSample engineSound[4];
SoundSample crashSound[4];
SoundSample stSound;
SoundSample pointSound;
SoundSample enginePassSound;
SoundSample gearSound;
SoundSample thunderSound;
SoundSample rainSound;
SoundSample clickSound;
SoundSample hoverSound;

namespace {

float sampleMaster = 1.0f;

float ClampUnit(float g) { return g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g); }

struct SampleEntry {
  SoundSample* sample;
  const char* path;
  bool loop;
};

// Load and release order; the looping ones run all race long at varying gain.
const SampleEntry kSampleTable[16] = {
    {&engineSound[0], "base/sound/en1.wav", true},
    {&engineSound[1], "base/sound/en2.wav", true},
    {&engineSound[2], "base/sound/en3.wav", true},
    {&engineSound[3], "base/sound/en4.wav", true},
    {&crashSound[0], "base/sound/cr0.wav", false},
    {&crashSound[1], "base/sound/cr1.wav", false},
    {&crashSound[2], "base/sound/cr2.wav", false},
    {&crashSound[3], "base/sound/cr3.wav", false},
    {&stSound, "base/sound/st.wav", true},
    {&pointSound, "base/sound/point.wav", false},
    {&enginePassSound, "base/sound/en_pass.wav", true},
    {&gearSound, "base/sound/gear.wav", false},
    {&thunderSound, "base/sound/thunder.wav", false},
    {&rainSound, "base/sound/rain.wav", true},
    {&clickSound, "base/sound/menu1.wav", false},
    {&hoverSound, "base/sound/menu2.wav", false},
};

}  // namespace

// The loader of the audio utility library is marked deprecated but is exactly the
// WAV reader the samples were made for.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void SoundSample::Load(const char* path, bool loop) {
  ALenum fileFormat = 0;
  void* data = nullptr;
  ALsizei size = 0;
  ALsizei frequency = 0;
  ALboolean fileLoop = AL_FALSE;
  // a missing or unreadable file leaves these as they are: an empty buffer, a silent source
  alutLoadWAVFile(const_cast<ALbyte*>(reinterpret_cast<const ALbyte*>(path)), &fileFormat, &data, &size, &frequency,
                  &fileLoop);

  alGenSources(1, &source);
  alGenBuffers(1, &buffer);
  if (data != nullptr && size > 0 && frequency > 0) {
    alBufferData(buffer, fileFormat, data, size, frequency);
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alutUnloadWAV(fileFormat, data, size, frequency);

  alSourcef(source, AL_PITCH, 1.0f);
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_MAX_GAIN, 1.0f);
  alSourcef(source, AL_REFERENCE_DISTANCE, 30.0f);
  SetGain(gain);
}
#pragma GCC diagnostic pop

void SoundSample::Play() {
  // with sound switched off nothing starts; gains and placements still go through
  if (!samplesOn) return;
  alSourcePlay(source);  // a playing source starts again from its beginning
}

void SoundSample::Stop() { alSourceStop(source); }

void SoundSample::SetGain(float newGain) {
  gain = newGain;
  if (source != 0) alSourcef(source, AL_GAIN, gain * sampleMaster);
}

void SoundSample::SetPitch(float pitch) { alSourcef(source, AL_PITCH, pitch); }

void SoundSample::SetPositionVelocity(float x, float y, float z, float vx, float vy, float vz) {
  alSource3f(source, AL_POSITION, x, y, z);
  alSource3f(source, AL_VELOCITY, vx, vy, vz);
}

bool SoundSample::IsPlaying() const {
  if (source == 0) return false;
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void SoundSample::Release() {
  if (source != 0) alDeleteSources(1, &source);  // detaches the buffer first
  if (buffer != 0) alDeleteBuffers(1, &buffer);
  source = 0;
  buffer = 0;
}

void SetSampleMasterGain(float master) {
  sampleMaster = ClampUnit(master);
  for (const SampleEntry& entry : kSampleTable) entry.sample->SetGain(entry.sample->gain);
}

float SampleMasterGain() { return sampleMaster; }

void LoadAllSamples() {
  for (const SampleEntry& entry : kSampleTable) entry.sample->Load(entry.path, entry.loop);
}

int SilentSamples() {
  int silent = 0;
  for (int i = 0; i < 16; ++i) {
    ALint size = 0;
    if (kSampleTable[i].sample->buffer != 0) alGetBufferi(kSampleTable[i].sample->buffer, AL_SIZE, &size);
    if (size <= 0) silent |= 1 << i;
  }
  return silent;
}

void ReleaseAllSamples() {
  for (const SampleEntry& entry : kSampleTable) entry.sample->Release();
}

void StopRaceSounds() {
  stSound.Stop();
  enginePassSound.Stop();
  for (SoundSample& engine : engineSound) engine.Stop();
  rainSound.Stop();
  thunderSound.Stop();
}

void SetListener(float x, float y, float z, float vx, float vy, float vz, float atX, float atY, float atZ) {
  const ALfloat orientation[6] = {atX, atY, atZ, 0.0f, 1.0f, 0.0f};
  alListener3f(AL_POSITION, x, y, z);
  alListener3f(AL_VELOCITY, vx, vy, vz);
  alListenerfv(AL_ORIENTATION, orientation);
}

// The game was made for one named output; here the system's default output
// serves, and a machine without any still cannot start the game.
bool OpenAudioDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return false;
  // the samples leave room for a race's mix, but a pack of engines with thunder and
  // a crash on top can still add up past full scale: let the device's limiter take
  // those peaks down instead of clipping them, where the device has one
  const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  const bool hasLimiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
  ALCcontext* context = alcCreateContext(device, hasLimiter ? limited : nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  alListenerf(AL_GAIN, kListenerGain);
  alGetError();  // start with a clean error state
  return true;
}

void UseInverseDistanceModel() { alDistanceModel(AL_INVERSE_DISTANCE); }

void CloseAudioDevice() {
  ALCcontext* context = alcGetCurrentContext();
  if (context == nullptr) return;
  ALCdevice* device = alcGetContextsDevice(context);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  if (device != nullptr) alcCloseDevice(device);
}
