#pragma once

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "support/EngineFixture.h"

#include "engine/host/HostBridge.h"
#include "engine/host/StandInHostBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace fctest {

/// The engine with the in-process host (clock: the engine's simulated time), fresh banner flags
/// and the button bar on the running scene, so its timers run with the frames.
class HostFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MoxiData::resetInstanceForTesting();
        MoxiButtonLayer::resetInstanceForTesting();
        host_ = std::make_shared<engine::StandInHostBackend>(
            [] { return engine::Director::getInstance().getTotalTime(); });
        engine::HostBridge::getInstance().setBackend(host_);
        scene()->addChild(MoxiButtonLayer::getInstance());
    }

    void TearDown() override {
        engine::HostBridge::getInstance().setBackend(nullptr);
        MoxiButtonLayer::resetInstanceForTesting();
        MoxiData::resetInstanceForTesting();
        EngineFixture::TearDown();
    }

    engine::StandInHostBackend& host() { return *host_; }

    /// The names of the host methods called so far, then forgotten.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> names;
        for (const auto& call : host_->calls()) names.push_back(call.method);
        host_->clearCalls();
        return names;
    }

    std::shared_ptr<engine::StandInHostBackend> host_;
};

} // namespace fctest
