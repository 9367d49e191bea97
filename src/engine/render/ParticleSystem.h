#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;    // world units per second
    float age = 0;       // seconds of game time since it was emitted
    float lifetime = 0;  // seconds it lives in all
    float size = 1;      // world units
    Color color = Color::white();
};

/// A particle emitter: while playing and emitting it spawns `rateOverTime` particles a second
/// at the object's position, flying along the object's forward at `startSpeed`; each lives
/// `startLifetime` seconds of game time. The particles are kept in a list the renderer draws.
/// Stopping ends the emission; the particles already out live their lifetime.
class ParticleSystem final : public Component {
public:
    /// Emission on or off (the game switches flames on and off with it while the system plays).
    bool emitting = true;
    Color startColor = Color::white();
    float startSize = 1.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    /// Particles a second while playing and emitting.
    float rateOverTime = 10.0f;
    /// The most particles alive at once; emission beyond it is dropped.
    int maxParticles = 1000;
    /// Times the world's gravity (9.81 units/s² down) pulling on each particle.
    float gravityModifier = 0.0f;
    /// Starts playing each time the system becomes enabled.
    bool playOnAwake = true;

    void Play();
    /// Ends the emission; live particles fade out over their remaining lifetime.
    void Stop();
    /// Emits `count` particles at once, playing or not (within maxParticles).
    void Emit(int count);
    /// Removes every live particle.
    void Clear();
    bool isPlaying() const { return playing_; }
    /// Playing with particles still alive, or emitting.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float emitDebt_ = 0;  // fraction of a particle owed to the next frame
};

}  // namespace engine
