#pragma once
// The shipped main scene, read once per test suite with every game component registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_components.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

class ShippedQz : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game::registerComponents();
        data_ = std::make_unique<eng::SceneData>();
        eng::LoadReport report;
        loaded_ = eng::readSceneFile("scenes/QZ.xml", *data_, report);
        report_ = report.text();
        errors_ = report.errors();
    }
    static void TearDownTestSuite() { data_.reset(); }
    void SetUp() override { ASSERT_TRUE(loaded_) << report_; }

    // "root / a / b" from a root of the scene file, inactive objects included.
    static eng::Object* find(const std::string& path) {
        const size_t cut = path.find(" / ");
        const std::string root = path.substr(0, cut);
        for (auto& r : data_->roots) {
            if (r->name() != root) continue;
            if (cut == std::string::npos) return r.get();
            if (eng::Object* o = r->find(path.substr(cut + 3))) return o;
        }
        return nullptr;
    }

    static inline std::unique_ptr<eng::SceneData> data_;
    static inline bool loaded_ = false;
    static inline std::string report_;
    static inline std::vector<std::string> errors_;
};
