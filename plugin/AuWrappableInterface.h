#pragma once

// What the host adapter and the editor ask of any wrappable effect beyond the VST 2.4 methods.
class AuWrappableInterface {
public:
    virtual ~AuWrappableInterface() = default;
    // Default normalised value of a parameter (the host's default and every control's).
    virtual float getParameterDefault(int index) = 0;
};
