#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

REGISTER_COMPONENT(ParticleSystem, "ParticleSystem") {
    t.Field("emitting", &ParticleSystem::emitting);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Op("Play", &ParticleSystem::Play);
    t.Op("Stop", &ParticleSystem::Stop);
    t.Op("Emit", &ParticleSystem::Emit);
    t.Op("Clear", &ParticleSystem::Clear);
}

namespace {
constexpr float kGravity = 9.81f;  // world units per second², downwards
}

void ParticleSystem::Play() {
    if (!playing_) emitDebt_ = 0;
    playing_ = true;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Emit(int count) {
    if (count > 0) Spawn(count);
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // A hidden emitter shows nothing: it starts afresh when it is shown again.
    playing_ = false;
    particles_.clear();
}

void ParticleSystem::Spawn(int count) {
    const int room = std::max(0, maxParticles - int(particles_.size()));
    count = std::min(count, room);
    if (count == 0) return;
    const Vector3 origin = transform().position();
    const Vector3 direction = transform().forward();
    for (int i = 0; i < count; ++i) {
        Particle& p = particles_.emplace_back();
        p.position = origin;
        p.velocity = direction * startSpeed;
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
    }
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    // Age and move what is out, then emit: a particle emitted this frame starts at the emitter.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= kGravity * gravityModifier * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_ && emitting && rateOverTime > 0) {
        emitDebt_ += rateOverTime * dt;
        // A small tolerance so that rate × frame time adding up to a whole number in exact
        // arithmetic emits that particle this frame, not the next one.
        const float whole = std::floor(emitDebt_ + 1e-4f);
        emitDebt_ -= whole;
        if (emitDebt_ < 0) emitDebt_ = 0;
        Spawn(int(whole));
    }
}

}  // namespace engine
