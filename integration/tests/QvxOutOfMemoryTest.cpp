// Opening a small document while the n-th allocation fails, for every n: a clear error, nothing leaked
// (LeakSanitizer checks at exit), and the document empty enough to be used again.
#include "document/tests/QvxTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "testsupport/AllocationFailure.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using qvx::test::FailNthAllocation;
using qvx::test::NumberedPoint;
using qvx::test::QvxTestFolder;

using QvxOutOfMemoryTest = QvxTestFolder;

TEST_F(QvxOutOfMemoryTest, EveryFailedAllocationWhileOpeningEndsInOneClearMessage)
{
    {
        CQvxDoc writer;
        ASSERT_TRUE(writer.OnNewDocument());
        CDocInfo& info = writer.mDocInfo;
        auto* group = new WZGroup(&info);
        for (double x : {1.0, 2.0})
            group->AddMember(NumberedPoint(info, x));
        info.AssignObjectNumber(group, FALSE, nullptr);
        info.AddObject(group, TRUE, TRUE);
        ASSERT_TRUE(writer.OnSaveDocument(Path("small.qvx")));
    }
    long n = 1;
    for (bool failed = true; failed; ++n) {
        SCOPED_TRACE(n);
        {
            CQvxDoc doc;
            ClearMessages();
            BOOL opened = FALSE;
            bool thrown = false;
            {
                FailNthAllocation fail(n);
                try {
                    opened = doc.OnOpenDocument(Path("small.qvx"));
                } catch (const std::bad_alloc&) {
                    thrown = true;
                }
                failed = fail.Failed();
            }
            if (thrown) {
                // Out of memory before or after reading goes to whoever asked to open, who reports it.
                EXPECT_EQ(MessageCount(), 0) << Messages();
            } else if (!failed) {
                EXPECT_TRUE(opened) << "the whole open ran without the failure";
            } else if (!opened) {
                ASSERT_EQ(MessageCount(), 1) << Messages();
                // The file's name, then what went wrong: out of memory, or the record that could not be read.
                const std::string path(Path("small.qvx"));
                EXPECT_EQ(LastMessage().rfind(path + "\n\n", 0), 0u) << LastMessage();
                EXPECT_GT(LastMessage().size(), path.size() + 2);
                EXPECT_EQ(doc.mDocInfo.mObjects.GetCount(), 0);
            }
        }
        ASSERT_FALSE(qvx::test::LeaksFound());
    }
    EXPECT_GT(n, 50) << "opening a document allocates";
}

} // namespace
