#pragma once
// The loading display of the main scene: gauge, step counter and message, for start-up
// steps 2 (the language pass) and 3 (the saved game).
#include <string>

#include "engine/behaviour.h"

namespace eng {
class Image;
class Text;
}

namespace game {

// "{0} / {1}": the form every loading step is counted in on screen.
std::string StepCounter(int step, int of);

class dataloading : public eng::Component<dataloading> {
public:
    static constexpr const char* kType = "dataloading";
    eng::Image* lodinggage = nullptr;
    eng::Text* lodingvelu = nullptr;
    eng::Text* lodingment = nullptr;

    // Step 2: textval of allval texts translated (an empty gauge while allval is 0).
    void LangUPdate(int textval, int allval, const std::string& getstring);
    // Step 3: the controller's loadgage of loadfull, and the message in the current language.
    void DataLoadUPdate(const std::string& getstring);

    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;

private:
    void Show(float fill, int step, const std::string& message);
};

}  // namespace game
