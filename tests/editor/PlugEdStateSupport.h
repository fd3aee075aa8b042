#pragma once

// Support for the tests of the editor's preferences, its "settings" in the chunk and the bank
// files: an editor that records the values it is sent and presses its bank buttons, and a file
// dialog that answers from a script and records what it was asked.

#include "platform/kit/CControl.h"
#include "platform/os/FileDialog.h"
#include "plugin/ParamIds.h"
#include "tests/editor/PlugEdOpenSupport.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace plugedtest {

class StateEd : public PeekPlugEd {
public:
    using PeekPlugEd::PeekPlugEd;
    static PlugEditorHooks* create(Plug& owner) { return new (std::nothrow) StateEd(&owner); }

    void setParameter(std::int32_t index, float value) override {
        sent.emplace_back(index, value);
        PeekPlugEd::setParameter(index, value);
    }
    int sentCount(std::int32_t index) const {
        int n = 0;
        for (const auto& s : sent) n += s.first == index;
        return n;
    }
    // The values sent for index, in order.
    std::vector<float> valuesSent(std::int32_t index) const {
        std::vector<float> values;
        for (const auto& s : sent)
            if (s.first == index) values.push_back(s.second);
        return values;
    }
    void setAnalyser(bool on) { analyserOn = on; }
    void setMeterPre(bool pre) { meterPre = pre; }
    // A click on the bank save (kGUISave) or load (kGUILoad) button: its kick sends 1, then 0.
    void press(std::int32_t tag) {
        CControl button(CRect(0, 0, 10, 10), this, tag);
        button.setValue(1.0f);
        valueChanged(&button);
        button.setValue(0.0f);
        valueChanged(&button);
    }

    std::vector<std::pair<std::int32_t, float>> sent;
};

// Answers each dialog with the next scripted outcome and path (cancelled when the script is
// empty); installed for its own lifetime.
class ScriptedFileDialog : public os::FileDialogService {
public:
    struct Asked {
        os::FileDialogMode mode;
        std::string title;
        std::string initialPath;
        std::string extension;
        void* owner;
        std::size_t size;
    };

    ScriptedFileDialog() { os::setFileDialogService(this); }
    ~ScriptedFileDialog() override { os::setFileDialogService(nullptr); }
    ScriptedFileDialog(const ScriptedFileDialog&) = delete;
    ScriptedFileDialog& operator=(const ScriptedFileDialog&) = delete;

    void answer(os::FileDialogOutcome outcome, std::string path = {}) {
        script.emplace_back(outcome, std::move(path));
    }
    os::FileDialogOutcome show(const os::FileDialogRequest& request, char* out,
                               std::size_t size) noexcept override {
        asked.push_back({request.mode, request.title ? request.title : "",
                         request.initialPath ? request.initialPath : "",
                         request.extension ? request.extension : "", request.ownerWindow, size});
        out[0] = '\0';
        if (script.empty()) return os::FileDialogOutcome::cancelled;
        const auto next = script.front();
        script.pop_front();
        if (next.first == os::FileDialogOutcome::chosen && next.second.size() < size)
            std::memcpy(out, next.second.c_str(), next.second.size() + 1);
        return next.first;
    }

    std::deque<std::pair<os::FileDialogOutcome, std::string>> script;
    std::vector<Asked> asked;
};

} // namespace plugedtest
