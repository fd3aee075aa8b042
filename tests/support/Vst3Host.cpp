/*
 * Walks one plug-in instance through its life: creation from the factory, set-up, state transfer
 * and teardown. Two flags record how far setUp came, so tearDown undoes just the steps that
 * succeeded. The waiting functions share one polling loop that keeps window messages flowing on
 * Windows.
 */
#include "tests/support/Vst3Host.h"

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace vst3;

namespace testhost {

HostedPlugin::HostedPlugin(IPluginFactory* factory) {
    PClassInfo info{};
    // A failure here or below returns with interface pointers still null, which ok() reports.
    if (factory == nullptr || factory->getClassInfo(0, &info) != kResultOk) return;
    void* obj = nullptr;
    if (factory->createInstance(info.cid, IComponent::iid, &obj) != kResultOk) return;
    component = static_cast<IComponent*>(obj);
    if (component->queryInterface(IAudioProcessor::iid, &obj) == kResultOk)
        processor = static_cast<IAudioProcessor*>(obj);
    if (component->queryInterface(IEditController::iid, &obj) == kResultOk)
        controller = static_cast<IEditController*>(obj);
}

HostedPlugin::~HostedPlugin() {
    // Must precede the releases, since it still calls through the pointers.
    tearDown();
    if (controller != nullptr) controller->release();
    if (processor != nullptr) processor->release();
    if (component != nullptr) component->release();
}

bool HostedPlugin::setUp(double sampleRate, int maxBlock, int32 sampleSize) {
    if (!ok()) return false;
    if (component->initialize(&host) != kResultOk) return false;
    // Set at once, so that a failure in a later step still leads to terminate.
    initialized_ = true;
    if (controller->setComponentHandler(&handler) != kResultOk) return false;
    ProcessSetup setup{0, sampleSize, maxBlock, sampleRate};
    if (processor->setupProcessing(setup) != kResultOk) return false;
    if (component->setActive(1) != kResultOk) return false;
    active_ = true;
    return processor->setProcessing(1) == kResultOk;
}

void HostedPlugin::tearDown() {
    // Undoes setUp in reverse order. setProcessing(0) is also sent when setProcessing(1) was
    // refused, because active_ is set before that call.
    if (active_) {
        processor->setProcessing(0);
        component->setActive(0);
        active_ = false;
    }
    if (initialized_) {
        controller->setComponentHandler(nullptr);
        component->terminate();
        initialized_ = false;
    }
}

std::string HostedPlugin::getState() {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) return std::string();
    return stream.data;
}

tresult HostedPlugin::setState(const std::string& bytes) {
    MemoryStream stream(bytes);
    return component->setState(&stream);
}

void HostedPlugin::runUiLoop() {
#if defined(_WIN32)
    MSG message;
    // The null window takes messages for any window of this thread and those posted to the thread
    // itself.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
#endif
}

bool HostedPlugin::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runUiLoop();
        if (done()) return true;
        // Asks once more after the deadline, so a condition met in the meantime still counts.
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void HostedPlugin::idle(std::chrono::milliseconds duration) {
    // The condition does not come true, so the loop runs for the full duration.
    waitFor([] { return false; }, duration);
}

} // namespace testhost
