// Each case of a test program on the tests' X server starts at the desk as the server started
// it (ResetXDesk). Apart from x_server.cpp, which programs without GoogleTest use too.
#include "support/x_server.h"

#include <gtest/gtest.h>

namespace {
class DeskReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { ResetXDesk(); }
};

[[maybe_unused]] const bool Added = (::testing::UnitTest::GetInstance()->listeners().Append(new DeskReset), true);
} // namespace
