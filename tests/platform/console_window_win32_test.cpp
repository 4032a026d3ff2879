// tarvel.exe in a console window: one of its own (what a double-click
// opens) keeps the stop block and the no-balance message on the screen
// until Enter is pressed, with one line saying so; a normal run, and a
// window shared with cmd.exe, end as they always did.
//
// The test opens the window as Windows does for a double-click
// (CREATE_NEW_CONSOLE), then attaches to it to type keys and read the
// screen, as a person at the window would.  It attaches only after the
// program has created its report file, which it does after noting whose
// window it is.  Under Wine the window needs a display (xvfb-run).
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "child_win32.h"

namespace {

const std::wstring kNotice = L"Нажмите Enter, чтобы закрыть окно";

// The screen as UTF-8, for a failure message.
std::string narrow(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// A console window with the program started in it, attached to by the test.
class ConsoleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        char base[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, base), 0u);
        // Wine numbers the processes of each new session alike: the time
        // makes the name unique.
        dir_ = std::string(base) + "tarvel-console-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount64()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << GetLastError();
    }
    void TearDown() override {
        process_.reset(); // terminated if it still runs, its report closed before it is removed
        FreeConsole();
        DeleteFileA((dir_ + "\\tarvel.out").c_str());
        RemoveDirectoryA(dir_.c_str());
    }

    // Starts `command_line` in a new console window in the scratch folder,
    // waits until tarvel has created its report there, then attaches.
    void start(std::string command_line) {
        child::Launch launch;
        launch.command_line = std::move(command_line);
        launch.dir = dir_;
        launch.new_console = true;
        launch.timeout_seconds = 60;
        process_ = std::make_unique<child::Process>(launch);
        ASSERT_NE(process_->id(), 0u) << process_->wait(0).describe();
        const std::string report = dir_ + "\\tarvel.out";
        for (int i = 0; i < 600 && GetFileAttributesA(report.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
        ASSERT_NE(GetFileAttributesA(report.c_str()), INVALID_FILE_ATTRIBUTES) << "the program did not start";
        FreeConsole();
        BOOL attached = FALSE;
        for (int i = 0; i < 100 && !(attached = AttachConsole(process_->id())); ++i) Sleep(50);
        ASSERT_TRUE(attached) << GetLastError();
        in_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
        out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(in_, INVALID_HANDLE_VALUE);
        ASSERT_NE(out_, INVALID_HANDLE_VALUE);
    }

    void start_tarvel() {
        char exe[MAX_PATH];
        ASSERT_NE(GetFullPathNameA(TARVEL_EXE, MAX_PATH, exe, nullptr), 0u);
        start(std::string("\"") + exe + "\"");
    }

    // Types `keys` as key presses; "\r" is the Enter key.
    void type(const std::wstring& keys) {
        for (wchar_t k : keys) {
            INPUT_RECORD r[2]{};
            for (int i = 0; i < 2; ++i) {
                r[i].EventType = KEY_EVENT;
                r[i].Event.KeyEvent.bKeyDown = i == 0;
                r[i].Event.KeyEvent.wRepeatCount = 1;
                r[i].Event.KeyEvent.uChar.UnicodeChar = k;
                r[i].Event.KeyEvent.wVirtualKeyCode = k == L'\r' ? VK_RETURN : 0;
            }
            DWORD n = 0;
            ASSERT_TRUE(WriteConsoleInputW(in_, r, 2, &n));
        }
    }

    // The whole screen buffer, row after row.
    std::wstring screen() {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(out_, &info)) return L"";
        std::wstring text(static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y), L' ');
        DWORD n = 0;
        ReadConsoleOutputCharacterW(out_, text.data(), static_cast<DWORD>(text.size()), COORD{0, 0}, &n);
        text.resize(n);
        return text;
    }

    // Waits up to 20 s for `what` to show on the screen.
    bool shows(const std::wstring& what) {
        for (int i = 0; i < 400; ++i) {
            if (screen().find(what) != std::wstring::npos) return true;
            Sleep(50);
        }
        return false;
    }

    // The exit status once the process has ended (waiting up to 20 s), or
    // ~0u while it still runs.
    DWORD status_after_exit() {
        if (process_->running_after(20000)) return ~0u;
        return process_->wait(0).exit_code;
    }

    bool still_running_after(DWORD ms) { return process_->running_after(ms); }

    std::string dir_;
    std::unique_ptr<child::Process> process_;
    HANDLE in_ = INVALID_HANDLE_VALUE;
    HANDLE out_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleWindow, OwnWindowKeepsTheStopBlockUntilEnter) {
    start_tarvel();
    type(L"abc\r");
    ASSERT_TRUE(shows(kNotice)) << "no notice; the screen holds:\n" << narrow(screen());
    const std::wstring text = screen();
    const std::size_t stop = text.find(L"Runtime error 106 at $");
    ASSERT_NE(stop, std::wstring::npos);
    EXPECT_LT(stop, text.find(kNotice));   // the block first, then the notice
    EXPECT_TRUE(still_running_after(500)); // the window stays
    type(L"\r");
    EXPECT_EQ(status_after_exit(), 106u); // the status as before
}

TEST_F(ConsoleWindow, OwnWindowKeepsTheNoBalanceMessageUntilEnter) {
    start_tarvel();
    type(L"30\r15\r1\r2\r");
    ASSERT_TRUE(shows(kNotice));
    const std::wstring text = screen();
    const std::size_t message = text.find(L"Баланс работ не найден");
    ASSERT_NE(message, std::wstring::npos);
    EXPECT_LT(message, text.find(kNotice));
    EXPECT_TRUE(still_running_after(500));
    type(L"\r");
    EXPECT_EQ(status_after_exit(), 1u);
}

TEST_F(ConsoleWindow, NormalRunEndsWithoutTheNotice) {
    start_tarvel();
    type(L"1000\r15\r1\r2\r\r");
    EXPECT_EQ(status_after_exit(), 0u);
    const std::wstring text = screen();
    EXPECT_NE(text.find(L"Pymax=  821кг"), std::wstring::npos);
    EXPECT_EQ(text.find(kNotice), std::wstring::npos);
}

// A cmd.exe window: the window is cmd's too and stays, so nothing waits.
TEST_F(ConsoleWindow, SharedWindowDoesNotWait) {
    char exe[MAX_PATH];
    ASSERT_NE(GetFullPathNameA(TARVEL_EXE, MAX_PATH, exe, nullptr), 0u);
    start(std::string("cmd.exe /c \"\"") + exe + "\"\"");
    type(L"abc\r");
    EXPECT_EQ(status_after_exit(), 106u); // cmd /c passes the program's status on
    const std::wstring text = screen();
    EXPECT_NE(text.find(L"Runtime error 106 at $"), std::wstring::npos);
    EXPECT_EQ(text.find(kNotice), std::wstring::npos);
}

} // namespace
