// The Windows ABI of the module: the class id in the COM GUID layout, COM result codes, and the
// built DLL's exports and imports, read from its own PE headers once loaded.
#include "platform/vst3/FUID.h"
#include "platform/vst3/Vst3.h"
#include "plugin/vst3/PluginFactory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

using namespace vst3;

namespace {

// Reads exactly 16 bytes, the size of a class id, and never looks for a terminator, since an id
// may hold zero bytes; the one checked below ends in 00.
std::string hex(const char* bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Plain char is signed on Windows, so a byte of 0x80 or more would shift to a negative
        // index without this cast. 0x6C gives index 6, then 12: "6C".
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Import tables spell DLL names in mixed case, so "KERNEL32.dll" has to become "KERNEL32.DLL"
// before the lookup in the set. The lambda takes unsigned char because toupper is undefined for
// negative values.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The module loaded for the test, unloaded afterwards.
class LoadedModule {
public:
    // A failed load leaves module_ null. The accessors below don't check for that, so a test
    // asserts get() first.
    LoadedModule() : module_(LoadLibraryA(SOLVANTA_MODULE_PATH)) {}
    ~LoadedModule() {
        if (module_) FreeLibrary(module_);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    HMODULE get() const { return module_; }
    // An HMODULE is the base address of the mapped image, so an RVA from the headers needs only to
    // be added to it, with no translation to a file offset. The pointer is valid only while this
    // object keeps the module loaded.
    template <class T> T* at(DWORD rva) const {
        return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module_) + rva);
    }
    // Follows the PE headers: the DOS header at RVA 0 gives the offset of the NT headers, whose
    // optional header holds the directory table. The 64-bit structure is assumed; a 32-bit image
    // places the table elsewhere.
    const IMAGE_DATA_DIRECTORY& directory(int index) const {
        const auto* dos = at<IMAGE_DOS_HEADER>(0);
        const auto* nt = at<IMAGE_NT_HEADERS64>(static_cast<DWORD>(dos->e_lfanew));
        return nt->OptionalHeader.DataDirectory[index];
    }
    template <class Function> Function entry(const char* name) const {
        // GetProcAddress returns null for a name that isn't exported, and the casts keep it null,
        // so a caller can test the result before calling it.
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

} // namespace

TEST(Win32Abi, TheClassIdIsStoredInTheComLayoutAndShowsTheSameText) {
    IPluginFactory* factory = getPluginFactory();
    ASSERT_NE(factory, nullptr);
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    // The COM layout stores the first three GUID fields little-endian: 56534553 becomes 53455356,
    // 6F6C becomes 6C6F and 7653 becomes 5376. The last eight bytes stay in text order.
    EXPECT_EQ(hex(info.cid), "534553566C6F53766F6C76616E746100");
    char text[33] = {};
    FUID::fromTUID(info.cid).toString(text);
    EXPECT_STREQ(text, "565345536F6C76536F6C76616E746100") << "what a Windows host shows";
    // The id a host passes back finds the class; the text-order bytes are another id here.
    void* instance = nullptr;
    char textOrder[16];
    // Same digits, but stored as 56 53 45 53 and so on, so the first eight bytes differ from the
    // registered id and the lookup has to fail.
    FUID(0x56534553u, 0x6F6C7653u, 0x6F6C7661u, 0x6E746100u, IdLayout::TextOrder).toTUID(textOrder);
    EXPECT_NE(factory->createInstance(textOrder, IComponent::iid, &instance), kResultOk);
    EXPECT_EQ(instance, nullptr);
    factory->release();
}

TEST(Win32Abi, ResultCodesAreTheComValues) {
    EXPECT_EQ(kResultOk, S_OK);
    EXPECT_EQ(kResultFalse, S_FALSE);
    EXPECT_EQ(kNoInterface, E_NOINTERFACE);
    EXPECT_EQ(kInvalidArgument, E_INVALIDARG);
    EXPECT_EQ(kNotImplemented, E_NOTIMPL);
    EXPECT_EQ(kInternalError, E_FAIL);
    EXPECT_EQ(kNotInitialized, E_UNEXPECTED);
    EXPECT_EQ(kOutOfMemory, E_OUTOFMEMORY);
    IPluginFactory* factory = getPluginFactory();
    ASSERT_NE(factory, nullptr);
    void* object = nullptr;
    const char unknown[16] = {1, 2, 3};
    EXPECT_EQ(factory->queryInterface(unknown, &object), static_cast<tresult>(E_NOINTERFACE));
    factory->release();
}

TEST(Win32Module, TheDllExportsExactlyItsThreeEntryPointsUndecorated) {
    LoadedModule module;
    ASSERT_NE(module.get(), nullptr) << SOLVANTA_MODULE_PATH;
    const IMAGE_DATA_DIRECTORY& dir = module.directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    // An RVA of 0 means the directory is absent; going on would read the DOS header as an export
    // table.
    ASSERT_NE(dir.VirtualAddress, 0u);
    const auto* exports = module.at<IMAGE_EXPORT_DIRECTORY>(dir.VirtualAddress);
    std::set<std::string> names;
    // AddressOfNames is an RVA to an array of RVAs, each leading to a NUL-terminated name, so
    // every name takes two steps. Comparing whole sets catches an extra export as well as a
    // missing one.
    const auto* nameRvas = module.at<DWORD>(exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(module.at<const char>(nameRvas[i]));
    EXPECT_EQ(names, (std::set<std::string>{"ExitDll", "GetPluginFactory", "InitDll"}));
}

// Static runtime: nothing but system DLLs is imported, so no mingw DLL has to sit beside it
// (GDI32 for the editor window's blit, COMDLG32 for the bank file dialogs).
TEST(Win32Module, TheDllImportsOnlySystemLibraries) {
    LoadedModule module;
    ASSERT_NE(module.get(), nullptr);
    const IMAGE_DATA_DIRECTORY& dir = module.directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(dir.VirtualAddress, 0u);
    const std::set<std::string> system = {"KERNEL32.DLL", "USER32.DLL",   "ADVAPI32.DLL",
                                          "GDI32.DLL",    "COMDLG32.DLL", "MSVCRT.DLL"};
    int count = 0;
    // The import table carries no count; a zeroed descriptor ends it, which is why the loop stops
    // at Name 0.
    for (const auto* import = module.at<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress);
         import->Name != 0; ++import, ++count) {
        const std::string name = upper(module.at<const char>(import->Name));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It lets through the API set names, such as those of the universal C runtime.
        EXPECT_TRUE(system.count(name) == 1 || name.rfind("API-MS-WIN-", 0) == 0) << name;
    }
    // Keeps the test from passing on an empty table, where the loop would check nothing.
    EXPECT_GT(count, 0);
}

TEST(Win32Module, EntriesAreCountedAndTheModuleFindsItsOwnResources) {
    LoadedModule module;
    ASSERT_NE(module.get(), nullptr);
    using Hook = bool(PLUGIN_API*)();
    using Factory = IPluginFactory*(PLUGIN_API*)();
    // The entry points are taken from the loaded DLL, unlike getPluginFactory() in the tests
    // above, which is called directly.
    const auto initDll = module.entry<Hook>("InitDll");
    const auto exitDll = module.entry<Hook>("ExitDll");
    const auto getFactory = module.entry<Factory>("GetPluginFactory");
    ASSERT_TRUE(initDll && exitDll && getFactory);
    EXPECT_TRUE(initDll());
    EXPECT_TRUE(initDll());
    // The DLL carries the resources itself, in its own image, not the program's.
    EXPECT_NE(FindResourceA(module.get(), "defaults", "json"), nullptr);
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    PFactoryInfo info{};
    EXPECT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quembrix");
    // Zero shows that no reference is left. The release has to come before the module is unloaded
    // at the end of the test, because the factory's code lives in the DLL.
    EXPECT_EQ(factory->release(), 0u);
    // Two exits balance the two entries; the third finds nothing left to undo and still reports
    // success.
    EXPECT_TRUE(exitDll());
    EXPECT_TRUE(exitDll());
    EXPECT_TRUE(exitDll()) << "an exit without an entry does nothing";
}
