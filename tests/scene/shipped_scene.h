#pragma once
// The shipped main scene, read once per test suite with every game component registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "ui/button_handler.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

// A dispatched button: its exact path, or every object of that name below a panel.
struct ButtonRow {
    std::string where;
    std::string name;  // empty: `where` is the button itself
};

inline void collectNamed(eng::Object* o, const std::string& name, std::vector<eng::Object*>& out) {
    for (size_t i = 0; i < o->childCount(); ++i) {
        eng::Object* c = o->child(i);
        if (c->name() == name) out.push_back(c);
        collectNamed(c, name, out);
    }
}

// Does the object's own graphic take hits?
inline bool touchableWidget(const eng::Object& o) {
    for (auto& b : o.behaviours())
        if (auto* g = dynamic_cast<const eng::Graphic*>(b.get()); g && g->raycastTarget && g->enabled()) return true;
    return false;
}

// Can a finger land on it? A widget needs a graphic that takes hits, a world object a collider.
inline bool touchable(const eng::Object& o) {
    if (o.getInParent<eng::Canvas>()) return touchableWidget(o);
    const auto* c = o.get<eng::Collider>();
    return c && c->enabled();
}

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

    // Every button of the rows exists, carries a bridge and has something a touch lands on.
    static void expectButtonsBridged(const std::vector<ButtonRow>& rows, bool (*canTouch)(const eng::Object&)) {
        for (const ButtonRow& row : rows) {
            std::vector<eng::Object*> found;
            if (row.name.empty()) {
                if (eng::Object* o = find(row.where)) found.push_back(o);
            } else if (eng::Object* panel = find(row.where)) {
                collectNamed(panel, row.name, found);
            }
            const std::string label = row.name.empty() ? row.where : row.where + " / … " + row.name;
            if (found.empty()) {
                ADD_FAILURE() << "missing button: " << label;
                continue;
            }
            for (eng::Object* o : found) {
                EXPECT_NE(o->get<game::ButtonHandler>(), nullptr) << label << " has no ButtonHandler";
                EXPECT_TRUE(canTouch(*o)) << label << " has nothing a touch can land on";
            }
        }
    }

    static inline std::unique_ptr<eng::SceneData> data_;
    static inline bool loaded_ = false;
    static inline std::string report_;
    static inline std::vector<std::string> errors_;
};
