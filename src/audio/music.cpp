// Streamed music: an Ogg Vorbis file (".maf") decoded while it plays into a queue
// of two buffers on one source, refilled as they finish; looping by seeking the
// decoder back to its first sample.
#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "platform/platform.h"

namespace {

float musicMaster = 1.0f;

// Every buffer a music stream made, with what the refill needs to upload into it.
struct MusicBufferRecord {
  std::string fileName;
  int format;
  int rate;
};
std::map<unsigned int, MusicBufferRecord> musicBuffers;

// Reports a pending OpenAL error in a message box; false when there was one.
bool CheckOpenAlError() {
  ALenum error = alGetError();
  if (error == AL_NO_ERROR) return true;
  const ALchar* text = alGetString(error);
  std::string message = "OpenAL error: ";
  message += text ? text : "";
  PlatformMessageBox("Error", message, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
  return false;
}

// The decoder reads the .maf file through these, byte for byte as stored.
size_t ReadCallback(void* out, size_t size, size_t count, void* stream) {
  return std::fread(out, size, count, static_cast<FILE*>(stream));
}

int SeekCallback(void* stream, ogg_int64_t offset, int origin) {
  FILE* file = static_cast<FILE*>(stream);
  std::clearerr(file);
  int whence;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      return -1;
  }
  if (fseeko(file, static_cast<off_t>(offset), whence) != 0) return -1;
  return std::ferror(file) ? -1 : 0;
}

long TellCallback(void* stream) { return static_cast<long>(ftello(static_cast<FILE*>(stream))); }

// The file belongs to the stream and is closed by Release.
int CloseCallback(void*) { return 0; }

// True when the characters after the last '.' are "MAF" in any case.
bool HasMusicExtension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return false;
  std::string extension;
  for (const char* c = dot + 1; *c != '\0'; ++c)
    extension += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return extension == "MAF";
}

// Decodes up to size bytes into buffer; the number decoded goes to *decoded.
// True when the last read still returned data, false when the stream ended.
bool FillBuffer(OggVorbis_File* decoder, unsigned int buffer, int size, long* decoded) {
  *decoded = 0;
  if (decoder == nullptr || size <= 0) return false;
  std::vector<char> block(static_cast<size_t>(size));
  long total = 0;
  long result = 1;
  int section = 0;
  while (total < size) {
    result = ov_read(decoder, block.data() + total, static_cast<int>(size - total), 0 /* little-endian */,
                     2 /* 16-bit */, 1 /* signed */, &section);
    if (result == 0) break;    // end of the stream
    if (result < 0) continue;  // a hole in the data: skip it and read on
    total += result;
  }
  *decoded = total;
  if (total > 0) {
    auto record = musicBuffers.find(buffer);
    int format = record != musicBuffers.end() ? record->second.format : AL_FORMAT_STEREO16;
    int rate = record != musicBuffers.end() ? record->second.rate : 44100;
    alBufferData(buffer, format, block.data(), static_cast<ALsizei>(total), rate);
    CheckOpenAlError();
  }
  return result != 0;
}

constexpr int kMusicBufferBytes = 262144;  // 256 KiB, about 1.5 s of 44.1 kHz stereo

// The next block of the loop into buffer; false when the file ended in it.
bool NextBlock(MusicStream& stream, unsigned int buffer, long* decoded) {
  if (FillBuffer(stream.decoder, buffer, kMusicBufferBytes, decoded)) return true;
  // the end of the file: the next block starts at its first sample
  ov_pcm_seek(stream.decoder, 0);
  if (*decoded == 0 && stream.looping) {
    // The previous block ended exactly at the end of the file, so this buffer
    // still holds music from two blocks ago; give it the beginning instead.
    FillBuffer(stream.decoder, buffer, kMusicBufferBytes, decoded);
  }
  return false;
}

}  // namespace

// Defined after the buffer registry so that they are destroyed before it.
MusicStream menuMusic;
MusicStream raceMusic;

MusicStream::~MusicStream() { Release(); }

bool MusicStream::Open(const char* path, bool loop, bool streamedFlag) {
  if (IsOpen() || source != 0) Release();  // a stream opened twice keeps nothing of the first
  FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) return false;
  std::fclose(probe);

  looping = loop;
  alGenSources(1, &source);
  if (!CheckOpenAlError()) return false;
  alSourcef(source, AL_PITCH, 1.0f);
  alSourcef(source, AL_GAIN, 0.0f);  // silent until the fade brings it up
  alSource3f(source, AL_POSITION, position[0], position[1], position[2]);
  alSource3f(source, AL_VELOCITY, velocity[0], velocity[1], velocity[2]);
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);

  if (!HasMusicExtension(path)) return false;

  streamed = streamedFlag;
  FILE* input = std::fopen(path, "rb");
  if (input == nullptr) return false;
  OggVorbis_File* vorbis = new OggVorbis_File;
  ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
  if (ov_open_callbacks(input, vorbis, nullptr, 0, callbacks) < 0) {
    // the decoder keeps nothing of a refused file
    delete vorbis;
    std::fclose(input);
    return false;
  }
  // the buffers take mono or stereo; anything else would play as noise
  vorbis_info* info = ov_info(vorbis, -1);
  if (info == nullptr || info->channels < 1 || info->channels > 2) {
    ov_clear(vorbis);
    delete vorbis;
    std::fclose(input);
    return false;
  }
  decoder = vorbis;
  file = input;
  // the queue loops by seeking the decoder; the source itself must not
  if (streamed) alSourcei(source, AL_LOOPING, AL_FALSE);

  channels = info->channels;
  rate = static_cast<int>(info->rate);
  format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;

  for (unsigned int& buffer : buffers) {
    alGenBuffers(1, &buffer);
    musicBuffers[buffer] = MusicBufferRecord{path, format, rate};
    long decoded = 0;
    NextBlock(*this, buffer, &decoded);
    // a buffer with nothing in it has no format and would not join the queue
    if (decoded > 0) alSourceQueueBuffers(source, 1, &buffer);
  }
  return true;
}

bool MusicStream::Fill(unsigned int buffer, int size) {
  long decoded = 0;
  return FillBuffer(decoder, buffer, size, &decoded);
}

void MusicStream::Update() {
  if (!streamed || decoder == nullptr) return;
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    if (!CheckOpenAlError()) return;

    long decoded = 0;
    bool more = NextBlock(*this, buffer, &decoded);
    alSourceQueueBuffers(source, 1, &buffer);
    if (!CheckOpenAlError()) return;
    if (more) continue;
    if (!looping) {
      StopRewind();
      return;  // the rewound source has nothing processed left to take
    }
  }
}

void MusicStream::Play() {
  if (source != 0) alSourcePlay(source);
}

void MusicStream::Stop() {
  if (source != 0) alSourceStop(source);
}

void MusicStream::StopRewind() {
  if (source == 0) return;
  alSourceStop(source);
  if (decoder != nullptr) ov_pcm_seek(decoder, 0);
  alSourceRewind(source);
}

void MusicStream::Release() {
  if (source != 0) {
    alSourceStop(source);
    if (alIsSource(source)) alDeleteSources(1, &source);
  }
  source = 0;
  for (unsigned int& buffer : buffers) {
    if (buffer != 0) {
      if (alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
      musicBuffers.erase(buffer);
    }
    buffer = 0;
  }
  if (decoder != nullptr) {
    ov_clear(decoder);
    delete decoder;
    decoder = nullptr;
  }
  if (file != nullptr) {
    FILE* input = static_cast<FILE*>(file);
    std::clearerr(input);
    std::fclose(input);
    file = nullptr;
  }
  streamed = false;
}

void SetMusicMasterGain(float gain) { musicMaster = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain); }

float MusicMasterGain() { return musicMaster; }

void MusicStream::SetGain(float gain) {
  if (source != 0) alSourcef(source, AL_GAIN, gain * musicMaster);
}

bool MusicStream::IsOpen() const { return decoder != nullptr; }
