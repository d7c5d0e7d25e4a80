#pragma once
// Facts about the device the game runs on, behind an interface so tests can pretend to be
// any device.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Device {
public:
    virtual ~Device() = default;
    // The system language as a lower-case ISO 639-1 code, with the region when the system gives
    // one ("ko", "en-us", "zh-tw" ...), or "" when the system says nothing (LANG=C).
    virtual std::string systemLanguage() const = 0;
    virtual bool isAndroid() const = 0;
    virtual bool internetReachable() const = 0;
    virtual std::string appVersion() const = 0;
    // Ends the process (the app's own quit button).
    virtual void quitApp() = 0;

    static Device& get();
    // Tests install a fake; nullptr restores the real one.
    static void install(std::unique_ptr<Device> d);
};

// A network interface as the desktop's internet check sees it.
struct NetInterface {
    std::string name;
    bool hasAddress = false;
    bool up = false;
    bool running = false;
    bool loopback = false;
};
// The system's interfaces (empty when the system cannot list them).
std::vector<NetInterface> SystemInterfaces();
// What a phone reports too: a network other than the loopback is up, running and has an
// address. No traffic is sent.
bool AnyNetworkUp(const std::vector<NetInterface>& interfaces);

// The real device, read through SDL.
class SdlDevice final : public Device {
public:
    using InterfaceList = std::function<std::vector<NetInterface>()>;
    // `interfaces` lists the network interfaces (a test's own list instead of the system's).
    explicit SdlDevice(InterfaceList interfaces = SystemInterfaces) : interfaces_(std::move(interfaces)) {}
    std::string systemLanguage() const override;
    bool isAndroid() const override;
    // True while a network other than the loopback is up.
    bool internetReachable() const override;
    std::string appVersion() const override;
    void quitApp() override;

private:
    InterfaceList interfaces_;
};

// A device whose facts a test sets.
class FakeDevice final : public Device {
public:
    std::string language = "ko";
    bool android = false;
    bool online = true;
    std::string version = "1.0";
    bool quitCalled = false;
    std::string systemLanguage() const override { return language; }
    bool isAndroid() const override { return android; }
    bool internetReachable() const override { return online; }
    std::string appVersion() const override { return version; }
    void quitApp() override { quitCalled = true; }
};

}  // namespace platform
