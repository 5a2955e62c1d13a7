#include "data/Cursor.h"
#include "fixtures/FixtureDb.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/AppState.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace data;

namespace {

class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        root = std::make_unique<testenv::TempDataRoot>(7);
        root->openConnections();
        dialogs.clear();
    }
    void TearDown() override { root.reset(); }

    std::unique_ptr<testenv::TempDataRoot> root;
    platform::ScopedRecordingDialogs dialogs;
};

TEST_F(CursorTest, StartUpOrderGivesFixedConnectionNumbers)
{
    EXPECT_EQ(DB_ConnectionCount(), 3);
    EXPECT_EQ(DB_CurrentConnection(), kConnBl);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
