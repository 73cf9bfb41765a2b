// The text object itself: defaults, text and character count, settings, copies, mirroring, the box's layout rules (what
// grows and what stays; widths depend on the fonts of this machine), resizing and the single handle.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ObjectHelpers.h"
#include "afxgdi.h"
#include "compat/wnd/cursor_api.h"
#include "graph/Global.h"
#include "graph/ObjCursors.h"
#include "graph/PaintInfo.h"
#include "graph/StyleText.h"
#include "graph/TextLayout.h"
#include "graph/TextObj.h"

namespace {

TEST(TextObject, BuiltFromARectangleHoldsTheDefaults) {
  CTextObj obj(CFRect(0, 0, 80, 40));
  EXPECT_EQ(obj.GetObjectShape(), SHAPE_TEXT);
  EXPECT_EQ(TextOf(obj), "文字");
  const STRUCT_TEXTINFO& info = obj.GetTextInfo();
  // Two double-byte characters make four bytes, and the terminating zero byte is counted as the
  // fifth.
  EXPECT_EQ(info.nCharCount, 5);
  EXPECT_EQ(obj.GetFormat(), 1u);
  EXPECT_EQ(obj.GetTextColor(), _objpaintinfo.crDefaultText);
  EXPECT_EQ(obj.GetTextShadowColor(), 0xC0C0C0u);
  EXPECT_EQ(obj.GetTextShadowWidth(), 2u);
  EXPECT_EQ(obj.GetTextDir(), 1u);
  EXPECT_EQ(obj.GetTextSorD(), 0u);
  EXPECT_EQ(obj.GetTextStyle(), 0u);
  EXPECT_EQ(obj.GetFlipFlag(), 0);
  const LOGFONT font = obj.GetLogFont();
  EXPECT_EQ(font.lfHeight, 16);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfCharSet, 134);
  EXPECT_EQ(font.lfOutPrecision, 1);
  EXPECT_EQ(font.lfClipPrecision, 2);
  EXPECT_EQ(font.lfQuality, 1);
  EXPECT_STREQ(font.lfFaceName, "微软雅黑");
  EXPECT_EQ(obj.GetLineStyle().m_width, 0);
  // Not laid out by construction.
  EXPECT_DOUBLE_EQ(obj.GetObjectRect().right, 80);

  // The default constructor leaves the text empty instead of giving it the sample text. The count
  // is still 1 because the zero byte is part of it, so a count of 0 is not the mark of an empty
  // text.
  CTextObj empty;
  EXPECT_EQ(TextOf(empty), "");
  EXPECT_EQ(empty.GetTextInfo().nCharCount, 1);
}

TEST(TextObject, SetTextCountsTheZeroByteAndCutsWholeCharacters) {
  CTextObj obj(CFRect(0, 0, 80, 40));
  obj.SetText("abc");
  EXPECT_EQ(obj.GetTextInfo().nCharCount, 4);
  // The qualified call bypasses the override and yields the rectangle's share alone. The
  // difference of 104 is therefore what the text object itself adds while it holds "abc".
  EXPECT_EQ(obj.GetObjLength(), obj.CRectObj::GetObjLength() + 104);

  // Beyond what the 16-bit count holds: cut, and never inside a double-byte character.
  std::string longText = "a";
  // The text reaches 1 + 2 * 40000 = 80001 bytes. Because of the leading single byte, a cut
  // between whole characters always leaves an odd length (1 + 2n). The exact length expected below
  // thus needs kMaxTextBytes to be even; with an odd limit the cut would have to drop one more
  // byte.
  for (int i = 0; i < 40000; ++i) longText += "中";
  obj.SetText(longText.c_str());
  EXPECT_EQ(obj.GetText().GetLength(), CTextObj::kMaxTextBytes - 1);
  EXPECT_EQ(obj.GetTextInfo().nCharCount, CTextObj::kMaxTextBytes);
  // A null pointer is accepted and empties the text.
  obj.SetText(nullptr);
  EXPECT_EQ(TextOf(obj), "");
}

TEST(TextObject, SettersReturnThePreviousValueAndLayNothingOut) {
  CTextObj obj(CFRect(0, 0, 80, 40));
  EXPECT_EQ(obj.SetFormat(0x26), 1u);
  EXPECT_EQ(obj.SetTextColor(0x123456), _objpaintinfo.crDefaultText);
  EXPECT_EQ(obj.SetTextStyle(4), 0u);
  EXPECT_EQ(obj.SetTextDir(7), 1u);
  EXPECT_EQ(obj.SetTextSorD(1), 0u);
  EXPECT_EQ(obj.SetTextShadowWidth(9), 2u);
  EXPECT_EQ(obj.SetTextShadowColor(0xFF), 0xC0C0C0u);
  EXPECT_EQ(obj.GetFormat(), 0x26u);
  EXPECT_EQ(obj.GetTextColor(), 0x123456u);
  EXPECT_EQ(obj.GetTextShadowWidth(), 9u);
  // Format, style and shadow width all enter the layout, yet the box keeps its constructed width:
  // these setters only store, and the box follows at the next SetText.
  EXPECT_DOUBLE_EQ(obj.GetObjectRect().right, 80);
}

// A trail byte can have the value of an ASCII character, so characters can be told apart only by
// pairing bytes from the front. 81 40 81 5C 7A splits into 81 40, 81 5C and 7A, and the reversal
// moves these units without touching the order inside a pair.
TEST(TextObject, HoriFlipReversesWholeCharacters) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"\x41\x42\xD6\xD0", "\xD6\xD0\x42\x41"},
      {"\xD6\x41\x42", "\x42\xD6\x41"},  // trail byte below 0x80 stays with its lead byte
      {"\x81\x40\x81\x5C\x7A", "\x7A\x81\x5C\x81\x40"},
      {"\xD6\xD0\xD6", "\xD6\xD6\xD0"},  // a lone lead byte at the end is one character
      {"\xD6", "\xD6"},                  // the text starts with a lead byte: nothing before it is read
      {"", ""},
  };
  for (const Case& c : cases) {
    CTextObj obj(CFRect(0, 0, 80, 40));
    obj.SetText(c.before);
    // Taken after SetText, which has already laid the box out anew; the constructed rectangle
    // would be the wrong reference.
    const CFRect box = obj.GetObjectRect();
    const int count = obj.GetTextInfo().nCharCount;
    obj.HoriFlip();
    EXPECT_EQ(TextOf(obj), c.after) << c.before;
    // Reversal only reorders bytes, so neither the count nor the box has a reason to change.
    EXPECT_EQ(obj.GetTextInfo().nCharCount, count);
    EXPECT_EQ(obj.GetObjectRect(), box);
  }
}

TEST(TextObject, VertFlipTogglesTheFlag) {
  CTextObj obj(CFRect(0, 0, 80, 40));
  obj.VertFlip();
  EXPECT_EQ(obj.GetFlipFlag(), 1);
  obj.VertFlip();
  EXPECT_EQ(obj.GetFlipFlag(), 0);
  EXPECT_DOUBLE_EQ(obj.GetObjectRect().right, 80);
}

TEST(TextObject, CloneAndPropertiesCopyTextAndRecord) {
  CTextObj source(CFRect(0, 0, 80, 40));
  source.SetText("开关");
  source.SetTextStyle(3);
  source.VertFlip();
  // The caller owns the clone, hence the unique_ptr. The cast below proves that the copy is a text
  // object and not just its base.
  std::unique_ptr<CBaseObj> clone(source.Clone());
  auto* copy = dynamic_cast<CTextObj*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(TextOf(*copy), "开关");
  EXPECT_EQ(copy->GetTextStyle(), 3u);
  EXPECT_EQ(copy->GetFlipFlag(), 1);
  EXPECT_EQ(copy->GetObjectRect(), source.GetObjectRect());

  CTextObj target(CFRect(0, 0, 10, 10));
  EXPECT_EQ(target.SetObjectProp(&source), 1);
  EXPECT_EQ(TextOf(target), "开关");
  EXPECT_EQ(target.GetFlipFlag(), 1);

  // A plain rectangle has no text to hand over, so the call returns 0 and the target keeps its
  // default text.
  CRectObj box(CFRect(0, 0, 10, 10));
  CTextObj untouched(CFRect(0, 0, 10, 10));
  EXPECT_EQ(untouched.SetObjectProp(&box), 0);
  EXPECT_EQ(TextOf(untouched), "文字");

  CTextObj assigned;
  assigned = source;
  EXPECT_EQ(TextOf(assigned), "开关");
  CTextObj copied(source);
  EXPECT_EQ(copied.GetTextStyle(), 3u);
}

// Lays the text "文字文字" out in a box and returns the box.
CFRect LaidOut(unsigned format, unsigned style, const char* text = "文字文字") {
  CTextObj obj(CFRect(100, 50, 300, 90));
  obj.SetFormat(format);
  obj.SetTextStyle(style);
  obj.SetTextShadowWidth(3);
  // SetText has to come last, since it is the call that lays out the box using the format, style
  // and shadow width stored before it.
  obj.SetText(text);
  return obj.GetObjectRect();
}

TEST(TextObjectLayout, FormatsKeepTheirEdge) {
  const CFRect left = LaidOut(TEXT_FORMAT_LEFT, 0);
  EXPECT_DOUBLE_EQ(left.left, 100);
  EXPECT_DOUBLE_EQ(left.top, 50);
  EXPECT_GT(left.Width(), 0);
  EXPECT_GT(left.Height(), 0);
  const CFRect centre = LaidOut(TEXT_FORMAT_CENTER, 0);
  // The starting box runs from 100 to 300, so its middle is 200. Only the position depends on the
  // format, which is why the width must equal the left-aligned one.
  EXPECT_DOUBLE_EQ(centre.CenterPoint().x, 200);
  EXPECT_DOUBLE_EQ(centre.Width(), left.Width());
  const CFRect right = LaidOut(TEXT_FORMAT_RIGHT, 0);
  EXPECT_DOUBLE_EQ(right.right, 300);
  EXPECT_DOUBLE_EQ(right.top, 50);
  // A longer text gives a wider box of the same height.
  const CFRect longer = LaidOut(TEXT_FORMAT_LEFT, 0, "文字文字文字文字");
  EXPECT_GT(longer.Width(), left.Width());
  EXPECT_DOUBLE_EQ(longer.Height(), left.Height());
}

TEST(TextObjectLayout, OutlineAndShadowStylesEnlargeTheBoxByTheShadowWidth) {
  // The shadow width of 3 set in LaidOut is in pixels; basescale turns it into world units.
  const double grow = 3 * CGlobal::basescale;
  const CFRect plain = LaidOut(TEXT_FORMAT_LEFT, 0);
  for (unsigned style : {1u, 2u}) {
    EXPECT_EQ(LaidOut(TEXT_FORMAT_LEFT, style), plain) << style;
  }
  for (unsigned style : {3u, 4u}) {
    const CFRect grown = LaidOut(TEXT_FORMAT_LEFT, style);
    EXPECT_DOUBLE_EQ(grown.Width(), plain.Width() + grow) << style;
    EXPECT_DOUBLE_EQ(grown.Height(), plain.Height() + grow) << style;
  }
}

TEST(TextObjectLayout, ChangeSizeKeepsTheLeftTopEdgesOrTheCentreAndTheFontFollows) {
  CTextObj obj(CFRect(10, 20, 90, 60));
  obj.SetText("文字");
  obj.ChangeSize(CFSize(200, 30));  // not rotated: left and top stay
  CFRect r = obj.GetObjectRect();
  EXPECT_DOUBLE_EQ(r.left, 10);
  EXPECT_DOUBLE_EQ(r.top, 20);
  EXPECT_DOUBLE_EQ(r.Width(), 200);
  EXPECT_DOUBLE_EQ(r.Height(), 30);
  const LONG wideFont = obj.GetLogFont().lfHeight;
  EXPECT_GT(wideFont, 0);
  EXPECT_LE(wideFont, 30);  // never taller than the box

  obj.ChangeSize(CFSize(40, -1));  // a narrow box shrinks the font; the height stays
  r = obj.GetObjectRect();
  EXPECT_DOUBLE_EQ(r.Height(), 30);
  // The font is fitted to the tighter side of the box. With the height still 30, only the narrower
  // width can have reduced it.
  EXPECT_LT(obj.GetLogFont().lfHeight, wideFont);

  CTextObj turned(CFRect(10, 20, 90, 60));
  turned.SetRotateAngle(90);
  const CFSize size = turned.ChangeSize(CFSize(40, 100));
  r = turned.GetObjectRect();
  // No SetText ran here, so the centre is still that of the constructed box: (10 + 90) / 2 = 50
  // and (20 + 60) / 2 = 40. A rotated box grows around this point, here to x 30..70 and y -10..90.
  EXPECT_DOUBLE_EQ(r.CenterPoint().x, 50);
  EXPECT_DOUBLE_EQ(r.CenterPoint().y, 40);
  EXPECT_DOUBLE_EQ(size.cx, 40);
  EXPECT_DOUBLE_EQ(size.cy, 100);
}

TEST(TextObjectLayout, FontSizeIsTheBoxHeightAndWidthPerByte) {
  CTextObj obj(CFRect(0, 0, 80, 40));
  double height = 0, width = 0;
  ASSERT_EQ(obj.CalcFontSize(CFRect(0, 0, 80, 40), height, width), 1);
  EXPECT_DOUBLE_EQ(height, 40);
  // The width of 80 is shared among the four text bytes, 80 / 4 = 20; the zero byte gets no share.
  EXPECT_DOUBLE_EQ(width, 20);  // "文字" is four bytes
  EXPECT_EQ(obj.CalcFontSize(CFRect(0, 0, 80, 0), height, width), 0);
  // An empty text leaves no bytes to divide the width by, so the call reports failure, as it does
  // for a box without height.
  CTextObj empty;
  EXPECT_EQ(empty.CalcFontSize(CFRect(0, 0, 80, 40), height, width), 0);
}

TEST(TextObjectHandles, OneHandleNearTheRightEdge) {
  CTextObj obj(CFRect(0, 0, 80, 40));
  EXPECT_EQ(obj.GetHandleCount(), 1u);
  // The handle sits at half the height and an eighth of the width in from the right edge: 80 - 80
  // / 8 = 70.
  EXPECT_EQ(obj.GetHandlePos(0), CFPoint(70, 20));
  const CFPoint far = obj.GetHandlePos(1);
  // An index beyond the single handle yields a point far outside any usual drawing, so callers
  // must not treat it as a real position.
  EXPECT_LT(far.x, -1e8);
  EXPECT_EQ(obj.HitTestHandles(CFPoint(70, 20), nullptr), 0);
  EXPECT_EQ(obj.HitTestHandles(CFPoint(10, 10), nullptr), -1);
  // In a box this small the handle cannot be grabbed, even at its own position.
  CTextObj tiny(CFRect(0, 0, 4, 4));
  EXPECT_EQ(tiny.HitTestHandles(tiny.GetHandlePos(0), nullptr), -1);
}

TEST(TextObjectHandles, CursorOverTheHandleIsTheUpArrow) {
  // The cursor table has to be filled before its entries are compared. Clearing the current cursor
  // next ensures that a match comes from the object's own SetCursor.
  LoadObjectCursors();
  CTextObj obj(CFRect(0, 0, 80, 40));
  obj.SetObjectStatus(OBJECT_STATUS_SELECTED);
  ::SetCursor(nullptr);
  EXPECT_EQ(obj.SetCursor(CFPoint(70, 20), nullptr), 1);
  EXPECT_EQ(::GetCursor(), _objCursors[5]);
  // Inside the selected box but away from the handle, another table entry is used, and the call
  // still returns 1.
  EXPECT_EQ(obj.SetCursor(CFPoint(20, 20), nullptr), 1);
  EXPECT_EQ(::GetCursor(), _objCursors[4]);
  // Without selection the handle is not offered, so the same point now returns 0.
  obj.SetObjectStatus(OBJECT_STATUS_NORMAL);
  EXPECT_EQ(obj.SetCursor(CFPoint(70, 20), nullptr), 0);
}

}  // namespace
