#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace testing_support {

/// A fresh world per test, advanced through the real frame loop at a fixed frame time.
class TestWorld : public ::testing::Test {
protected:
    explicit TestWorld(std::filesystem::path contentDir = {}) {
        engine::Log::SetStderr(false);
        world = std::make_unique<engine::World>(engine::World::Options{std::move(contentDir), {}});
    }
    ~TestWorld() override {
        world.reset();
        engine::Log::SetStderr(true);
    }

    /// Runs `frames` frames of `dt` seconds.
    void Step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) world->Frame(dt);
    }
    /// Runs frames of `dt` until `seconds` have passed.
    void Simulate(double seconds, double dt = 1.0 / 60) { Step(int(seconds / dt + 0.5), dt); }

    std::unique_ptr<engine::World> world;
    engine::LogCapture log;
};

/// A temporary folder removed when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    /// Writes `text` to `relative` under the folder (creating folders) and returns the full path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

inline TempDir::TempDir() {
    char pattern[] = "/tmp/brambleo-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    path_ = dir ? dir : "/tmp/brambleo-test-fallback";
}

inline TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

inline std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

} // namespace testing_support
