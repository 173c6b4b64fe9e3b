#pragma once
// Dialogs on Qt's offscreen platform for the window layer's tests: a resource module with the
// test templates, installed as the module's own for each test.

#include <gtest/gtest.h>
#include <mfc/afx.h>
#include <mfc/testing/user_script.h>

#include <functional>
#include <memory>

namespace lxmfc::testing {

inline constexpr UINT kControlsDialog = 500;
inline constexpr UINT kNoDefaultDialog = 501;
inline constexpr UINT kPage = 502;
inline constexpr UINT kHostDialog = 503;
// The result of a dialog whose script did not end it in time.
inline constexpr int kTimedOut = -2;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `script` on the window thread once the dialog's loop runs, then the dialog;
    // answers DoModal's result.
public:
    static INT_PTR RunModal(CDialog& dialog, std::function<void()> script);

private:
    std::unique_ptr<ResourceModule> m_module;
    HINSTANCE m_previous = nullptr;
};

// An animated GIF of `frames` frames of one pixel each.
std::string SmallAnimation(int frames);

}  // namespace lxmfc::testing
