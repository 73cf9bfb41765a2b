// Editing the symbol library: statuses by number, class and symbol ids, and the copy set that
// mirrors the class list after every change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolFixtures.h"
#include "compat/diag.h"
#include "graph/FeatureManage.h"

using namespace symbol_test;

namespace {

// Every picture of the class list has its own copy in the copy set, of the same shape and place.
void ExpectCopySetMirrors() {
  // Walks the class list by position but fetches both pictures by class and symbol id, so a wrong
  // id fails here as well as a missing copy.
  CEasyList* classes = g_SymLib.GetSymClassList();
  for (int c = 0; c < classes->GetListLen(); ++c) {
    auto* symClass = static_cast<_symclass*>(classes->GetNth(c));
    for (int s = 0; s < symClass->lstSymbol.GetListLen(); ++s) {
      auto* symbol = static_cast<CSymbol*>(symClass->lstSymbol.GetNth(s));
      // Runs one past the last status on purpose: with two pictures k takes 0, 1 and 2, and 2 must
      // find nothing. That catches a copy left behind after a removal.
      for (short k = 0; k <= symbol->GetStatusNum(); ++k) {
        CBaseObj* own = g_SymLib.GetSymbolObject(symbol->m_nClassID, symbol->m_nSymbolID, k);
        CBaseObj* copy = g_SymLib.GetCopyOfSymbolObject(symbol->m_nClassID, symbol->m_nSymbolID, k);
        if (k == symbol->GetStatusNum()) {
          EXPECT_EQ(copy, nullptr);
          continue;
        }
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(copy, nullptr) << symbol->GetSymbolName() << " status " << k;
        // If both lookups returned the same object, the shape and rectangle checks below would
        // pass without any copy having been made.
        EXPECT_NE(copy, own);
        EXPECT_EQ(copy->GetObjectShape(), own->GetObjectShape());
        EXPECT_EQ(copy->GetObjectRect(), own->GetObjectRect());
      }
    }
  }
}

// A square picture whose width serves as its identity, so a test can tell which picture sits at
// which status.
CObjContainer* Sized(double size) { return Picture({Filled(FRECT{0, 0, size, size}, kRed)}); }

class SymbolEditTest : public LibraryTest {};

}  // namespace

TEST_F(SymbolEditTest, StatusesByNumber) {
  enum Op { kExist, kAdd, kRemove };
  struct Case {
    Op op;
    short status;
    int result;
    std::vector<double> sizesAfter;  // the pictures by their sizes, in status order
  };
  // Each case starts with pictures 10 and 20. Adding at 0 or 1 replaces that picture and returns
  // its number; adding at -1 or past the end appends and returns 3, so status 5 leaves no gap.
  // Adding at -2 is refused with -1. Exist accepts -1 as well, but removal takes only the numbers
  // 0 and 1.
  const Case cases[] = {
      {kExist, -2, 0, {10, 20}},      {kExist, -1, 1, {10, 20}},      {kExist, 0, 1, {10, 20}},
      {kExist, 1, 1, {10, 20}},       {kExist, 2, 0, {10, 20}},       {kExist, 3, 0, {10, 20}},
      {kAdd, -2, -1, {10, 20}},       {kAdd, -1, 3, {10, 20, 99}},    {kAdd, 0, 0, {99, 20}},
      {kAdd, 1, 1, {10, 99}},         {kAdd, 2, 3, {10, 20, 99}},     {kAdd, 5, 3, {10, 20, 99}},
      {kRemove, -2, 0, {10, 20}},     {kRemove, -1, 0, {10, 20}},     {kRemove, 0, 1, {20}},
      {kRemove, 1, 1, {10}},          {kRemove, 2, 0, {10, 20}},      {kRemove, 3, 0, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "op " << c.op << " status " << c.status);
    // Add and remove change the library, so it is rebuilt for each case. The two adds use the same
    // names and therefore give one symbol with two statuses.
    g_SymLib.Empty();
    g_SymLib.AddSymbolObject("类", "图元", Sized(10));
    g_SymLib.AddSymbolObject("类", "图元", Sized(20));
    CSymbol* symbol = g_SymLib.GetSymbol("类", "图元");
    ASSERT_NE(symbol, nullptr);
    int result = 0;
    if (c.op == kExist) {
      result = g_SymLib.Exist("类", "图元", c.status);
      // The lookup by ids must agree with the lookup by names.
      EXPECT_EQ(g_SymLib.Exist(symbol->m_nClassID, symbol->m_nSymbolID, c.status), c.result);
    } else if (c.op == kAdd) {
      CObjContainer* picture = Sized(99);
      result = symbol->AddSymbolStatus(picture, c.status);
      // Any other result means the symbol has taken the picture, and deleting it here would leave
      // the symbol with a dangling pointer.
      if (result == -1) picture->Delete();  // refused: still the caller's
    } else {
      result = symbol->RemoveSymbolStatus(c.status);
    }
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(symbol->GetSymbolStatusLen(), static_cast<int>(c.sizesAfter.size()));
    // Rectangles are kept per status, so replacing or removing a picture has to move them along:
    // after removing status 0, status 0 must report 20 for both.
    for (short k = 0; k < symbol->GetStatusNum(); ++k) {
      EXPECT_DOUBLE_EQ(symbol->GetStatusObject(k)->GetObjectRect().Width(), c.sizesAfter[k]);
      CFRect rect;
      ASSERT_EQ(symbol->GetStatusDefaultRect(k, rect), 1);
      EXPECT_DOUBLE_EQ(rect.Width(), c.sizesAfter[k]) << "the default rectangle goes with its picture";
    }
  }
  EXPECT_EQ(g_SymLib.Exist("类", "无此图元", -1), 0);
  EXPECT_EQ(g_SymLib.Exist("无此类", "图元", -1), 0);
  // The last case was a refused removal, so the symbol still has two pictures: status 1 can be
  // selected, while -1 and 2 cannot.
  CSymbol* symbol = g_SymLib.GetSymbol("类", "图元");
  EXPECT_EQ(symbol->GetStatusObject(-1), nullptr);
  EXPECT_EQ(symbol->SetSymbolStatus(-1), 0);
  EXPECT_EQ(symbol->SetSymbolStatus(symbol->GetStatusNum()), 0);
  EXPECT_EQ(symbol->SetSymbolStatus(1), 1);
  EXPECT_EQ(symbol->GetSymbolStatus(), 1);
  // Status -1 would append, so it is the null picture that causes the refusal.
  EXPECT_EQ(symbol->AddSymbolStatus(nullptr, -1), -1);
}

TEST_F(SymbolEditTest, ClassIdsComeFromTheCatalogueOrFollow1000) {
  char name[] = "测试用图元类";
  // The catalogue entry has to exist before the class is created below, since the class takes its
  // id from there.
  ASSERT_GE(g_FeatureMan.AddNewFeature(777, name, 0), 0);
  g_SymLib.AddSymbolObject("甲类", "图元", Sized(10));
  g_SymLib.AddSymbolObject("测试用图元类", "图元", Sized(10));
  g_SymLib.AddSymbolObject("乙类", "图元", Sized(10));
  g_SymLib.AddSymbolObject("乙类", "第二个", Sized(10));
  // Removed before the checks: the class must keep the 777 it was given, and the global catalogue
  // is left without the test entry.
  g_FeatureMan.RemoveOneFeature(777);

  EXPECT_EQ(g_SymLib.GetSymbol("甲类", "图元")->m_nClassID, 1001) << "the catalogue lacks the name";
  EXPECT_EQ(g_SymLib.GetSymbol("测试用图元类", "图元")->m_nClassID, 777);
  // The class with the catalogue id came in between and used up no number: 1001, 777, 1002.
  EXPECT_EQ(g_SymLib.GetSymbol("乙类", "图元")->m_nClassID, 1002);
  EXPECT_EQ(g_SymLib.GetSymbol("乙类", "图元")->m_nSymbolID, 0) << "the first symbol of a class";
  EXPECT_EQ(g_SymLib.GetSymbol("乙类", "第二个")->m_nSymbolID, 1);
  EXPECT_EQ(g_SymLib.GetSymByClass(777)->lstSymbol.GetListLen(), 1);
  EXPECT_EQ(g_SymLib.GetSymbol(static_cast<short>(1002), static_cast<short>(1)), g_SymLib.GetSymbol("乙类", "第二个"));

  EXPECT_EQ(g_SymLib.GetSymbol("丙类", "图元"), nullptr);
  EXPECT_EQ(g_SymLib.GetSymbol("乙类", "无"), nullptr);
  EXPECT_EQ(g_SymLib.GetSymbol(static_cast<short>(1002), static_cast<short>(7)), nullptr);
  // Symbol 0 has a single picture, so status 1 is past its end. The -1 that Exist accepts selects
  // no picture here.
  EXPECT_EQ(g_SymLib.GetSymbolObject(1002, 0, 1), nullptr);
  EXPECT_EQ(g_SymLib.GetSymbolObject(1002, 0, -1), nullptr);
  EXPECT_EQ(g_SymLib.GetCopyOfSymbolObject(5, 0, 0), nullptr);
}

TEST_F(SymbolEditTest, TheCopySetMirrorsTheClassListAfterEveryChange) {
  g_SymLib.AddSymbolObject("类", "甲", Sized(10));
  ExpectCopySetMirrors();
  g_SymLib.AddSymbolObject("类", "甲", Sized(20));
  g_SymLib.AddSymbolObject("另类", "乙", Sized(30));
  ExpectCopySetMirrors();
  g_SymLib.ReplaceObject("类", "甲", 0, Sized(40));
  // The class name is not in the catalogue and it is the first class, so its id is 1001; its first
  // symbol has id 0.
  EXPECT_DOUBLE_EQ(g_SymLib.GetCopyOfSymbolObject(1001, 0, 0)->GetObjectRect().Width(), 40);
  ExpectCopySetMirrors();
  g_SymLib.ReplaceObject("类", "丙", 0, Sized(50));  // a missing symbol is added
  EXPECT_EQ(g_SymLib.Exist("类", "丙", 0), 1);
  ExpectCopySetMirrors();
  // Unlike CSymbol::AddSymbolStatus, which leaves a refused picture with the caller, this call
  // disposes of it, so the test must not delete it again.
  g_SymLib.ReplaceObject("类", "丙", -2, Sized(60));  // refused: the picture is deleted
  EXPECT_EQ(g_SymLib.Exist("类", "丙", 1), 0);
  g_SymLib.RemoveSymbolStatus("类", "甲", 0);
  // With status 0 gone the picture of width 20 moves down from 1 to 0, and the copy set has to
  // shift with it.
  EXPECT_DOUBLE_EQ(g_SymLib.GetCopyOfSymbolObject(1001, 0, 0)->GetObjectRect().Width(), 20);
  ExpectCopySetMirrors();
  g_SymLib.RemoveSymbol("另类", "乙");
  EXPECT_EQ(g_SymLib.GetCopyOfSymbolObject(1002, 0, 0), nullptr);
  ExpectCopySetMirrors();
  // Neither name pair exists; both calls must pass quietly and leave the two sets in step.
  g_SymLib.RemoveSymbolStatus("无此类", "甲", 0);
  g_SymLib.RemoveSymbol("类", "无此图元");
  ExpectCopySetMirrors();

  // A picture that is not a group has no connection points.
  g_SymLib.AddSymbolObject("类", "方块", Filled(FRECT{0, 0, 5, 5}, kRed));
  // Link nodes are numbered from 1, so 1 is the lowest number that could have found one.
  EXPECT_EQ(g_SymLib.GetSymbol("类", "方块")->GetLinkNum(), 0);
  EXPECT_EQ(g_SymLib.GetSymbol("类", "方块")->GetLinkNode(1), nullptr);
}

namespace {
// The sink is a plain function without state of its own, so it reaches the running test's vector
// through this pointer; null means drop the text.
std::vector<std::string>* g_traced = nullptr;
void CollectSymbolTrace(const char* text) {
  if (g_traced != nullptr) g_traced->push_back(text);
}
}  // namespace

// A display redraws its symbols again and again: a missing one is traced once, not on every lookup.
TEST_F(SymbolEditTest, AMissingSymbolIsTracedOnceEach) {
  std::vector<std::string> traced;
  g_traced = &traced;
  compat::SetTraceSink(CollectSymbolTrace);
  // Nine lookups of three different missing symbols must give three traces. The ids 7 and 8 share
  // a class, so the symbol id has to count in telling them apart.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(g_SymLib.GetSymbol(short{4321}, short{7}), nullptr);
    EXPECT_EQ(g_SymLib.GetSymbol(short{4321}, short{8}), nullptr);
    EXPECT_EQ(g_SymLib.GetSymbol("无此类", "x"), nullptr);
  }
  // The sink goes first, then the pointer, both before the vector leaves scope. Only EXPECT checks
  // stand above, so no early return can skip this.
  compat::SetTraceSink(nullptr);
  g_traced = nullptr;
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_NE(traced[0].find("CSymbolLib::GetSymbol: ERROR!"), std::string::npos);
  EXPECT_NE(traced[0].find("class 4321, symbol 7"), std::string::npos);
  EXPECT_NE(traced[1].find("class 4321, symbol 8"), std::string::npos);
}
