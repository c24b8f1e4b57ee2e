#include "win32/base_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

// What reached the windows of the test, kept outside them so that it can be read after they
// have gone.
struct Seen {
    std::vector<UINT> messages;
    // Messages that reached an object whose destructor had begun.
    int afterDestructor = 0;
};
Seen seen;

const WindowClass kProbeClass{L"QuorvelBaseWindowProbe"};

// A message-only window that notes what reaches it, and notes every message that arrives once
// its own destructor has begun: such a message finds an object that is partly gone.
class Probe : public BaseWindow<Probe> {
public:
    Probe() {
        Create(GetModuleHandleW(nullptr), kProbeClass, 0, L"", 0, HWND_MESSAGE, 0,
               "the probe window cannot be created");
    }
    ~Probe() { destroying_ = true; }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        seen.messages.push_back(message);
        if (destroying_) ++seen.afterDestructor;
        return Default(message, wParam, lParam);
    }

private:
    bool destroying_ = false;
};

bool Saw(UINT message) {
    for (const UINT each : seen.messages)
        if (each == message) return true;
    return false;
}

TEST(BaseWindowTest, ObjectDestroyedFirstHearsNothingOfItsWindowsDestruction) {
    seen = {};
    HWND window = nullptr;
    {
        Probe probe;
        window = probe.Window();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(Probe::ObjectOf(window), &probe);
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(seen.afterDestructor, 0);
    EXPECT_FALSE(Saw(WM_DESTROY));
    EXPECT_FALSE(Saw(WM_NCDESTROY));
}

TEST(BaseWindowTest, WindowDestroyedFirstTellsItsObject) {
    seen = {};
    Probe probe;
    HWND window = probe.Window();
    ASSERT_NE(window, nullptr);
    DestroyWindow(window);
    EXPECT_TRUE(Saw(WM_DESTROY));
    EXPECT_TRUE(Saw(WM_NCDESTROY));
    EXPECT_EQ(probe.Window(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(seen.afterDestructor, 0);
}

} // namespace
