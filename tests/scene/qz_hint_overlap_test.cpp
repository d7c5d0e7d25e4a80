// The tutorial's hints on the main menu leave the settings window's language buttons free:
// a player can change language at any step of the tutorial.
#include <algorithm>
#include <cmath>

#include "scene_boxes.h"
#include "shipped_scene.h"

namespace {

using QzHints = ShippedQz;

TEST_F(QzHints, MenuHintsLeaveTheLanguageButtonsFree) {
    const char* const hints[] = {"T1 / BT1-1", "T1 / BT1", "T9 / BT9-1", "T9 / BT9", "T12 / BT12"};
    std::vector<eng::Object*> buttons;
    eng::Object* window = find("전체오브젝트 / 메뉴모음 / 메인설정창 / 언어창");
    ASSERT_NE(window, nullptr);
    for (size_t i = 0; i < window->childCount(); ++i)
        if (window->child(i)->name().rfind("MBT", 0) == 0) buttons.push_back(window->child(i));
    ASSERT_GE(buttons.size(), 11u);  // one per language the window offers
    buttons.push_back(find("전체오브젝트 / 메뉴모음 / 메인설정창 / MBT언어선택"));
    buttons.push_back(find("전체오브젝트 / 메뉴모음 / 메인메뉴 / 메인설정버튼"));
    for (const char* h : hints) {
        eng::Object* hint = find(std::string("전체오브젝트 / 최상위 / 튜토리얼 / ") + h);
        ASSERT_NE(hint, nullptr) << h;
        const eng::Rect hr = scenebox::screenRect(*hint);
        for (eng::Object* b : buttons) {
            ASSERT_NE(b, nullptr);
            EXPECT_FALSE(scenebox::overlap(hr, scenebox::screenRect(*b))) << h << " covers " << b->path();
        }
    }
}

}  // namespace

namespace {

float luminance(eng::Color c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrast(eng::Color a, eng::Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Every popup's title stands on the popup frame itself (its other children are hidden while
// one popup shows), so each title must read on the frame's colour.
TEST_F(QzHints, PopupTitlesReadOnThePopupFrame) {
    eng::Object* frame = find("전체오브젝트 / 최상위 / 팝업창 / 종류");
    ASSERT_NE(frame, nullptr);
    const eng::Color back = frame->get<eng::Image>()->color;
    int titles = 0;
    for (size_t i = 0; i < frame->childCount(); ++i) {
        eng::Object* title = frame->child(i)->findChild("제목");
        const eng::Text* t = title ? title->get<eng::Text>() : nullptr;
        if (!t) continue;
        ++titles;
        EXPECT_GE(contrast(t->color, back), 4.5f) << frame->child(i)->name() << ": \"" << t->text << "\"";
    }
    EXPECT_GT(titles, 5);
}

}  // namespace
