#pragma once
// Rewarded adverts and the store page. Results arrive on the main thread (MainThreadQueue).
#include <functional>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kRewardedPlacement = "rewardedVideo";

enum class AdResult { Finished, Skipped, Failed };

class Adverts {
public:
    using Done = std::function<void(AdResult)>;
    virtual ~Adverts() = default;
    virtual bool isReady(const std::string& placement) const = 0;
    virtual void show(const std::string& placement, Done done) = 0;
};

// The desktop has no advert network: nothing is ever ready, and a show fails.
class NoAdverts final : public Adverts {
public:
    bool isReady(const std::string&) const override { return false; }
    void show(const std::string& placement, Done done) override;
};

// A scripted advert service.
class FakeAdverts final : public Adverts {
public:
    bool ready = true;
    AdResult result = AdResult::Finished;
    int delayFrames = 0;
    std::vector<std::string> shown;  // placements shown, in order

    bool isReady(const std::string&) const override { return ready; }
    void show(const std::string& placement, Done done) override;
};

// Opens the game's page in the store (the update panel's button).
class StorePage {
public:
    virtual ~StorePage() = default;
    // False, logged, when the address is not an http or https address.
    virtual bool open(const std::string& url) = 0;
};

// Hands the address to the desktop's browser.
class DesktopStorePage final : public StorePage {
public:
    bool open(const std::string& url) override;
};

class FakeStorePage final : public StorePage {
public:
    std::vector<std::string> opened;
    bool open(const std::string& url) override;
};

}  // namespace platform
