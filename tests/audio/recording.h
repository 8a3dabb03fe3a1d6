// What OpenAL Soft really played, for the listening tests: the device records into a
// WAV file that the tests read back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/audio_util.h"

namespace audiotest {

// The recording device's format (written into the OpenAL Soft configuration).
constexpr int kRecordRate = 48000;

// Points OpenAL Soft at a configuration whose output is a mono 16-bit WAV file at
// kRecordRate; must run before the first device opens (done by the test main).
void ConfigureWaveOutput();
const std::string& RecordingPath();

// Opens the device (the game's own OpenAudioDevice, inverse-distance model) and
// starts a fresh recording; StopRecording closes the device and returns the samples.
bool StartRecording();
std::vector<int16_t> StopRecording();

// The recording's own clock: how much the open device has mixed, in seconds (a
// position in the recording, whatever the wall clock did meanwhile). Negative when
// the device cannot tell.
double MixedSeconds();
// Waits until the device has mixed up to `seconds`; false when that takes longer
// than a standing mixer would (the wall clock only bounds a hang).
bool WaitUntilMixed(double seconds);
// The device's mixing step in seconds: a source started or stopped takes effect at
// the next step, so positions read from MixedSeconds hold to within one. Negative
// when the clock does not move.
double MixStepSeconds();

// A stretch of sound in a recording: [begin, end) in samples.
struct Burst {
  size_t begin;
  size_t end;
};
// The stretches where the level over 5 ms windows exceeds threshold (full-scale
// units), split wherever it stays below for at least minGap samples.
std::vector<Burst> FindBursts(const std::vector<int16_t>& samples, double threshold, size_t minGap);

}  // namespace audiotest
