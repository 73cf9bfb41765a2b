// A real-time text bound to no record (its table, field or point code left empty) reads nothing:
// it keeps the text it was drawn with, where a bound one shows its record's value.
#include "LiveFixture.h"

namespace {

using live_test::LiveTest;
using live_test::Record;
using live_test::kBox;

TEST_F(LiveTest, ARealTimeTextBoundToNoRecordShowsNoValue) {
  const struct {
    const char* what;
    const char* table;
    const char* field;
    const char* code;
    bool bound;
  } cases[] = {
      {"bound", "analog", "Value", "YC7", true},
      {"no point code", "analog", "Value", "", false},
      {"no table", "", "Value", "YC7", false},
      {"no field", "analog", "", "YC7", false},
      {"nothing", "", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* text = Add(new CRealStringObj(kBox));
    text->SetRealStringBaseAttr(c.table, c.field, c.code);
    text->SetText("**.**");
    wnd_->BuildSubscription();
    int units = 0;
    for (int i = 0; i < wnd_->GetObjectTable().GetUnitCount(); ++i) units += Record(wnd_, i).object == text;
    EXPECT_EQ(units > 0, c.bound) << units << " units";
    // Every unit still holds its zero: a walk of the cache applies it to the bound text only.
    wnd_->ApplyChangedValues(1);
    EXPECT_STREQ(text->GetText(), c.bound ? "0.00" : "**.**");
  }
}

}  // namespace
