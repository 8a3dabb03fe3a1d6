// The music synthesiser: instruments, a song made of tracks of notes, and the
// mixer with its delay and reverb. A song renders to a stereo loop: every note
// and echo still sounding at the end is folded onto the start, and the effects
// enter the loop in the state they leave it in, so the end runs into the
// start without a break.
#pragma once
#include <vector>

#include "audio/sounds.h"

namespace snd {

enum class Instrument {
  Kick,
  Snare,
  Clap,
  Hat,
  OpenHat,
  Cymbal,  // crash, marking the start of a section
  Tom,
  Bass,   // two saws and a sub, resonant filter with a pluck envelope
  Pad,    // detuned saw ensemble, slow swell
  Lead,   // saw/square mix with vibrato
  Pluck,  // short filtered saw for arpeggios
  Bell,   // two-operator FM bell
  Riser,  // noise sweep leading into a section (pitch unused)
  Wind,   // slowly sweeping filtered noise (pitch unused)
};

struct Note {
  double beat = 0;    // start, in beats from the song's start
  double length = 1;  // in beats
  double pitch = 60;  // MIDI note number
  double velocity = 1;
};

struct Tone {
  double cutoff = 1200;    // filter base, Hz
  double envelope = 2000;  // filter envelope depth, Hz
  double resonance = 0.3;  // 0..0.9
  double decay = 0.2;      // filter / amplitude decay, seconds
  double detune = 0.1;     // semitones between the voices
  double square = 0;       // 0 saw .. 1 square (lead)
  double attack = 0.005;   // seconds
  double release = 0.08;   // seconds
  double vibrato = 0;      // semitones
  double drive = 1;        // saturation before the mixer (1 = clean)
};

struct Track {
  Instrument instrument = Instrument::Kick;
  Tone tone;
  double gain = 1;
  double pan = 0;     // -1 left .. 1 right
  double delay = 0;   // send to the echo
  double reverb = 0;  // send to the reverb
  double duck = 0;    // how far the kick pushes this track down (0..1)
  std::vector<Note> notes;
};

struct Song {
  double bpm = 120;
  int bars = 32;  // of four beats
  double delayBeats = 0.75;
  double delayFeedback = 0.35;
  double roomSize = 0.8;  // reverb decay 0..1
  double roomDamp = 0.3;
  double master = 1.2;  // drive into the final soft clip
  uint64_t seed = 1;
  std::vector<Track> tracks;
};

Stereo RenderSong(const Song& song);

}  // namespace snd
