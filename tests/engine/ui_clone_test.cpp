#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

using namespace eng;

// Grids clone a hidden template and place each copy by code before it was ever laid out:
// that placement must survive the first layout.
TEST(UILayoutClones, CodeMoveBeforeTheFirstLayoutIsKept) {
    registerUIComponents();
    SceneData data;
    LoadReport report;
    ASSERT_TRUE(readSceneText(R"(<scene><object name="캔버스"><Canvas/><RectTransform/>
        <object name="칸" active="false"><RectTransform anchor="0.5 0.5" apos="0 0" size="100 100"/></object>
      </object></scene>)", "clone.xml", data, report)) << report.text();
    Scene scene("t");
    Object* canvas = scene.addRoot(std::move(data.roots[0]));
    Object* tpl = canvas->findChild("칸");
    Object* a = tpl->cloneInto(canvas);
    Object* b = tpl->cloneInto(canvas);
    a->setActive(true);
    b->setActive(true);
    a->setLocalPosition({-200, 50, 0});
    b->setLocalPosition({300, -40, 0});
    layoutUI(scene, {1600, 900});
    layoutUI(scene, {1600, 900});
    EXPECT_FLOAT_EQ(a->localPosition().x, -200);
    EXPECT_FLOAT_EQ(a->localPosition().y, 50);
    EXPECT_FLOAT_EQ(b->localPosition().x, 300);
    EXPECT_FLOAT_EQ(b->localPosition().y, -40);
    EXPECT_FLOAT_EQ(a->get<RectTransform>()->anchoredPosition.x, -200);
}
