// The library's global objects: the symbol library starts empty and frees all it holds, the globals
// are built in their order, and a plug-in loading and starting the library in the same process
// shares them with the program and leaves them intact when it goes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include "TempRoot.h"
#include "graph/DraftonLib.h"
#include "graph/FeatureManage.h"
#include "graph/Global.h"
#include "graph/LibGlobals.h"
#include "graph/ObjContainer.h"
#include "graph/PolyLine.h"
#include "graph/SymbolLib.h"

namespace {

// A library with something in it, to be destroyed by the test (the sanitizers see any leak).
class FilledLibrary : public CSymbolLib {
 public:
  void Fill(int classes, int symbols, int statuses) {
    for (int c = 0; c < classes; ++c) {
      auto* symClass = new _symclass;
      symClass->nClassID = static_cast<short>(c);
      for (int s = 0; s < symbols; ++s) {
        auto* symbol = new CSymbol;
        symbol->m_nClassID = static_cast<short>(c);
        symbol->m_nSymbolID = static_cast<short>(s);
        for (int k = 0; k < statuses; ++k) {
          auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
          picture->AddObj(new CRectObj(FRECT{0, 0, 10, 10}), "");
          picture->FinishAdd();
          symbol->m_lstStatusObj.AddLast(picture);
          symbol->m_lstDefaultRect.AddLast(new CFRect(picture->GetObjectRect()));
        }
        symClass->lstSymbol.AddLast(symbol);
      }
      m_lstSymClass.AddLast(symClass);
      // The copy set holds its own classes.
      auto* copy = new _symclass;
      copy->nClassID = static_cast<short>(c);
      copy->lstSymbol.AddLast(new CSymbol);
      m_lstCopySymClass.AddLast(copy);
    }
  }
  int CopyCount() const { return m_lstCopySymClass.GetListLen(); }
};

}  // namespace

TEST(LibraryGlobals, TheSymbolLibraryStartsEmpty) {
  EXPECT_EQ(g_SymLib.GetSymClassList()->GetListLen(), 0);
  const char* path = g_SymLib.GetLoadPath();
  for (int i = 0; i < SYMBOL_PATH_SIZE; ++i) ASSERT_EQ(path[i], '\0') << "byte " << i;

  FilledLibrary empty;
  EXPECT_EQ(empty.GetSymClassList()->GetListLen(), 0);
  EXPECT_EQ(empty.CopyCount(), 0);
}

TEST(LibraryGlobals, TheSymbolLibraryFreesEverythingItHolds) {
  auto* library = new FilledLibrary;
  library->Fill(3, 4, 2);
  EXPECT_EQ(library->GetSymClassList()->GetListLen(), 3);
  EXPECT_EQ(library->CopyCount(), 3);
  delete library;  // classes, symbols, pictures and rectangles of both lists: the leak check tells
  CSymbolLib::DeleteSymClass(nullptr);
}

// The start-up file was linked before the settings, so the catalogue was built before the selection
// styles it must outlive at unload.
TEST(LibraryGlobals, AreBuiltInTheirOrder) {
  EXPECT_EQ(DraftonLibGlobalsInOrder(), 1);
}

TEST(LibraryGlobals, APlugInLoadingTheLibrarySharesItsGlobals) {
  TempRoot root;
  ASSERT_EQ(InitDraftonLib(), 1);  // the program

  // The library's file, found through one of its functions (data may be copied into the program).
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&InitDraftonLib), &info), 0);
  ASSERT_NE(info.dli_fname, nullptr);
  ASSERT_NE(std::strstr(info.dli_fname, "libvectalo"), nullptr) << info.dli_fname;
  void* plugIn = dlopen(info.dli_fname, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugIn, nullptr) << dlerror();
  auto init = reinterpret_cast<int (*)()>(dlsym(plugIn, "_Z14InitDraftonLibv"));
  auto stop = reinterpret_cast<int (*)()>(dlsym(plugIn, "_Z14FreeDraftonLibv"));
  ASSERT_NE(init, nullptr);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(init), reinterpret_cast<void*>(&InitDraftonLib)) << "one library per process";
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(stop(), 1);
  EXPECT_EQ(dlclose(plugIn), 0);

  // The program's library, globals and catalogue are untouched by the plug-in going.
  EXPECT_EQ(CGlobal::slctLineStyle.m_color, 0x00FFFFu);
  EXPECT_EQ(CGlobal::slctBrushStyle.m_color, 0x00FFFFu);
  EXPECT_EQ(g_SymLib.GetSymClassList()->GetListLen(), 0);
  EXPECT_GT(g_FeatureMan.GetAllFeature()->GetListLen(), 0);
  EXPECT_EQ(FreeDraftonLib(), 1);
  EXPECT_EQ(g_FeatureMan.GetAllFeature()->GetListLen(), 0);
}
