// The game's sounds, made in code: short sine, square, noise and chirp shapes at 44100 Hz mono,
// and two looped tunes of a few seconds. Scene data names them:
//
//   player      "jump" "footstep" "slide" "hit" "die" "swim" "swim2" "jetpack" (a loop)
//               "rope_grab" "rope_jump" "pipe_in" "pipe_out" "portal"
//               "throw" "melee" "melee_hit"
//   projectiles "projectile_hit" (it damaged something) "projectile_miss" (it hit anything else)
//   enemies     "enemy_die" "shoot" "enemy_showup" "rock_smash" "bite" "eat"
//   pick-ups    "coin" "star" "heart" "bullet" "jetpack_pickup"
//   blocks      "block_hit" "block_break" "block_spawn"
//   traps       "laser_warning" "laser"
//   movers      "waypoint_bell" "swing_hit"
//   helpers     "showup" "spring" "jumpzone"
//   level, menus "click" "purchased" "gamefinish" "gameover" "rewarded" "helicopter" (a loop)
//   music       "music_game" "music_menu" (loops)

#include "game/level/GameSounds.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

using Samples = std::vector<float>;

enum class Wave { Sine, Square, Triangle };

float WaveAt(Wave wave, float phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Triangle:
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    }
    return 0.0f;
}

size_t SampleCount(float seconds) {
    return size_t(seconds * float(kRate));
}

/// A linear attack of `attack` seconds, then a fall that reaches silence at the last sample, so a
/// clip never ends on a click.
float Envelope(size_t i, size_t count, float attack) {
    const float t = float(i) / float(kRate);
    const float length = float(count) / float(kRate);
    if (t < attack) return t / attack;
    const float rest = length - attack;
    if (rest <= 0) return 1.0f;
    const float x = (t - attack) / rest;  // 0 to 1 over the fall
    return std::exp(-3.0f * x) * (1.0f - x);
}

/// A tone gliding from `fromHz` to `toHz` over `seconds` (a chirp when they differ).
Samples Tone(Wave wave, float fromHz, float toHz, float seconds, float gain, float attack = 0.005f) {
    const size_t count = SampleCount(seconds);
    Samples out(count);
    float phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float hz = fromHz + (toHz - fromHz) * float(i) / float(count);
        out[i] = gain * Envelope(i, count, attack) * WaveAt(wave, phase);
        phase += hz / float(kRate);
        phase -= std::floor(phase);
    }
    return out;
}

/// White noise through a one-pole low-pass: `smooth` near 0 is hiss, near 1 a dull thud. The
/// generator is local and seeded, so the game's own random sequence is left alone.
Samples Noise(float seconds, float gain, float smooth, float attack = 0.002f, uint32_t seed = 12345) {
    const size_t count = SampleCount(seconds);
    Samples out(count);
    uint32_t state = seed;
    float filtered = 0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const float white = float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
        filtered = smooth * filtered + (1.0f - smooth) * white;
        out[i] = gain * Envelope(i, count, attack) * filtered;
    }
    return out;
}

/// Noise that keeps its level for the whole clip (for loops): no fall at the end, short fades.
Samples SteadyNoise(float seconds, float gain, float smooth, uint32_t seed) {
    const size_t count = SampleCount(seconds);
    const size_t fade = SampleCount(0.01f);
    Samples out(count);
    uint32_t state = seed;
    float filtered = 0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const float white = float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
        filtered = smooth * filtered + (1.0f - smooth) * white;
        float edge = 1.0f;
        if (i < fade)
            edge = float(i) / float(fade);
        else if (count - i < fade)
            edge = float(count - i) / float(fade);
        out[i] = gain * edge * filtered;
    }
    return out;
}

/// `b` added into `a` starting `offset` seconds in; `a` grows as needed.
Samples Mix(Samples a, const Samples& b, float offset = 0) {
    const size_t start = SampleCount(offset);
    if (a.size() < start + b.size()) a.resize(start + b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) a[start + i] += b[i];
    return a;
}

/// Notes one after another, each `step` seconds long.
Samples Arpeggio(Wave wave, const std::vector<float>& hz, float step, float gain) {
    Samples out;
    for (size_t n = 0; n < hz.size(); ++n)
        out = Mix(out, Tone(wave, hz[n], hz[n], step, gain), step * float(n));
    return out;
}

/// Amplitude-modulated tone for loops (the helicopter's rotor, the jetpack's flame).
Samples Throb(float hz, float throbHz, float seconds, float gain) {
    const size_t count = SampleCount(seconds);
    Samples out(count);
    for (size_t i = 0; i < count; ++i) {
        const float t = float(i) / float(kRate);
        const float am = 0.5f + 0.5f * std::sin(kTwoPi * throbHz * t);
        out[i] = gain * am * std::sin(kTwoPi * hz * t);
    }
    return out;
}

/// Frequency of a note `semitones` above A4 (440 Hz); 0 is a rest.
float Note(int semitones) {
    return 440.0f * std::pow(2.0f, float(semitones) / 12.0f);
}

/// A looped tune: a melody line over a bass line, one note per `step` seconds, each note fading
/// before the next so the loop joins without a click. A semitone of -99 is a rest.
Samples Tune(const std::vector<int>& melody, const std::vector<int>& bass, float step) {
    constexpr int kRest = -99;
    const size_t total = SampleCount(step * float(melody.size()));
    Samples out(total, 0.0f);
    for (size_t n = 0; n < melody.size(); ++n) {
        if (melody[n] != kRest)
            out = Mix(out, Tone(Wave::Triangle, Note(melody[n]), Note(melody[n]), step * 0.95f, 0.25f),
                      step * float(n));
    }
    const float bassStep = step * float(melody.size()) / float(bass.size());
    for (size_t n = 0; n < bass.size(); ++n) {
        if (bass[n] != kRest)
            out = Mix(out, Tone(Wave::Sine, Note(bass[n]), Note(bass[n]), bassStep * 0.95f, 0.3f, 0.01f),
                      bassStep * float(n));
    }
    out.resize(total);
    return out;
}

void Add(const char* name, Samples samples) {
    if (engine::AudioClip::Find(name)) return;
    engine::AudioClip::Register(name, kRate, std::move(samples));
}

}  // namespace

void RegisterGameSounds() {
    static bool registered = false;
    if (registered) return;
    registered = true;

    // The player.
    Add("jump", Tone(Wave::Square, 300, 700, 0.15f, 0.25f));
    Add("footstep", Noise(0.06f, 0.4f, 0.85f));
    Add("slide", Noise(0.35f, 0.3f, 0.5f, 0.03f));
    Add("hit", Mix(Tone(Wave::Square, 220, 110, 0.12f, 0.3f), Noise(0.08f, 0.3f, 0.6f)));
    Add("die", Tone(Wave::Square, 500, 80, 0.7f, 0.3f));
    Add("swim", Noise(0.25f, 0.35f, 0.92f, 0.04f, 777));
    Add("swim2", Noise(0.25f, 0.35f, 0.9f, 0.04f, 999));
    Add("jetpack", SteadyNoise(1.0f, 0.35f, 0.7f, 4242));
    Add("rope_grab", Tone(Wave::Triangle, 180, 260, 0.1f, 0.4f));
    Add("rope_jump", Tone(Wave::Sine, 400, 900, 0.2f, 0.4f));
    Add("pipe_in", Tone(Wave::Square, 600, 150, 0.4f, 0.25f));
    Add("pipe_out", Tone(Wave::Square, 150, 600, 0.4f, 0.25f));
    Add("portal", Mix(Tone(Wave::Sine, 300, 1200, 0.5f, 0.3f), Tone(Wave::Sine, 450, 1800, 0.5f, 0.15f)));
    Add("throw", Noise(0.15f, 0.35f, 0.3f, 0.02f, 31));
    Add("melee", Noise(0.12f, 0.35f, 0.2f, 0.03f, 57));
    Add("melee_hit", Mix(Tone(Wave::Sine, 160, 90, 0.15f, 0.5f), Noise(0.05f, 0.3f, 0.5f)));

    // Projectiles.
    Add("projectile_hit", Mix(Tone(Wave::Square, 330, 160, 0.15f, 0.25f), Noise(0.1f, 0.25f, 0.6f)));
    Add("projectile_miss", Noise(0.1f, 0.3f, 0.75f, 0.002f, 101));

    // Enemies.
    Add("enemy_die", Tone(Wave::Square, 700, 200, 0.3f, 0.25f));
    Add("shoot", Tone(Wave::Square, 900, 300, 0.12f, 0.2f));
    Add("enemy_showup", Tone(Wave::Triangle, 200, 500, 0.3f, 0.35f, 0.05f));
    Add("rock_smash", Noise(0.4f, 0.5f, 0.9f, 0.002f, 202));
    Add("bite", Tone(Wave::Square, 120, 80, 0.1f, 0.3f));
    Add("eat", Mix(Tone(Wave::Square, 140, 70, 0.15f, 0.3f), Noise(0.1f, 0.2f, 0.7f, 0.002f, 303)));

    // Pick-ups.
    Add("coin",
        Mix(Tone(Wave::Square, 988, 988, 0.08f, 0.2f), Tone(Wave::Square, 1319, 1319, 0.25f, 0.2f), 0.07f));
    Add("star", Arpeggio(Wave::Triangle, {Note(3), Note(7), Note(10), Note(15)}, 0.08f, 0.35f));
    Add("heart", Arpeggio(Wave::Sine, {Note(0), Note(4), Note(7), Note(12)}, 0.09f, 0.4f));
    Add("bullet", Tone(Wave::Triangle, 600, 800, 0.12f, 0.35f));
    Add("jetpack_pickup", Mix(Tone(Wave::Sine, 300, 900, 0.3f, 0.3f), SteadyNoise(0.3f, 0.1f, 0.6f, 11)));

    // Blocks.
    Add("block_hit", Tone(Wave::Square, 180, 140, 0.1f, 0.3f));
    Add("block_break", Noise(0.3f, 0.45f, 0.6f, 0.002f, 404));
    Add("block_spawn", Tone(Wave::Square, 400, 1000, 0.25f, 0.2f));

    // Traps.
    Add("laser_warning",
        Mix(Tone(Wave::Square, 880, 880, 0.1f, 0.15f), Tone(Wave::Square, 880, 880, 0.1f, 0.15f), 0.15f));
    Add("laser", Tone(Wave::Sine, 1500, 400, 0.4f, 0.3f));

    // Moving objects and helpers.
    Add("waypoint_bell",
        Mix(Tone(Wave::Sine, 1200, 1200, 0.6f, 0.3f), Tone(Wave::Sine, 1800, 1800, 0.4f, 0.1f)));
    Add("swing_hit", Tone(Wave::Triangle, 250, 200, 0.2f, 0.4f));
    Add("showup", Tone(Wave::Triangle, 300, 600, 0.25f, 0.3f, 0.03f));
    Add("spring", Tone(Wave::Sine, 200, 1000, 0.25f, 0.4f));
    Add("jumpzone", Tone(Wave::Sine, 500, 1300, 0.2f, 0.35f));

    // Level flow and menus.
    Add("click", Tone(Wave::Sine, 1000, 1000, 0.04f, 0.4f, 0.001f));
    Add("purchased", Arpeggio(Wave::Square, {Note(7), Note(12), Note(19)}, 0.07f, 0.2f));
    Add("gamefinish",
        Arpeggio(Wave::Triangle, {Note(0), Note(4), Note(7), Note(12), Note(16), Note(19), Note(24)}, 0.12f,
                 0.35f));
    Add("gameover", Arpeggio(Wave::Triangle, {Note(7), Note(3), Note(0), Note(-5)}, 0.25f, 0.35f));
    Add("rewarded", Arpeggio(Wave::Sine, {Note(12), Note(16), Note(19), Note(24)}, 0.06f, 0.35f));
    Add("helicopter", Throb(90, 12, 1.0f, 0.4f));

    // Music: eight-beat phrases at 0.25 s a note.
    constexpr int r = -99;
    Add("music_game", Tune({0, 4, 7, 4, 9, 7, 4, 2, 0, 4, 7, 12, 11, 7, 4, r},
                           {-24, -24, -19, -19, -15, -15, -17, -17}, 0.25f));
    Add("music_menu", Tune({-5, 0, 4, 0, 2, 5, 9, 5, 4, 7, 12, 7, 5, 2, -1, r}, {-29, -24, -22, -17}, 0.3f));
}

// Before main, so the clips exist before any scene is loaded.
[[maybe_unused]] static const bool kGameSoundsRegistered = (RegisterGameSounds(), true);
