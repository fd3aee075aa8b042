#pragma once

// Filter type codes shared by the filters, the bank, the engine, the parameter mapping and the
// graph. They are plain ints because they travel through parameters and state as numbers.
enum FilterType : int {
    kTypeFlat = 0,
    kTypeHPF = 1,
    kTypeLowShelf = 2,
    kTypeBell = 3,
    kTypeNotch = 4,
    kTypeHighShelf = 5,
    kTypeLPF = 6,
    kTypeBandPass = 7,
    kTypeAllPass = 8,
};

// A cascade holds at most four second-order sections, enough for order 8.
constexpr int kMaxSections = 4;
constexpr int kDigitalSectionSize = 5;  // {b0, b1, b2, a1, a2}
constexpr int kAnalogSectionSize = 6;   // {b2, b1, b0, a2, a1, a0}

constexpr int sectionsForOrder(int order) { return (order + 1) >> 1; }
