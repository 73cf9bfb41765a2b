/*
 * Checks that objects know their class at run time, can be made from a class or its name, and are
 * cast down only when the class fits. The macros give each test class a CRuntimeClass linked to
 * that of its base, and both the kind tests and the checked casts rest on those links. Lookup by
 * name goes through a registry that holds a class for as long as its registration object lives.
 */
#include "compat/runtime_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// A small hierarchy: an abstract-like base known only by its class, a creatable shape, and a
// serial one below it.
class CTestShape : public CObject {
  DECLARE_DYNAMIC(CTestShape)
 public:
  // With no default constructor this class can be recognised but not made by CreateObject, which
  // returns null for it.
  explicit CTestShape(int sides) : m_sides(sides) {}
  int m_sides;
};
// The base named here becomes the link that IsKindOf follows; naming another one would break the
// kind tests even with the C++ inheritance right.
IMPLEMENT_DYNAMIC(CTestShape, CObject)

class CTestSquare : public CTestShape {
  DECLARE_DYNCREATE(CTestSquare)
 protected:
  // Protected, yet CreateObject still works, because the macro declares the creating function as a
  // member of the class.
  CTestSquare() : CTestShape(4) {}
};
IMPLEMENT_DYNCREATE(CTestSquare, CTestShape)

class CTestTile : public CTestSquare {
  DECLARE_SERIAL(CTestTile)
 public:
  CTestTile() = default;
  int m_colour = 7;
};
// The last argument is the schema number, read back below as m_wSchema.
IMPLEMENT_SERIAL(CTestTile, CTestSquare, 1)

class CTestOther : public CObject {
  DECLARE_DYNCREATE(CTestOther)
};
IMPLEMENT_DYNCREATE(CTestOther, CObject)

namespace {

TEST(RuntimeClassTest, IsKindOfFollowsTheBaseClasses) {
  // CreateObject hands over a new object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CObject> tile(RUNTIME_CLASS(CTestTile)->CreateObject());
  ASSERT_NE(tile, nullptr);
  struct Case {
    const CRuntimeClass* runtimeClass;
    BOOL kind;
  } cases[] = {
      {RUNTIME_CLASS(CTestTile), TRUE},   {RUNTIME_CLASS(CTestSquare), TRUE}, {RUNTIME_CLASS(CTestShape), TRUE},
      {RUNTIME_CLASS(CObject), TRUE},     {RUNTIME_CLASS(CTestOther), FALSE}, {nullptr, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tile->IsKindOf(c.runtimeClass), c.kind) << (c.runtimeClass ? c.runtimeClass->m_lpszClassName : "null");
  }
  EXPECT_EQ(tile->GetRuntimeClass(), RUNTIME_CLASS(CTestTile));
  EXPECT_STREQ(tile->GetRuntimeClass()->m_lpszClassName, "CTestTile");
  EXPECT_EQ(tile->GetRuntimeClass()->m_nObjectSize, static_cast<int>(sizeof(CTestTile)));
  EXPECT_EQ(RUNTIME_CLASS(CTestTile)->m_wSchema, 1u);
  EXPECT_EQ(RUNTIME_CLASS(CTestTile)->m_pBaseClass, RUNTIME_CLASS(CTestSquare));

  CTestShape triangle(3);
  EXPECT_TRUE(triangle.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(triangle.IsKindOf(RUNTIME_CLASS(CTestSquare)));
  EXPECT_TRUE(RUNTIME_CLASS(CTestSquare)->IsDerivedFrom(RUNTIME_CLASS(CTestShape)));
  EXPECT_FALSE(RUNTIME_CLASS(CTestShape)->IsDerivedFrom(RUNTIME_CLASS(CTestSquare)));
}

TEST(RuntimeClassTest, CreatesObjectsOfCreatableClassesOnly) {
  std::unique_ptr<CObject> square(RUNTIME_CLASS(CTestSquare)->CreateObject());
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->GetRuntimeClass(), RUNTIME_CLASS(CTestSquare));
  EXPECT_EQ(static_cast<CTestShape*>(square.get())->m_sides, 4);

  // Known only as a class: no default constructor to call.
  EXPECT_EQ(RUNTIME_CLASS(CTestShape)->CreateObject(), nullptr);
  EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

TEST(RuntimeClassTest, FindsClassesByNameAcrossModules) {
  // CObject is registered by the compat library, the test classes by this program: one registry.
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName("CTestTile"), RUNTIME_CLASS(CTestTile));
  EXPECT_EQ(CRuntimeClass::FromName("CTestShape"), RUNTIME_CLASS(CTestShape));
  EXPECT_EQ(CRuntimeClass::FromName("ctesttile"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

  std::unique_ptr<CObject> made(CRuntimeClass::FromName("CTestTile")->CreateObject());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<CTestTile*>(made.get())->m_colour, 7);
}

TEST(RuntimeClassTest, RegistrationEndsWithItsOwner) {
  // What a plug-in's classes do when it is unloaded.
  CRuntimeClass transient = {"CTestTransient", 8, 0xFFFF, nullptr, RUNTIME_CLASS(CObject)};
  {
    // The registry gives back the address of transient itself, so the class must outlive its
    // registration. The inner block ends the registration first; a later lookup then finds nothing
    // rather than a dangling pointer.
    compat::RuntimeClassRegistration registration(&transient);
    EXPECT_EQ(CRuntimeClass::FromName("CTestTransient"), &transient);
  }
  EXPECT_EQ(CRuntimeClass::FromName("CTestTransient"), nullptr);
}

TEST(RuntimeClassTest, DowncastsCheckTheClass) {
  std::unique_ptr<CObject> tile(RUNTIME_CLASS(CTestTile)->CreateObject());
  std::unique_ptr<CObject> other(RUNTIME_CLASS(CTestOther)->CreateObject());
  CTestShape* shape = DYNAMIC_DOWNCAST(CTestShape, tile.get());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->m_sides, 4);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, other.get()), nullptr);
  CObject* none = nullptr;
  // A null pointer comes back as null, just like an object of the wrong class, so a caller can't
  // tell the two apart by the result.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, none), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(CTestTile, tile.get()), tile.get());
}

}  // namespace
