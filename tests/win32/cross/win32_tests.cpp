// The Qt-free Windows sources under wine: the Run value, the DPAPI item store, the file
// layer's calls (the box lock against a second process), the key table, the frame arithmetic
// the paste keystroke and the clipboard's marks of content not to be recorded.

#include "test_runner.h"

#include "desktop/platform/win32/clipboard_marks.h"
#include "desktop/platform/win32/dpapi_item_store.h"
#include "desktop/platform/win32/hid_virtual_keys.h"
#include "desktop/platform/win32/host_services.h"
#include "desktop/platform/win32/hotkey_window.h"
#include "desktop/platform/win32/notify_balloon.h"
#include "desktop/platform/win32/paste_keystroke.h"
#include "desktop/platform/win32/registry_run_value.h"
#include "desktop/platform/win32/version_info.h"
#include "desktop/platform/win32/win32_error.h"
#include "desktop/platform/win32/window_frame.h"
#include "store/internal/win32_file.h"

#include <windows.h>

#include <cstring>
#include <set>
#include <vector>

using namespace ostrel::win32;
namespace file = quarn::win32;

namespace {

// A folder of its own under the temporary folder, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        m_path = std::wstring(base) + L"ostrel-win32-tests-" + std::to_wstring(GetCurrentProcessId())
                 + L"-" + std::to_wstring(++s_count);
        file::createFolders(m_path);
    }
    ~ScratchFolder()
    {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((m_path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileW((m_path + L"\\" + found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(m_path.c_str());
    }
    const std::wstring &path() const { return m_path; }
    std::wstring file(const std::wstring &name) const { return m_path + L"\\" + name; }

private:
    static inline int s_count = 0;
    std::wstring m_path;
};

std::string readBytes(const std::wstring &path)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (file::openFile(path, file::FileOpen::Read, handle))
        return "<missing>";
    std::int64_t length = 0;
    file::fileLength(handle, length);
    std::string bytes(std::size_t(length), '\0');
    std::int64_t got = 0;
    file::readFully(handle, bytes.data(), length, got);
    CloseHandle(handle);
    return bytes;
}

void writeBytes(const std::wstring &path, const std::string &bytes)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    REQUIRE(file::openFile(path, file::FileOpen::WriteTruncate, handle) == ERROR_SUCCESS);
    CHECK(file::writeFully(handle, bytes.data(), std::int64_t(bytes.size())) == ERROR_SUCCESS);
    CloseHandle(handle);
}

// ---------------------------------------------------------------------------------------------
// The Run value

// A key of the test's own in place of the shell's Run key, so that a run leaves nothing behind
// that the prefix's shell would start.
class ScratchRunKey {
public:
    ScratchRunKey()
        : m_path(L"Software\\OstrelTests\\Run" + std::to_wstring(GetCurrentProcessId()))
    {
    }
    ~ScratchRunKey() { RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str()); }
    const std::wstring &path() const { return m_path; }

    // The value's type and text, or type REG_NONE when it is missing.
    std::pair<DWORD, std::wstring> value(const std::wstring &name) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {REG_NONE, {}};
        DWORD type = REG_NONE;
        wchar_t data[1024] = {};
        DWORD bytes = sizeof(data) - sizeof(wchar_t);
        const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE *>(data), &bytes);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return {REG_NONE, {}};
        return {type, std::wstring(data)};
    }

private:
    std::wstring m_path;
};

TEST_CASE("RunValueIsCreatedAsQuotedPathWithStartupSwitch")
{
    const ScratchRunKey key;
    const std::wstring exe = L"C:\\Program Files\\Ostrel\\ostrel.exe";
    CHECK(setRunValue(HKEY_CURRENT_USER, key.path(), L"Ostrel", exe, true)
          == RunValueChange::Created);
    const auto [type, text] = key.value(L"Ostrel");
    CHECK(type == REG_SZ);
    CHECK(text == L"\"C:\\Program Files\\Ostrel\\ostrel.exe\" /startup");
}

TEST_CASE("RunValueWithAnOldPathIsNeverRewritten")
{
    const ScratchRunKey key;
    setRunValue(HKEY_CURRENT_USER, key.path(), L"Ostrel", L"C:\\old\\ostrel.exe", true);
    CHECK(setRunValue(HKEY_CURRENT_USER, key.path(), L"Ostrel", L"D:\\moved\\ostrel.exe", true)
          == RunValueChange::Unchanged);
    CHECK(key.value(L"Ostrel").second == L"\"C:\\old\\ostrel.exe\" /startup");
}

TEST_CASE("RunValueIsDeletedWhenOffAndOffWithoutValueChangesNothing")
{
    const ScratchRunKey key;
    setRunValue(HKEY_CURRENT_USER, key.path(), L"Ostrel", L"C:\\ostrel.exe", true);
    setRunValue(HKEY_CURRENT_USER, key.path(), L"Other", L"C:\\other.exe", true);
    CHECK(setRunValue(HKEY_CURRENT_USER, key.path(), L"Ostrel", L"C:\\ostrel.exe", false)
          == RunValueChange::Deleted);
    CHECK(key.value(L"Ostrel").first == REG_NONE);
    CHECK(setRunValue(HKEY_CURRENT_USER, key.path(), L"Ostrel", L"C:\\ostrel.exe", false)
          == RunValueChange::Unchanged);
    // Another program's value under the same key is not touched.
    CHECK(key.value(L"Other").second == L"\"C:\\other.exe\" /startup");
}

TEST_CASE("RunValueInAKeyThatCannotBeOpenedFailsWithTheSystemsError")
{
    // HKEY_LOCAL_MACHINE's root takes no values from a plain user; under wine, whose user
    // may write there, a key path that is not a valid name fails instead.
    bool failed = false;
    try {
        setRunValue(HKEY_CURRENT_USER, std::wstring(300, L'x') + L"\\Run", L"Ostrel",
                    L"C:\\ostrel.exe", true);
    } catch (const Win32Error &error) {
        failed = true;
        CHECK(std::string(error.what()).find("Could not open the Run key") == 0);
    }
    CHECK(failed);
}

TEST_CASE("ValueNameComesFromTheExecutablesVersionInformation")
{
    CHECK(productNameOf(runningExecutablePath()) == L"Ostrel Win32 Tests");
    ScratchFolder folder;
    writeBytes(folder.file(L"plain.exe"), "not a program");
    CHECK_THROWS_AS(productNameOf(folder.file(L"plain.exe")), Win32Error);
}

// ---------------------------------------------------------------------------------------------
// The DPAPI item store

// The folder of the running test program, which the build puts version_probe.exe beside.
std::wstring besideTheTests(const std::wstring &name)
{
    const std::wstring self = runningExecutablePath();
    return self.substr(0, self.find_last_of(L"\\/") + 1) + name;
}

std::wstring widened(const char *text)
{
    return std::wstring(text, text + std::strlen(text));
}

TEST_CASE("TheProgramsVersionResourceNamesTheProductTheMakerAndTheBuildsVersion")
{
    // What autostart names the Run value after, and the support folder's two names.
    const std::wstring program = besideTheTests(L"version_probe.exe");
    CHECK(productNameOf(program) == L"Ostrel");
    CHECK(companyNameOf(program) == L"Corvane");
    CHECK(versionStringOf(program, L"FileVersion") == widened(OSTREL_VERSION));
    CHECK(versionStringOf(program, L"ProductVersion") == widened(OSTREL_VERSION));
    CHECK(versionStringOf(program, L"NoSuchField").empty());
    // The test program's own resource names no maker.
    CHECK_THROWS_AS(companyNameOf(runningExecutablePath()), std::runtime_error);
}

TEST_CASE("DpapiItemRoundTripsAndIsSealedOnDisk")
{
    const ScratchFolder folder;
    const DpapiItemStore store(folder.path());
    const std::string key = "q83vEjRWeJq83vEjRWeJq83vEjRWeJq83vEjRWeJq80=";
    CHECK(!store.read("history_encryption_key_v1").has_value());
    store.write("history_encryption_key_v1", key);
    CHECK(store.read("history_encryption_key_v1") == key);
    CHECK(folder.file(L"history_encryption_key_v1.dpapi")
          == store.itemPath("history_encryption_key_v1"));
    CHECK(readBytes(store.itemPath("history_encryption_key_v1")).find(key) == std::string::npos);
    // A second write replaces the item; the temporary file is gone.
    store.write("history_encryption_key_v1", "other");
    CHECK(store.read("history_encryption_key_v1") == std::string("other"));
    CHECK(!file::fileExists(store.itemPath("history_encryption_key_v1") + L".new"));
}

TEST_CASE("DamagedDpapiItemIsAStorageErrorNotMissing")
{
    const ScratchFolder folder;
    const DpapiItemStore store(folder.path());
    store.write("history_encryption_key_v1", "secret");
    const std::wstring path = store.itemPath("history_encryption_key_v1");
    const std::string sealed = readBytes(path);
    struct Damage {
        const char *what;
        std::string bytes;
    };
    std::string flipped = sealed;
    flipped[flipped.size() - 8] ^= 0x40;
    const Damage damages[] = {
        {"a flipped byte near the end", flipped},
        {"cut in half", sealed.substr(0, sealed.size() / 2)},
        {"empty", ""},
        {"plain text", "q83vEjRWeJq83vEjRWeJq83vEjRWeJq83vEjRWeJq80="},
    };
    for (const Damage &damage : damages) {
        writeBytes(path, damage.bytes);
        bool refused = false;
        try {
            store.read("history_encryption_key_v1");
        } catch (const DpapiStorageError &error) {
            refused = std::string(error.what()).find("cannot be unsealed") != std::string::npos;
        }
        if (!refused)
            win32_tests::report(__FILE__, __LINE__, std::string("not refused: ") + damage.what);
    }
}

TEST_CASE("DpapiItemCopiedOverAnotherNameDoesNotOpen")
{
    const ScratchFolder folder;
    const DpapiItemStore store(folder.path());
    store.write("first", "secret");
    writeBytes(store.itemPath("second"), readBytes(store.itemPath("first")));
    CHECK_THROWS_AS(store.read("second"), DpapiStorageError);
}

TEST_CASE("DpapiItemNamesCannotLeaveTheFolder")
{
    const ScratchFolder folder;
    const DpapiItemStore store(folder.path());
    for (const char *name : {"..\\outside", "a/b", ".hidden", "", "c:x"})
        CHECK_THROWS_AS(store.write(name, "x"), DpapiStorageError);
}

TEST_CASE("DpapiStoreInAMissingFolderFailsWithAStorageError")
{
    const ScratchFolder folder;
    const DpapiItemStore store(folder.file(L"missing"));
    // A folder that is not there is storage that cannot be reached, not a missing item.
    CHECK_THROWS_AS(store.write("history_encryption_key_v1", "x"), DpapiStorageError);
    CHECK_THROWS_AS(store.read("history_encryption_key_v1"), DpapiStorageError);
}

// ---------------------------------------------------------------------------------------------
// The file layer's calls

// What a second process saw when it tried to lock the file.
enum TryLockAnswer : DWORD { refused = 10, acquired = 11, openFailed = 12 };

DWORD runTryLock(const std::wstring &path)
{
    std::wstring command = L"\"" + runningExecutablePath() + L"\" --try-lock \"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return GetLastError();
    }
    // Generous: a loaded machine starts wine processes slowly.
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

int tryLockMain(const std::wstring &path)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (file::openFile(path, file::FileOpen::WriteAppend, handle))
        return openFailed;
    const DWORD error = file::lockWhole(handle);
    CloseHandle(handle);
    return error == ERROR_SUCCESS ? acquired : error == ERROR_LOCK_VIOLATION ? refused : error;
}

TEST_CASE("BoxLockRefusesASecondProcessUntilReleased")
{
    const ScratchFolder folder;
    const std::wstring path = folder.file(L"history.lock");
    HANDLE held = INVALID_HANDLE_VALUE;
    REQUIRE(file::openFile(path, file::FileOpen::WriteAppend, held) == ERROR_SUCCESS);
    REQUIRE(file::lockWhole(held) == ERROR_SUCCESS);
    CHECK(runTryLock(path) == refused);
    // A second handle in the same process is refused too, as a second open file
    // description is on POSIX.
    HANDLE second = INVALID_HANDLE_VALUE;
    REQUIRE(file::openFile(path, file::FileOpen::WriteAppend, second) == ERROR_SUCCESS);
    CHECK(file::lockWhole(second) == ERROR_LOCK_VIOLATION);
    CloseHandle(second);

    CHECK(file::unlockWhole(held) == ERROR_SUCCESS);
    CHECK(runTryLock(path) == acquired);
    CHECK(file::lockWhole(held) == ERROR_SUCCESS);
    CloseHandle(held);
    // Closing releases the lock.
    CHECK(runTryLock(path) == acquired);
}

TEST_CASE("RenameReplacesTheTargetInOneStep")
{
    const ScratchFolder folder;
    writeBytes(folder.file(L"box.quarn"), "old");
    writeBytes(folder.file(L"box.quarn.compact"), "new");
    CHECK(file::replaceFile(folder.file(L"box.quarn.compact"), folder.file(L"box.quarn"))
          == ERROR_SUCCESS);
    CHECK(readBytes(folder.file(L"box.quarn")) == "new");
    CHECK(!file::fileExists(folder.file(L"box.quarn.compact")));
    CHECK(file::replaceFile(folder.file(L"gone"), folder.file(L"box.quarn"))
          == ERROR_FILE_NOT_FOUND);
    CHECK(readBytes(folder.file(L"box.quarn")) == "new");
}

TEST_CASE("AppendOpensAtTheEndAndTruncateKeepsThePosition")
{
    const ScratchFolder folder;
    writeBytes(folder.file(L"box.quarn"), "0123456789");
    HANDLE handle = INVALID_HANDLE_VALUE;
    REQUIRE(file::openFile(folder.file(L"box.quarn"), file::FileOpen::WriteAppend, handle) == 0);
    std::int64_t at = -1;
    CHECK(file::position(handle, at) == 0 && at == 10);
    CHECK(file::truncateAt(handle, 4) == 0);
    CHECK(file::position(handle, at) == 0 && at == 10);
    std::int64_t length = 0;
    CHECK(file::fileLength(handle, length) == 0 && length == 4);
    CloseHandle(handle);
    CHECK(readBytes(folder.file(L"box.quarn")) == "0123");

    HANDLE missing = INVALID_HANDLE_VALUE;
    CHECK(file::openFile(folder.file(L"none"), file::FileOpen::Read, missing)
          == ERROR_FILE_NOT_FOUND);
    CHECK(missing == INVALID_HANDLE_VALUE);
}

TEST_CASE("CreateFoldersMakesEveryMissingParent")
{
    const ScratchFolder folder;
    const std::wstring deep = folder.file(L"a\\b\\c");
    CHECK(file::createFolders(deep) == ERROR_SUCCESS);
    CHECK(file::folderExists(deep));
    CHECK(file::createFolders(deep) == ERROR_SUCCESS);
    writeBytes(folder.file(L"plain"), "x");
    CHECK(file::createFolders(folder.file(L"plain\\below")) != ERROR_SUCCESS);
    RemoveDirectoryW(deep.c_str());
    RemoveDirectoryW(folder.file(L"a\\b").c_str());
    RemoveDirectoryW(folder.file(L"a").c_str());
}

// ---------------------------------------------------------------------------------------------
// Hotkeys and the paste keystroke

constexpr std::int64_t usage(int id)
{
    return (std::int64_t(7) << 16) + id;
}

TEST_CASE("EveryKeyOfTheTableGivesItsVirtualKey")
{
    std::set<int> listed;
#define OSTREL_HID_VK(id, vk)                                                                  \
    listed.insert(id);                                                                         \
    CHECK(virtualKeyOfUsage(usage(id)) == unsigned(vk));
#include "desktop/platform/win32/hid_virtual_keys.inc"
#undef OSTREL_HID_VK
    for (int id = 0; id < 0x100; ++id) {
        if (!listed.count(id))
            CHECK(!virtualKeyOfUsage(usage(id)).has_value());
    }
}

TEST_CASE("UsagesGiveTheVirtualKeysOfTheUsualLayout")
{
    struct Case {
        int usageId;
        unsigned vk;
    };
    // Written from the usage table and the virtual-key list, independently of the table.
    const Case cases[] = {
        {0x06, 'C'},          {0x19, 'V'},         {0x1E, '1'},          {0x27, '0'},
        {0x28, VK_RETURN},    {0x2C, VK_SPACE},    {0x35, VK_OEM_3},     {0x3A, VK_F1},
        {0x73, VK_F24},       {0x4B, VK_PRIOR},    {0x62, VK_NUMPAD0},   {0x63, VK_DECIMAL},
        {0xE0, VK_LCONTROL},  {0xE3, VK_LWIN},     {0xE6, VK_RMENU},     {0x7F, VK_VOLUME_MUTE},
    };
    for (const Case &c : cases)
        CHECK(virtualKeyOfUsage(usage(c.usageId)) == c.vk);
    // Other pages, and keys Windows has no virtual key for.
    for (const std::int64_t code : {std::int64_t(0x04), (std::int64_t(12) << 16) + 0xE2,
                                    usage(0x7B), usage(0x66), usage(0xE8), usage(-1)})
        CHECK(!virtualKeyOfUsage(code).has_value());
}

TEST_CASE("ModifiersBecomeHotkeyFlagsAndCapsLockOrFnCannot")
{
    HotkeyModifiers controlShift;
    controlShift.control = true;
    controlShift.shift = true;
    CHECK(hotKeyModifierFlags(controlShift) == unsigned(MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT));
    HotkeyModifiers altMeta;
    altMeta.alt = true;
    altMeta.meta = true;
    CHECK(hotKeyModifierFlags(altMeta) == unsigned(MOD_ALT | MOD_WIN | MOD_NOREPEAT));
    HotkeyModifiers withCaps = controlShift;
    withCaps.capsLock = true;
    CHECK(!hotKeyModifierFlags(withCaps).has_value());
    HotkeyModifiers withFn;
    withFn.fn = true;
    CHECK(!hotKeyModifierFlags(withFn).has_value());
}

// Dispatches what the thread's queue holds now.
void pumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

TEST_CASE("HotkeyWindowRegistersReportsPressesAndRefusesAHeldCombination")
{
    std::vector<int> pressed;
    HotkeyWindow hotkeys([&pressed](int id) { pressed.push_back(id); });
    const unsigned ctrlShift = *hotKeyModifierFlags({false, false, true, false, false, true});
    const int show = hotkeys.add(ctrlShift, *virtualKeyOfUsage(usage(0x06)));
    const int paste = hotkeys.add(ctrlShift, *virtualKeyOfUsage(usage(0x19)));
    CHECK(show != paste);
    // The same combination again, as the show hotkey taking paste previous's keys would.
    bool refused = false;
    try {
        hotkeys.add(ctrlShift, 'V');
    } catch (const Win32Error &error) {
        refused = error.code() == ERROR_HOTKEY_ALREADY_REGISTERED;
    }
    CHECK(refused);
    // The system posts WM_HOTKEY with the id to the window that holds it.
    PostMessageW(hotkeys.handle(), WM_HOTKEY, WPARAM(paste), 0);
    pumpMessages();
    CHECK(pressed == std::vector<int>{paste});
    // Released: free for the next registration, and a late message for it is dropped.
    hotkeys.remove(paste);
    PostMessageW(hotkeys.handle(), WM_HOTKEY, WPARAM(paste), 0);
    pumpMessages();
    CHECK(pressed.size() == 1);
    const int again = hotkeys.add(ctrlShift, 'V');
    hotkeys.removeAll();
    CHECK(again != show);
}

std::vector<std::pair<WORD, bool>> keysOf(const std::vector<INPUT> &inputs)
{
    std::vector<std::pair<WORD, bool>> keys;
    for (const INPUT &input : inputs) {
        CHECK(input.type == INPUT_KEYBOARD);
        keys.emplace_back(input.ki.wVk, (input.ki.dwFlags & KEYEVENTF_KEYUP) != 0);
    }
    return keys;
}

TEST_CASE("PasteKeystrokeLetsHeldModifiersGoFirst")
{
    using Keys = std::vector<std::pair<WORD, bool>>;
    CHECK(keysOf(pasteKeystrokeInputs([](WORD) { return false; }))
          == (Keys{{VK_CONTROL, false}, {'V', false}, {'V', true}, {VK_CONTROL, true}}));
    // Still holding Ctrl+Shift of Ctrl+Shift+V: Shift goes up, Ctrl is used as held.
    const auto hotkeyHeld = [](WORD vk) { return vk == VK_LCONTROL || vk == VK_RSHIFT; };
    CHECK(keysOf(pasteKeystrokeInputs(hotkeyHeld))
          == (Keys{{VK_RSHIFT, true}, {'V', false}, {'V', true}}));
}

// ---------------------------------------------------------------------------------------------
// The window frame

TEST_CASE("FrameMarginsPackOneByteEachAndClamp")
{
    struct Case {
        RECT window;
        RECT frame;
        std::uint32_t packed;
    };
    const Case cases[] = {
        // The usual invisible resize border: 7 px left, right and bottom, none on top.
        {{100, 50, 514, 857}, {107, 50, 507, 850}, 0x07070007u},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, 0u},
        {{0, 0, 100, 100}, {1, 2, 97, 96}, 0x04030201u},
        // A frame outside the window counts as none, a margin past a byte as 255.
        {{10, 10, 20, 20}, {5, 5, 25, 25}, 0u},
        {{0, 0, 1000, 1000}, {300, 0, 1000, 1000}, 0xFFu},
    };
    for (const Case &c : cases)
        CHECK(packFrameMargins(c.window, c.frame) == c.packed);
}

TEST_CASE("LogicalPositionsBecomeRoundedPhysicalPixels")
{
    struct Case {
        double x, y, scale;
        LONG px, py;
    };
    const Case cases[] = {
        {100, 20, 1.0, 100, 20},    {100.5, 20.25, 1.5, 151, 30}, {-12.5, 0, 2.0, -25, 0},
        {1600, 0, 1.25, 2000, 0},   {10, 10, 0.0, 10, 10},        {10, 10, -2.0, 10, 10},
    };
    for (const Case &c : cases) {
        const POINT at = physicalPosition(c.x, c.y, c.scale);
        CHECK(at.x == c.px && at.y == c.py);
    }
}

// ---------------------------------------------------------------------------------------------
// The host channel's services

TEST_CASE("DarkTaskbarIsReadFromThePersonalisationValues")
{
    const std::wstring path =
        L"Software\\OstrelTests\\Personalize" + std::to_wstring(GetCurrentProcessId());
    CHECK(!isDarkTaskbar(path.c_str()).has_value());
    struct Case {
        DWORD systemLight;
        DWORD appsLight;
        bool darkTaskbar;
        bool darkApps;
    };
    const Case cases[] = {{0, 1, true, false}, {1, 0, false, true}, {1, 1, false, false}};
    for (const Case &c : cases) {
        REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), L"SystemUsesLightTheme",
                                REG_DWORD, &c.systemLight, sizeof(DWORD)) == ERROR_SUCCESS);
        REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, path.c_str(), L"AppsUseLightTheme",
                                REG_DWORD, &c.appsLight, sizeof(DWORD)) == ERROR_SUCCESS);
        CHECK(isDarkTaskbar(path.c_str()) == c.darkTaskbar);
        CHECK(appsUseDarkTheme(path.c_str()) == c.darkApps);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
}

TEST_CASE("NotificationsAreOffOnlyWhenASwitchSaysSo")
{
    const std::wstring base =
        L"Software\\OstrelTests\\Notify" + std::to_wstring(GetCurrentProcessId());
    const std::wstring push = base + L"\\Push";
    const std::wstring settings = base + L"\\Settings";
    const std::wstring aumid = L"Corvane.Ostrel";
    CHECK(notificationsEnabledFor(aumid, push.c_str(), settings.c_str()));
    const DWORD off = 0;
    const DWORD on = 1;
    REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, (settings + L"\\" + aumid).c_str(), L"Enabled",
                            REG_DWORD, &off, sizeof(DWORD)) == ERROR_SUCCESS);
    CHECK(!notificationsEnabledFor(aumid, push.c_str(), settings.c_str()));
    CHECK(notificationsEnabledFor(L"Other.App", push.c_str(), settings.c_str()));
    REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, push.c_str(), L"ToastEnabled", REG_DWORD, &off,
                            sizeof(DWORD)) == ERROR_SUCCESS);
    CHECK(!notificationsEnabledFor(L"Other.App", push.c_str(), settings.c_str()));
    REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, push.c_str(), L"ToastEnabled", REG_DWORD, &on,
                            sizeof(DWORD)) == ERROR_SUCCESS);
    CHECK(notificationsEnabledFor(L"Other.App", push.c_str(), settings.c_str()));
    RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
}

TEST_CASE("BorderColourBecomesTheDwmsColorref")
{
    CHECK(colorRefOf(0x112233) == COLORREF(0x00332211));
    CHECK(colorRefOf(0xFF0000) == RGB(255, 0, 0));
    CHECK(colorRefOf(0xFF00FF00u) == RGB(0, 255, 0));
}

TEST_CASE("ApplicationNameIsTheFileDescriptionOrTheFileName")
{
    CHECK(applicationNameOfExecutable(runningExecutablePath())
          == L"Tests of the Windows desktop services");
    ScratchFolder folder;
    writeBytes(folder.file(L"Editor.EXE"), "not a program");
    CHECK(applicationNameOfExecutable(folder.file(L"Editor.EXE")) == L"Editor");
    CHECK(applicationNameOfExecutable(L"C:\\tools\\notes") == L"notes");
}

// Puts text and the given registered formats (name, bytes; no bytes: an empty handle) on the
// clipboard, as a password manager does when it copies a password.
void copyTextWithFormats(const wchar_t *text,
                         const std::vector<std::pair<const wchar_t *, std::string>> &formats)
{
    REQUIRE(OpenClipboard(nullptr));
    EmptyClipboard();
    const auto put = [](UINT format, const void *bytes, std::size_t size) {
        const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
        std::memcpy(GlobalLock(handle), bytes, size);
        GlobalUnlock(handle);
        CHECK(SetClipboardData(format, handle) != nullptr);
    };
    put(CF_UNICODETEXT, text, (std::wcslen(text) + 1) * sizeof(wchar_t));
    for (const auto &[name, bytes] : formats)
        put(RegisterClipboardFormatW(name), bytes.data(), bytes.size());
    CloseClipboard();
}

std::string dword(DWORD value)
{
    return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

TEST_CASE("FormatsMarkContentSecretByNameAndValue")
{
    const DWORD zero = 0, one = 1;
    CHECK(formatMarksSecret(excludeFromMonitorFormat, nullptr, 0));
    CHECK(formatMarksSecret(viewerIgnoreFormat, "x", 1));
    CHECK(formatMarksSecret(canIncludeInHistoryFormat, &zero, sizeof zero));
    CHECK(!formatMarksSecret(canIncludeInHistoryFormat, &one, sizeof one));
    CHECK(!formatMarksSecret(canIncludeInHistoryFormat, nullptr, 0));
    CHECK(!formatMarksSecret(canIncludeInHistoryFormat, "\0", 1));  // shorter than a DWORD
    CHECK(!formatMarksSecret(L"CF_UNICODETEXT", &zero, sizeof zero));
    CHECK(!formatMarksSecret(L"excludeclipboardcontentfrommonitorprocessing", nullptr, 0));
}

TEST_CASE("ClipboardMarksAreReadFromTheClipboardsFormats")
{
    const struct {
        std::vector<std::pair<const wchar_t *, std::string>> formats;
        bool secret;
    } cases[] = {
        {{}, false},
        {{{excludeFromMonitorFormat, ""}}, true},
        {{{viewerIgnoreFormat, "1"}}, true},
        {{{canIncludeInHistoryFormat, dword(0)}}, true},
        {{{canIncludeInHistoryFormat, dword(1)}}, false},
        {{{L"Some Other Format", dword(0)}}, false},
        {{{canIncludeInHistoryFormat, dword(1)}, {excludeFromMonitorFormat, dword(0)}}, true},
    };
    for (const auto &c : cases) {
        copyTextWithFormats(L"hunter2", c.formats);
        const DWORD sequence = GetClipboardSequenceNumber();
        const ClipboardMarks marks = readClipboardMarks();
        CHECK(marks.secret == c.secret);
        CHECK(marks.sequence == sequence);
    }
}

}  // namespace

// The shell's calls as the balloon makes them, with what each carried.
struct ShellRecord {
    struct Call {
        DWORD message;
        NOTIFYICONDATAW data;
    };
    std::vector<Call> calls;
    bool refuse = false;
    NotifyBalloon::ShellCall call()
    {
        return [this](DWORD message, NOTIFYICONDATAW *data) {
            calls.push_back({message, *data});
            return refuse ? FALSE : TRUE;
        };
    }
    std::vector<DWORD> messages() const
    {
        std::vector<DWORD> list;
        for (const Call &entry : calls)
            list.push_back(entry.message);
        return list;
    }
};

void clickBalloon(const NotifyBalloon &balloon, UINT event)
{
    SendMessageW(balloon.handle(), NotifyBalloon::callbackMessage, 0,
                 MAKELPARAM(event, NotifyBalloon::iconId));
}

TEST_CASE("BalloonAddsItsIconShowsTheBodyAndReplacesTheBalloonBefore")
{
    ShellRecord shell;
    std::vector<std::wstring> clicked;
    NotifyBalloon balloon(L"Ostrel", nullptr,
                          [&clicked](const std::wstring &payload) { clicked.push_back(payload); },
                          shell.call());
    balloon.show(L"first copy", true, L"41");
    REQUIRE(shell.messages() == (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION, NIM_MODIFY}));
    const NOTIFYICONDATAW &added = shell.calls[0].data;
    CHECK(added.hWnd == balloon.handle());
    CHECK(added.uID == NotifyBalloon::iconId);
    CHECK((added.uFlags & NIF_MESSAGE) != 0);
    CHECK(added.uCallbackMessage == NotifyBalloon::callbackMessage);
    CHECK(std::wstring(added.szTip) == L"Ostrel");
    CHECK(shell.calls[1].data.uVersion == NOTIFYICON_VERSION_4);
    const NOTIFYICONDATAW &info = shell.calls[2].data;
    CHECK(info.uFlags == NIF_INFO);
    CHECK(std::wstring(info.szInfo) == L"first copy");
    CHECK(info.szInfoTitle[0] == L'\0');
    CHECK((info.dwInfoFlags & NIIF_NOSOUND) != 0);

    // The next toast replaces the balloon on the same icon, with its sound this time.
    balloon.show(L"second copy", false, L"42");
    REQUIRE(shell.calls.size() == 4);
    CHECK(shell.calls[3].message == NIM_MODIFY);
    CHECK(std::wstring(shell.calls[3].data.szInfo) == L"second copy");
    CHECK((shell.calls[3].data.dwInfoFlags & NIIF_NOSOUND) == 0);

    // The click names the balloon shown last, and the icon goes with the balloon.
    clickBalloon(balloon, NIN_BALLOONUSERCLICK);
    CHECK(clicked == std::vector<std::wstring>{L"42"});
    CHECK(shell.calls.back().message == NIM_DELETE);
    CHECK(!balloon.iconShown());
}

TEST_CASE("BalloonTimeoutCancelAndARefusalRemoveTheIconAndClickNothing")
{
    ShellRecord shell;
    std::vector<std::wstring> clicked;
    NotifyBalloon balloon(L"Ostrel", nullptr,
                          [&clicked](const std::wstring &payload) { clicked.push_back(payload); },
                          shell.call());
    balloon.show(L"timed out", true, L"7");
    clickBalloon(balloon, NIN_BALLOONTIMEOUT);
    CHECK(!balloon.iconShown());
    CHECK(shell.calls.back().message == NIM_DELETE);
    // A late click of a balloon that is gone reports nothing.
    clickBalloon(balloon, NIN_BALLOONUSERCLICK);
    CHECK(clicked.empty());

    balloon.show(L"cancelled", true, L"8");
    balloon.cancel();
    CHECK(shell.calls.back().message == NIM_DELETE);
    const std::size_t calls = shell.calls.size();
    balloon.cancel();
    CHECK(shell.calls.size() == calls);

    // An empty body still shows a balloon (an empty text would remove it); a long one is cut.
    balloon.show(L"", true, L"9");
    CHECK(std::wstring(shell.calls.back().data.szInfo) == L" ");
    balloon.show(std::wstring(1000, L'x'), true, L"10");
    CHECK(std::wstring(shell.calls.back().data.szInfo).size() == 255);

    shell.refuse = true;
    balloon.cancel();
    CHECK_THROWS_AS(balloon.show(L"refused", true, L"11"), std::runtime_error);
    CHECK(!balloon.iconShown());
}

TEST_CASE("BalloonEventsOfAnotherIconAreNotOurs")
{
    ShellRecord shell;
    int clicks = 0;
    NotifyBalloon balloon(L"Ostrel", nullptr, [&clicks](const std::wstring &) { ++clicks; },
                          shell.call());
    balloon.show(L"text", true, L"5");
    SendMessageW(balloon.handle(), NotifyBalloon::callbackMessage, 0,
                 MAKELPARAM(NIN_BALLOONUSERCLICK, NotifyBalloon::iconId + 1));
    CHECK(clicks == 0);
    CHECK(balloon.iconShown());
}

TEST_CASE("BalloonRefusedOnceAddsItsIconAgainForATaskbarThatRestarted")
{
    ShellRecord shell;
    NotifyBalloon balloon(L"Ostrel", nullptr, [](const std::wstring &) {}, shell.call());
    balloon.show(L"before", true, L"5");
    // The new taskbar knows no icon of ours: the first change is refused, the icon is added
    // again and the balloon shows on it.
    bool refusedOnce = false;
    NotifyBalloon restarted(L"Ostrel", nullptr, [](const std::wstring &) {},
                            [&shell, &refusedOnce](DWORD message, NOTIFYICONDATAW *data) {
                                shell.calls.push_back({message, *data});
                                if (message == NIM_MODIFY && !refusedOnce) {
                                    refusedOnce = true;
                                    return FALSE;
                                }
                                return TRUE;
                            });
    shell.calls.clear();
    restarted.show(L"after", true, L"6");
    CHECK(shell.messages()
          == (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION, NIM_MODIFY, NIM_ADD, NIM_SETVERSION,
                                 NIM_MODIFY}));
    CHECK(restarted.iconShown());
}

TEST_CASE("BalloonIconComesFromThePngAssetOrIsNull")
{
    CHECK(iconFromPngFile(L"C:\\no\\such\\icon.png") == nullptr);
    ScratchFolder folder;
    const std::wstring notImage = folder.file(L"not-an-image.png");
    const HANDLE file = CreateFileW(notImage.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, "plain text", 10, &written, nullptr);
    CloseHandle(file);
    CHECK(iconFromPngFile(notImage) == nullptr);
    // A 2x2 red PNG, as the icon asset is a PNG.
    static const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x60, 0x0c, 0x00, 0x47, 0xca, 0x07, 0xf9, 0x67, 0x59, 0x6e, 0xb7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const std::wstring image = folder.file(L"icon.png");
    const HANDLE pngFile = CreateFileW(image.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    WriteFile(pngFile, png, sizeof(png), &written, nullptr);
    CloseHandle(pngFile);
    const HICON icon = iconFromPngFile(image);
    CHECK(icon != nullptr);
    if (icon)
        DestroyIcon(icon);
}

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"--try-lock")
        return tryLockMain(argv[2]);
    return win32_tests::runAll(argc > 1 ? toUtf8(argv[1]) : std::string());
}

