// Redrawing a region through the layers' drawing index: the picture must be the one a whole
// redraw gives, however objects changed, moved or grew since the index was made, and the redraw
// visits only objects near the region.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "LayerFixtures.h"
#include "ViewWindow.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/VGGraph.h"
#include "graph/VGRegion.h"

namespace {

// A box that takes a new place when it is next drawn, as a train marker does.
class MovedWhenDrawn : public CRectObj {
 public:
  explicit MovedWhenDrawn(const FRECT& rect) : CRectObj(rect) {}
  void Draw(CDC* dc, CTransDriver* driver) override {
    if (pending.cx != 0 || pending.cy != 0) MoveObject(pending);
    pending = CFSize(0, 0);
    CRectObj::Draw(dc, driver);
  }
  CFSize pending{0, 0};
};

CRectObj* Box(const FRECT& rect, COLORREF colour, bool movesWhenDrawn = false) {
  CRectObj* box = movesWhenDrawn ? new MovedWhenDrawn(rect) : new CRectObj(rect);
  box->SetObjectStatus(OBJECT_STATUS_NORMAL);
  box->GetLineStyle().m_width = 2;
  box->GetLineStyle().m_color = RGB(0, 0, 0);
  box->GetBrushStyle().m_color = colour;
  box->GetBrushStyle().m_hollowFlag = 0;
  box->SetDispMode(1);
  return box;
}

// Three layers of overlapping boxes over a 400 x 300 window, the first on top: small labelled
// boxes, a gray layer of wider ones with a hidden box, and long bars under them all.
class RegionRedraw : public ::testing::Test {
 public:
  void SetUp() override {
    CGlobal::m_IsPaintFlag = PaintFlag();
    graph_.NewPic(99, nullptr);
    ASSERT_GE(graph_.AddLayer("top", LAYER_TYPE_FEATURE, 0, 0), 0);
    ASSERT_GE(graph_.AddLayer("middle", LAYER_TYPE_FEATURE, 0, 0), 0);
    ASSERT_GE(graph_.AddLayer("bottom", LAYER_TYPE_FEATURE, 0, 0), 0);
    Fill("top", 100, [](int i) {
      const double x = (i % 10) * 40 + 5, y = (i / 10) * 30 + 5;
      CRectObj* box = Box(FRECT{x, y, x + 22, y + 16}, RGB(255, 40 + i * 2, 0), i == 12);
      if (i % 7 == 0) {
        box->SetLabelInfo("标签文字");
        box->SetDrawLabelFlag(1);
      }
      return box;
    });
    Fill("middle", 80, [](int i) {
      const double x = (i % 8) * 50 + 12, y = (i / 8) * 30 + 10;
      CRectObj* box = Box(FRECT{x, y, x + 40, y + 24}, RGB(0, 100 + i, 200));
      if (i == 33) box->SetObjectVisible(0);
      return box;
    });
    Fill("bottom", 70, [](int i) {
      const double x = (i % 2) * 150, y = (i / 2) * 9;
      return Box(FRECT{x, y, x + 260, y + 14}, RGB(i * 3, 220, 120));
    });
    CVGLayer* middle = graph_.GetLayer("middle");
    middle->SetCanGray(1);
    middle->SetGray(1);
    window_.Show(&graph_);
    window_.m_view.DrawMapExtent(CFRect(0, 0, 400, 300));
    window_.Shot();
  }

  void TearDown() override { CGlobal::m_IsPaintFlag = savedPaintFlag_; }
  // Whether hidden objects are outlined (the editor's and the runtime's drawing mode).
  virtual int PaintFlag() const { return 1; }

  void Fill(const char* layer, int count, const std::function<CRectObj*(int)>& make) {
    ASSERT_EQ(graph_.SetWorkLayer(layer), 1);
    for (int i = 0; i < count; ++i) {
      CRectObj* obj = make(i);
      ASSERT_EQ(graph_.AddAObject(obj), 1);
      objects_[layer].push_back(obj);
    }
  }

  CRectObj* At(const char* layer, int i) { return objects_[layer][static_cast<size_t>(i)]; }

  // Redraws what the change touched, before and after it, as the runtime does after new values.
  void Change(const std::vector<CBaseObj*>& touched, const std::function<void()>& change) {
    CVGRegion region;
    for (CBaseObj* obj : touched) region.Add(obj);
    change();
    for (CBaseObj* obj : touched) region.Add(obj);
    window_.m_view.RefreshRegion(region);
  }

  // The window after the region redraws against a whole redraw of the same document.
  void ExpectWholeRedrawPicture(const std::string& what) {
    const compat::PixelSurface byRegion = window_.Shot();
    window_.m_view.ReDraw(0);
    const compat::PixelSurface whole = window_.Shot();
    const int different = DifferentPixels(byRegion, whole);
    EXPECT_EQ(different, 0) << what;
    if (different != 0) {
      KeepPng(byRegion, "by-region");
      KeepPng(whole, "whole");
    }
  }

  const int savedPaintFlag_ = CGlobal::m_IsPaintFlag;
  CVGGraph graph_;
  ViewWindow window_{400, 300};
  std::map<std::string, std::vector<CRectObj*>> objects_;
};

}  // namespace

namespace {

struct Case {
  const char* what;
  std::function<void(RegionRedraw&)> steps;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"boxes of every layer recoloured where they overlap",
       [](RegionRedraw& t) {
         for (auto [layer, i] : std::vector<std::pair<const char*, int>>{{"top", 44}, {"middle", 27}, {"bottom", 31}}) {
           CRectObj* obj = t.At(layer, i);
           t.Change({obj}, [obj] { obj->GetBrushStyle().m_color = RGB(20, 20, 20); });
         }
       }},
      {"a box moved far, then only a bar under its new place redrawn",
       [](RegionRedraw& t) {
         CRectObj* moved = t.At("top", 0);
         t.Change({moved}, [moved] { moved->MoveObject(CFSize(300, 230)); });
         CRectObj* under = t.At("bottom", 53);
         t.Change({under}, [under] { under->GetBrushStyle().m_color = RGB(0, 0, 0); });
       }},
      {"a box grown over its neighbours, then a neighbour redrawn alone",
       [](RegionRedraw& t) {
         CRectObj* grown = t.At("middle", 10);
         t.Change({grown}, [grown] { grown->ChangeSize(CFSize(120, 70)); });
         CRectObj* neighbour = t.At("top", 35);
         t.Change({neighbour}, [neighbour] { neighbour->GetBrushStyle().m_color = RGB(90, 0, 90); });
       }},
      {"a box under a labelled one and under the hidden one recoloured",
       [](RegionRedraw& t) {
         for (CRectObj* obj : {t.At("bottom", 0), t.At("bottom", 46), t.At("middle", 33)}) {
           t.Change({obj}, [obj] { obj->GetBrushStyle().m_color = RGB(255, 255, 255); });
         }
       }},
      {"more boxes moved than the index keeps aside, then one redrawn",
       [](RegionRedraw& t) {
         for (int i = 0; i < 70; ++i) {
           CRectObj* obj = t.At("top", i);
           t.Change({obj}, [obj] { obj->MoveObject(CFSize(7, 3)); });
         }
         CRectObj* last = t.At("top", 99);
         t.Change({last}, [last] { last->GetBrushStyle().m_color = RGB(0, 0, 0); });
       }},
      {"a box that moves when drawn, redrawn at its place and then at its new one",
       [](RegionRedraw& t) {
         auto* wanderer = static_cast<MovedWhenDrawn*>(t.At("top", 12));
         wanderer->pending = CFSize(150, 120);
         t.Change({wanderer}, [] {});
         t.Change({wanderer}, [] {});
       }},
  };
  return cases;
}

class RegionRedrawCase : public RegionRedraw, public ::testing::WithParamInterface<std::tuple<size_t, int>> {
 public:
  int PaintFlag() const override { return std::get<1>(GetParam()); }
};

}  // namespace

TEST_P(RegionRedrawCase, GivesTheWholeRedrawsPicture) {
  const Case& c = Cases()[std::get<0>(GetParam())];
  c.steps(*this);
  ExpectWholeRedrawPicture(c.what);
}

INSTANTIATE_TEST_SUITE_P(Changes, RegionRedrawCase,
                         ::testing::Combine(::testing::Range<size_t>(0, Cases().size()), ::testing::Values(0, 1)));
