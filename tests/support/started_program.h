#pragma once
// Only the tests of the whole program include this: it needs the start-up library.
#include "shell/window/frm_main.h"
#include "support/startup_home.h"

#include <gtest/gtest.h>

// A test of the started program: a first start in a temporary home on the quiet desktop.
// A test that needs more in the home before the start gives it in PrepareHome.
class StartedProgramTest : public ::testing::Test
{
protected:
    virtual void PrepareHome() {}

    void SetUp() override
    {
        PrepareStartupHome(home);
        PrepareHome();
        if (IsSkipped() || HasFatalFailure())
            return;
        env = QuietStartupEnvironment();
        ASSERT_EQ(Main(env), StartupResult::Running);
        started = true;
    }
    void TearDown() override
    {
        if (!started) {
            ForgetStartupHome();
            return;
        }
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
    }

    TempHome home;
    StartupEnvironment env;
    bool started = false;
};
