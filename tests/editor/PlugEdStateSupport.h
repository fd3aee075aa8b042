#pragma once

// Support for the tests of the editor's preferences, its "settings" in the chunk and the bank
// files: an editor that records the values it is sent and presses its bank buttons, and a file
// dialog that answers from a script and records what it was asked.

#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/CTextLabel.h"
#include "platform/os/FileDialog.h"
#include "plugin/ParamIds.h"
#include "tests/editor/PlugEdOpenSupport.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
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

inline StateEd& editorOf(EditorPlug& fixture) {
    return *dynamic_cast<StateEd*>(fixture.editor());
}

// The chunk of the asked form with its zero byte, or "" when none was written.
inline std::string chunkOf(Plug& plug, bool isPreset = false) {
    void* data = nullptr;
    const std::int32_t size = plug.getChunk(&data, isPreset);
    return size > 0 ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                    : std::string();
}

// Loads text with its zero byte.
inline std::int32_t loadChunk(Plug& plug, const std::string& text, bool isPreset) {
    std::string bytes = text;
    return plug.setChunk(&bytes[0], static_cast<std::int32_t>(bytes.size() + 1), isPreset);
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The text of the notice label the editor put into its frame, or "" for none.
inline std::string noticeOf(PlugEd& editor) {
    CFrame* frame = editor.getFrame();
    for (int i = 0; frame && i < frame->getNbViews(); ++i)
        if (auto* label = dynamic_cast<CTextLabel*>(frame->getView(i));
            label && label->getTag() < 0)
            return label->getText();
    return "";
}

// A bank worth restoring: names, values, current program and slot, page, analyser, pre/post.
inline void makeDistinctive(EditorPlug& fixture) {
    Plug& plug = *fixture.plug;
    for (int p = 0; p < 20; p += 3) {
        plug.setProgram(p);
        plug.setProgramName(("Program " + std::to_string(p)).c_str());
        plug.setParameter(kGain, 0.01f * static_cast<float>(p));
    }
    plug.setProgram(7);
    plug.storeCompareSlot(5);
    plug.recallCompareSlot(2);
    plug.setParameter(kBand3Gain, 0.25f);
    StateEd& ed = editorOf(fixture);
    ed.requestPage(1);
    ed.setAnalyser(true);
    ed.setMeterPre(true);
}

} // namespace plugedtest
