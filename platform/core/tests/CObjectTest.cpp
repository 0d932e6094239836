/*
 * Checks runtime class information on a small hierarchy: a shape with two derived classes, each
 * declared with a different level of macro support. The macros register the classes, and the tests
 * then query bases, cast by actual type and create objects by name.
 */
#include "platform/core/Afx.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestShape : public CObject {
    // This level gives type information but no way to create objects, so CreateObject by name
    // returns null for TestShape.
    DECLARE_DYNAMIC(TestShape)
};
IMPLEMENT_DYNAMIC(TestShape, CObject)

class TestCircle : public TestShape {
    DECLARE_DYNCREATE(TestCircle)
public:
    // The default value lets the creation test see that the constructor really ran.
    int radius = 7;
};
IMPLEMENT_DYNCREATE(TestCircle, TestShape)

class TestSquare : public TestShape {
    DECLARE_SERIAL(TestSquare)
};
IMPLEMENT_SERIAL(TestSquare, TestShape, 3 | VERSIONABLE_SCHEMA)

} // namespace

TEST(CObject, RuntimeClassesKnowTheirBases)
{
    TestCircle circle;
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(TestCircle)));
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(TestShape)));
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(circle.IsKindOf(RUNTIME_CLASS(TestSquare)));
    EXPECT_STREQ(circle.GetRuntimeClass()->m_lpszClassName, "TestCircle");
    EXPECT_EQ(RUNTIME_CLASS(TestCircle)->GetBaseClass(), RUNTIME_CLASS(TestShape));
    EXPECT_FALSE(circle.IsSerializable());
    EXPECT_TRUE(TestSquare().IsSerializable());
    EXPECT_EQ(RUNTIME_CLASS(TestSquare)->m_wSchema, 3u | VERSIONABLE_SCHEMA);

    // The static type is now CObject, so the casts below must rely on the object's runtime class.
    CObject* base = &circle;
    EXPECT_EQ(DYNAMIC_DOWNCAST(TestShape, base), &circle);
    EXPECT_EQ(DYNAMIC_DOWNCAST(TestSquare, base), nullptr);
}

TEST(CObject, CreatesObjectsByClassName)
{
    // CreateObject returns a raw pointer that the caller owns.
    std::unique_ptr<CObject> circle(CRuntimeClass::CreateObject("TestCircle"));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(static_cast<TestCircle*>(circle.get())->radius, 7);
    std::unique_ptr<CObject> square(RUNTIME_CLASS(TestSquare)->CreateObject());
    EXPECT_TRUE(square->IsKindOf(RUNTIME_CLASS(TestSquare)));

    EXPECT_EQ(CRuntimeClass::FromName("TestShape"), RUNTIME_CLASS(TestShape));
    EXPECT_EQ(CRuntimeClass::CreateObject("TestShape"), nullptr) << "no creation function";
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObList"), RUNTIME_CLASS(CObList));
}
