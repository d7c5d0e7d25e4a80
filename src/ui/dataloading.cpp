#include "ui/dataloading.h"

#include "core/core_system.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "persistence/save_state.h"
#include "ui/language.h"

namespace game {

std::string StepCounter(int step, int of) { return std::to_string(step) + " / " + std::to_string(of); }

namespace {
// A gauge never shows more than full or less than empty, whatever the counters say.
float Fraction(int part, int whole) {
    return whole == 0 ? 0.0f : eng::clampf(static_cast<float>(part) / static_cast<float>(whole), 0, 1);
}
}  // namespace

void dataloading::load(const eng::Fields& f, eng::SceneLoadContext& ctx) {
    ctx.ref(host(), f.str("lodinggage"), lodinggage);
    ctx.ref(host(), f.str("lodingvelu"), lodingvelu);
    ctx.ref(host(), f.str("lodingment"), lodingment);
}

void dataloading::Show(float fill, int step, const std::string& message) {
    if (lodinggage) lodinggage->fillAmount = fill;
    if (lodingvelu) lodingvelu->setText(StepCounter(step, 3));
    if (lodingment) lodingment->setText(message);
}

void dataloading::LangUPdate(int textval, int allval, const std::string& getstring) {
    Show(Fraction(textval, allval), 2, getstring);
}

void dataloading::DataLoadUPdate(const std::string& getstring) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) {
        Show(0, 3, getstring);
        return;
    }
    // Through the general pack: before the packs are loaded the text stands for itself.
    Show(Fraction(cs->saved().loadgage, cs->saved().loadfull), 3, cs->language().LanguageNRenew(getstring));
}

}  // namespace game
