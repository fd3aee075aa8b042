#pragma once

#include "platform/kit/PointerService.h"

#include <vector>

// A pointer service for tests: counts hides and shows, records every move, and keeps the
// position it was given. Installed for the scope of one object.
class RecordingPointerService : public PointerService {
public:
    RecordingPointerService() { setPointerService(this); }
    ~RecordingPointerService() override { setPointerService(nullptr); }
    RecordingPointerService(const RecordingPointerService&) = delete;
    RecordingPointerService& operator=(const RecordingPointerService&) = delete;

    bool getPosition(CPoint& where) override {
        where = position;
        return true;
    }
    void setPosition(const CPoint& where) override {
        position = where;
        moves.push_back(where);
    }
    void showPointer(bool show) override { ++(show ? shows : hides); }

    CPoint position;
    std::vector<CPoint> moves;
    int hides = 0;
    int shows = 0;
};
